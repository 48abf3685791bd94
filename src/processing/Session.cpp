#include "processing/Session.h"

#include "processing/BatchRunner.h"
#include "processing/DrawingFolder.h"
#include "processing/PageNumberText.h"
#include "processing/RegionEntry.h"
#include "processing/StatusTexts.h"

#include <algorithm>

namespace processing {

Session::Session(QString workingFolder, SessionView& view)
    : workingFolder_(std::move(workingFolder)), view_(view) {}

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
    if (passRunning_ || batchRunning_) return false;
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
    if (passRunning_ || index < 0 || index >= drawings_.size() || index == selected_) return;
    selected_ = index;
    ProcessSelectedFile();
}

void Session::SetSelectedIndex(int index) {
    if (passRunning_ || index < -1 || index >= drawings_.size()) return;
    selected_ = index;
    view_.SelectionMoved(index);
}

PassInput Session::InputFor(const QString& file, int pageOffset) const {
    PassInput input{workingFolder_, file, options_, standard_};
    input.options.pageOffset = pageOffset;
    input.readText = readText_;
    input.verifyNumber = verifyNumbers_;
    return input;
}

void Session::ProcessSelectedFile() {
    if (passRunning_ || SelectedName().isEmpty()) return;
    passRunning_ = true;
    // The pass works on this file to its end, even if the list is rebuilt while it yields.
    const PassInput input = InputFor(SelectedName(), options_.pageOffset);
    view_.PassStarted(input.file);
    PassReport report = RunPass(input, workspace_, &view_);
    passRunning_ = false;
    Finish(report);
}

void Session::Finish(PassReport& report) {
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
    // The standard frame's measurement is what later compositions use: a failed one leaves it
    // unmeasured and says why.
    if (report.file == standard_.frame.fileName) {
        if (report.standardRegions) {
            standard_.frame.regions = *report.standardRegions;
            standard_.frame.measured = true;
            standard_.frame.failure = {};
        } else if (report.standardMeasurementFailed) {
            standard_.frame.regions = {};
            standard_.frame.measured = false;
            standard_.frame.failure = report.reason;
        }
    }
    report.statusText += UprightTurnText(report.uprightTurnDegrees);
    report.statusText += ReadTextsText(report.number, report.title);
    if (report.gridMeasured) grid_ = report.grid;
    if (batchRunning_) CountForBatch(report);
    lastReport_ = report;
    view_.PassFinished(report);
}

void Session::CountForBatch(const PassReport& report) {
    if (report.outcome == PassOutcome::Done) ++batch_.done;
    if (report.outcome == PassOutcome::Skipped)
        batch_.skipped.emplace_back(report.file, report.reason.TextChinese());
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

void Session::RunBatch(int jobs) {
    if (passRunning_ || batchRunning_) return;
    batchRunning_ = true;
    stopRequested_ = false;
    struct BatchEnd {
        Session& session;
        ~BatchEnd() {
            session.options_.pageOffset = 0;
            session.batchRunning_ = false;
            session.stopRequested_ = false;
        }
    } batchEnd{*this};
    view_.ShowMessage(BatchStartMessage());
    doneCount_ = 0;
    batch_ = BatchSummary();
    batch_.saved = options_.autoSave;
    const int first = selected_;
    const int last = static_cast<int>(drawings_.size()) - 1;
    view_.BatchStarted(first >= 0 ? last - first + 1 : 0);
    int reached = first;  // the entries before it were processed
    if (first >= 0 && jobs > 1) {
        reached = RunBatchOnWorkers(first, last, jobs);
    } else if (first >= 0) {
        for (int j = first; j <= last && j < drawings_.size() && !stopRequested_; ++j) {
            view_.BatchProgress(j, j - first, last - first + 1);
            if (j != first) {
                selected_ = j;
                view_.SelectionMoved(j);
            }
            ProcessSelectedFile();
            reached = j + 1;
            view_.Yield();
            ++options_.pageOffset;
        }
    }
    options_.pageOffset = 0;
    if (first >= 0) batch_.notReached = std::max(0, last + 1 - reached);
    if (batch_.done > 0 || !batch_.skipped.empty()) view_.ShowMessage(BatchClosingMessage(batch_));
    view_.StatusChanged(BatchTotalText(batch_));
    view_.BatchFinished();
}

int Session::RunBatchOnWorkers(int first, int last, int jobs) {
    // A pass over the standard frame measures it for the pages after it: the pages before it run
    // first, then it alone, then the rest with its measurement.
    const auto measuresStandard = [&](int j) {
        return options_.mode == ProcessingMode::SwapFrame &&
               drawings_[j] == standard_.frame.fileName;
    };
    std::vector<std::pair<int, int>> runs;  // first and last entry of each run
    for (int j = first; j <= last; ++j) {
        if (j == first || measuresStandard(j) || measuresStandard(j - 1)) {
            runs.emplace_back(j, j);
        } else {
            runs.back().second = j;
        }
    }
    const int baseOffset = options_.pageOffset;
    int reached = first;
    for (const auto& run : runs) {
        const int begin = run.first, end = run.second;  // a lambda below takes begin
        if (stopRequested_) break;
        std::vector<PassInput> inputs;
        for (int j = begin; j <= end; ++j)
            inputs.push_back(InputFor(drawings_[j], baseOffset + (j - first)));
        RunPassesInOrder(
            inputs, jobs,
            [&](int index, PassReport&& report) {
                const int j = begin + index;
                view_.BatchProgress(j, j - first, last - first + 1);
                selected_ = j;
                view_.SelectionMoved(j);
                Finish(report);
                reached = j + 1;
            },
            [this] { return stopRequested_.load(); });
    }
    return reached;
}

bool Session::EditRegionEntry(RegionList list, int index, const QString& answer) {
    QString* entry = nullptr;
    if (list == RegionList::StandardFrame && index >= 0 && index < 3)
        entry = &options_.standardFrameRegions[index];
    if (list == RegionList::DrawingFrame && index >= 0 && index < 2)
        entry = &options_.drawingFrameRegions[index];
    if (!entry) return false;
    const std::optional<RegionEntryEdit> edit =
        EditRegionEntryText(*entry, answer, grid_.rows, grid_.columns);
    if (!edit) return false;
    const int rows = grid_.rows, columns = grid_.columns;
    *entry = edit->entry;
    ProcessSelectedFile();
    // After the pass, so that the reason stays in the status line.
    for (int i = 0; i < edit->beeps; ++i) {
        view_.Beep(QStringLiteral("行列号超出表格（%1 行 %2 列），已改为 %3")
                       .arg(rows)
                       .arg(columns)
                       .arg(edit->entry.mid(analysis::kRegionLabelLength)));
    }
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
