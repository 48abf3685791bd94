#include "processing/Session.h"

#include "processing/BatchRunner.h"
#include "processing/DrawingFolder.h"
#include "processing/PageNumberText.h"
#include "processing/RegionEntry.h"
#include "processing/StatusTexts.h"

#include <algorithm>
#include <array>
#include <utility>

namespace processing {

Session::Session(QString workingFolder, SessionView& view, PassRunner* runner)
    : workingFolder_(std::move(workingFolder)), view_(view), runner_(runner ? *runner : inline_) {}

Session::~Session() {
    StopBatch();
    WaitUntilIdle();
}

void Session::WaitUntilIdle() {
    runner_.WaitUntilIdle();
}

void Session::OpenFolder() {
    EnsureOutputFolder(workingFolder_);
    standard_ = StandardFrameSnapshot();
    doneCount_ = 0;
    drawings_ = ListDrawings(workingFolder_);
    SetSelectedIndex(-1);
}

void Session::StartUp() {
    EnsureOutputFolder(workingFolder_);
    standard_ = StandardFrameSnapshot();
    doneCount_ = 0;
    NewFileList();
}

bool Session::ChangeFolder(const QString& folder) {
    if (batchRunning_) return false;
    // The pass in hand belongs to the old folder: it ends first, and nothing waits after it.
    pending_ = false;
    WaitUntilIdle();
    workingFolder_ = folder;
    StartUp();
    return true;
}

void Session::NewFileList() {
    drawings_ = ListDrawings(workingFolder_);
    selected_ = -1;
    view_.SelectionMoved(-1);
    if (drawings_.isEmpty()) return;
    selected_ = 0;
    view_.SelectionMoved(0);
    ProcessSelectedFile();
}

QString Session::SelectedName() const {
    return selected_ >= 0 && selected_ < drawings_.size() ? drawings_[selected_] : QString();
}

void Session::Select(int index) {
    if (batchRunning_ || index < 0 || index >= drawings_.size() || index == selected_) return;
    selected_ = index;
    ProcessSelectedFile();
}

void Session::SetSelectedIndex(int index) {
    if (batchRunning_ || index < -1 || index >= drawings_.size()) return;
    selected_ = index;
    view_.SelectionMoved(index);
}

PassInput Session::InputFor(const QString& file, int pageOffset) const {
    PassInput input{workingFolder_, file, options_, standard_};
    input.options.pageOffset = pageOffset;
    input.readText = readText_;
    input.verifyNumber = verifyNumbers_;
    input.keepPicture = keepPictures_;
    return input;
}

void Session::ProcessSelectedFile() {
    if (batchRunning_ || SelectedName().isEmpty()) return;
    if (passInHand_) {
        // Runs when the pass in hand ends, with the selection and the options as they are then.
        pending_ = true;
        return;
    }
    StartPass(InputFor(SelectedName(), options_.pageOffset));
}

void Session::StartPass(PassInput input) {
    passInHand_ = true;
    view_.PassStarted(input.file);
    auto report = std::make_shared<PassReport>();
    PassWorkspace* workspace = workspace_.get();
    runner_.Run([input = std::move(input), report, workspace] { *report = RunPass(input, *workspace); },
                [this, report] {
                    passInHand_ = false;
                    // A newer request overtook this pass: its report is not shown over it.
                    const bool overtaken = pending_;
                    Finish(*report, !overtaken);
                    if (pending_) {
                        pending_ = false;
                        ProcessSelectedFile();
                    }
                });
}

void ApplyStandardMeasurement(const PassReport& report, StandardFrame& frame) {
    // The measurement is what later compositions use: a failed one leaves the frame unmeasured
    // and says why.
    if (report.file != frame.fileName) return;
    if (report.outcome == PassOutcome::Measured) {
        frame.regions = report.layout.regions;
        frame.measured = true;
        frame.failure = {};
    } else if (report.standardMeasurementFailed) {
        frame.regions = {};
        frame.measured = false;
        frame.failure = report.reason;
    }
}

void Session::Finish(PassReport& report, bool shown) {
    switch (report.outcome) {
        case PassOutcome::Done:
            ++doneCount_;
            report.statusText = PassStatusText(DoneReportText(doneCount_, report.file),
                                               report.reason, report.warnings);
            break;
        case PassOutcome::Skipped:
            report.statusText = PassStatusText(SkipReportText(doneCount_, report.file),
                                               report.reason, report.warnings);
            break;
        case PassOutcome::Measured:
            report.statusText = PassStatusText(MeasuredReportText(report.file), {}, {});
            break;
    }
    ApplyStandardMeasurement(report, standard_.frame);
    report.statusText += ReadTextsText(report.number, report.title);
    if (batchRunning_) CountForBatch(report);
    if (!shown) return;
    if (report.titleBlockMeasured) titleBlock_ = report.layout.titleBlock;
    view_.PassFinished(report);
    for (const QString& reason : std::exchange(beepsAfterPass_, {}))
        view_.Beep(reason);
}

void Session::CountForBatch(const PassReport& report) {
    if (report.outcome == PassOutcome::Done) ++batch_.done;
    if (report.outcome == PassOutcome::Skipped && report.reason.code == ReasonCode::AlreadyDone) {
        ++batch_.alreadyDone;  // counted, not named: a resumed batch may have thousands
    } else if (report.outcome == PassOutcome::Skipped) {
        batch_.skipped.emplace_back(report.file, report.reason.TextChinese());
    }
}

void Session::DesignateStandardFrame() {
    const QString name = SelectedName();
    if (!IsStandardFrameName(name)) {
        view_.Beep(
            QStringLiteral("“%1”不能指定为标准图框：文件名须含“竣工图框”或“标准图框”").arg(name));
        return;
    }
    // The measurement belongs to the frame it was taken on: a new designation starts unmeasured.
    standard_.frame = StandardFrame{name, {}, false, {}};
    view_.SwapFrameOptionsEnabled();
    ProcessSelectedFile();
}

void Session::StopBatch() {
    if (batchRunning_) stopRequested_ = true;
}

void Session::RunBatch(int jobs, BatchScope scope) {
    if (batchRunning_) return;
    // The pass in hand ends first (what waits after it is dropped: the batch passes that page).
    pending_ = false;
    WaitUntilIdle();
    batchRunning_ = true;
    stopRequested_ = false;
    view_.ShowMessage(BatchStartMessage());
    doneCount_ = 0;
    batch_ = BatchSummary();
    batch_.saved = options_.autoSave;
    const int first = selected_;
    const int last = static_cast<int>(drawings_.size()) - 1;

    // The batch works on what the session holds now: later changes of the options do not reach
    // it. Page numbers follow the list position, whichever pages the scope takes. Each pass's
    // input is made as it starts, from the list index of its page.
    std::vector<int> listIndex;
    for (int j = std::max(first, 0); first >= 0 && j <= last; ++j) {
        if (scope.Includes(j)) listIndex.push_back(j);
    }
    const int count = static_cast<int>(listIndex.size());
    view_.BatchStarted(count);
    if (count == 0) return EndBatch(0, 0);
    PassInput common = InputFor(QString(), 0);
    common.resume = scope.resume;

    // A pass over the standard frame measures it for the pages after it: the pages before it
    // run first, then it alone, then the rest with its measurement.
    const bool swapping = options_.mode == ProcessingMode::SwapFrame;
    auto delivered = std::make_shared<int>(0);
    const auto coordinate = [this, names = drawings_, listIndex = std::move(listIndex),
                             common = std::move(common), pageOffset = options_.pageOffset, first,
                             swapping, count, jobs, delivered]() mutable {
        const auto measuresStandard = [&](int k) {
            return swapping && names[listIndex[k]] == common.standard.frame.fileName;
        };
        std::vector<std::pair<int, int>> runs;  // first and last input of each run
        for (int k = 0; k < count; ++k) {
            if (k == 0 || measuresStandard(k) || measuresStandard(k - 1)) {
                runs.emplace_back(k, k);
            } else {
                runs.back().second = k;
            }
        }
        StandardFrameSnapshot standard = common.standard;
        for (const auto& [begin, end] : runs) {
            if (stopRequested_) break;
            common.standard = standard;  // as the runs before measured it
            RunPassesInOrder(
                end - begin + 1,
                [&, begin = begin](int index) {
                    const int j = listIndex[begin + index];
                    PassInput input = common;
                    input.file = names[j];
                    input.options.pageOffset = pageOffset + (j - first);
                    return input;
                },
                jobs,
                [&, begin = begin](int index, PassReport&& finished) {
                    ApplyStandardMeasurement(finished, standard.frame);
                    const int k = begin + index;
                    const int j = listIndex[k];
                    auto report = std::make_shared<PassReport>(std::move(finished));
                    runner_.Post([this, j, k, count, report, delivered] {
                        view_.BatchProgress(j, k, count);
                        selected_ = j;
                        view_.SelectionMoved(j);
                        Finish(*report);
                        *delivered = k + 1;
                    });
                },
                [this] { return stopRequested_.load(); });
        }
    };
    runner_.Run(std::move(coordinate),
                [this, count, delivered] { EndBatch(count, *delivered); });
}

void Session::EndBatch(int count, int delivered) {
    options_.pageOffset = 0;
    batch_.notReached = std::max(0, count - delivered);
    if (batch_.done > 0 || !batch_.skipped.empty() || batch_.alreadyDone > 0 ||
        batch_.notReached > 0)
        view_.ShowMessage(BatchClosingMessage(batch_));
    view_.StatusChanged(BatchTotalText(batch_));
    batchRunning_ = false;
    stopRequested_ = false;
    view_.BatchFinished();
}

bool Session::EditRegionEntry(RegionList list, int index, const QString& answer) {
    CellRef* entry = nullptr;
    StandardFrameRegions& standard = options_.standardFrameRegions;
    DrawingFrameRegions& drawing = options_.drawingFrameRegions;
    if (list == RegionList::StandardFrame && index >= 0 && index < 3)
        entry = std::array{&standard.title, &standard.compiledBy, &standard.number}[index];
    if (list == RegionList::DrawingFrame && index >= 0 && index < 2)
        entry = std::array{&drawing.title, &drawing.number}[index];
    if (!entry) return false;
    const int rows = titleBlock_.Rows(), columns = titleBlock_.Columns();
    const std::optional<RegionEntryEdit> edit = BoundRegionAnswer(answer, rows, columns);
    if (!edit) return false;
    *entry = edit->cell;
    for (int i = 0; i < edit->beeps; ++i) {
        beepsAfterPass_ << QStringLiteral("行列号超出表格（%1 行 %2 列），已改为 %3")
                               .arg(rows)
                               .arg(columns)
                               .arg(edit->cell.Text());
    }
    ProcessSelectedFile();
    return true;
}

QString Session::UpdatePageNumberTemplate() {
    const PageNumberTemplate built =
        BuildPageNumberTemplate(options_.currentPageText, options_.totalPagesText);
    options_.pageNumberTemplate = built.text;
    view_.HintChanged(built.sample);
    return built.text;
}

}  // namespace processing
