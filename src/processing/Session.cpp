#include "processing/Session.h"

#include "processing/BatchRunner.h"
#include "processing/DrawingFolder.h"
#include "processing/FinishedResult.h"
#include "processing/PageNumberText.h"
#include "processing/RegionEntry.h"
#include "processing/SetLayout.h"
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
    standard_ = StandardFrameSnapshot();
    doneCount_ = 0;
    drawings_ = ListDrawings(workingFolder_);
    SetSelectedIndex(-1);
}

void Session::StartUp(const std::optional<RememberedFolder>& remembered) {
    standard_ = StandardFrameSnapshot();
    standardStamp_ = {};
    remeasuring_.clear();
    doneCount_ = 0;
    openingNotes_.clear();
    openingBeep_ = false;
    if (remembered) {
        drawings_ = ListDrawings(workingFolder_);
        Restore(*remembered);
    }
    // Opening a folder never writes into it: its first page is processed at once, and saving
    // ticked for the folder before would put a result into this one unasked.
    if (options_.autoSave) {
        options_.autoSave = false;
        openingNotes_ << QStringLiteral("已换目录，“自动保存”已取消，需要时请重新勾选");
    }
    stoppedBatchFirst_.clear();
    view_.BatchContinuable(false);
    // Said once, now, rather than as the reason of every page the user tries to save.
    if (const imaging::FileError problem = OutputFolderProblem(workingFolder_);
        problem != imaging::FileError::None) {
        openingNotes_ << FolderNotWritableText(imaging::FileErrorTextChinese(problem));
        openingBeep_ = true;
    }
    NewFileList();
}

QString Session::WithOpeningNotes(const QString& text) {
    if (openingNotes_.isEmpty()) return text;
    if (std::exchange(openingBeep_, false)) view_.Beep({});
    const QString notes = QStringLiteral("  ") + openingNotes_.join(QStringLiteral("；"));
    openingNotes_.clear();
    return notes + QStringLiteral("。  ") + text.trimmed();
}

bool Session::ChangeFolder(const QString& folder,
                           const std::optional<RememberedFolder>& remembered) {
    if (batchRunning_ || asking_) return false;
    // The pass in hand belongs to the old folder: it ends first, and nothing waits after it.
    pending_ = false;
    WaitUntilIdle();
    workingFolder_ = folder;
    StartUp(remembered);
    return true;
}

RememberedFolder Session::Remembered() const {
    RememberedFolder remembered;
    remembered.options = options_;
    remembered.options.pageOffset = 0;
    remembered.standardFrame = standard_.frame.fileName;
    remembered.measured = standard_.frame.measured && standardStamp_.size >= 0;
    remembered.regions = standard_.frame.regions;
    remembered.stamp = standardStamp_;
    return remembered;
}

void Session::Restore(const RememberedFolder& remembered) {
    options_ = remembered.options;
    options_.pageOffset = 0;
    QString note = QStringLiteral("已恢复上次在此目录中的设置");
    const QString& frame = remembered.standardFrame;
    if (!frame.isEmpty() && !drawings_.contains(frame)) {
        note += QStringLiteral("（上次的标准图框“%1”已不在此目录中）").arg(frame);
    } else if (!frame.isEmpty()) {
        view_.SwapFrameOptionsEnabled();
        standard_.frame = StandardFrame{frame, {}, false, {}};
        if (remembered.measured && FileStamp::Of(SourcePath(workingFolder_, frame)) == remembered.stamp) {
            standard_.frame.regions = remembered.regions;
            standard_.frame.measured = true;
            standardStamp_ = remembered.stamp;
            note += QStringLiteral("，标准图框“%1”").arg(frame);
        } else {
            // Changed since, or never measured: measured now, before the first page.
            remeasuring_ = frame;
            StartMeasuringPass(frame);
        }
    }
    openingNotes_.prepend(note);
}

void Session::NewFileList() {
    drawings_ = ListDrawings(workingFolder_);
    selected_ = -1;
    answer_.reset();
    view_.SelectionMoved(-1);
    if (drawings_.isEmpty()) {
        view_.NoPageToShow(WithOpeningNotes(QStringLiteral("  ") + NoDrawingsText()));
        return;
    }
    selected_ = 0;
    view_.SelectionMoved(0);
    ProcessSelectedFile();
}

bool Session::RereadFileList() {
    if (batchRunning_ || asking_) return false;
    const QStringList names = ListDrawings(workingFolder_);
    if (names == drawings_) return true;
    const QString selected = SelectedName();
    const int before = selected_;
    drawings_ = names;
    if (drawings_.isEmpty()) {
        selected_ = -1;
        answer_.reset();
        view_.SelectionMoved(-1);
        view_.NoPageToShow(QStringLiteral("  ") + NoDrawingsText());
        return true;
    }
    const int kept = static_cast<int>(drawings_.indexOf(selected));
    if (kept >= 0) {
        selected_ = kept;
        view_.SelectionMoved(kept);
        return true;
    }
    selected_ = std::clamp(before, 0, static_cast<int>(drawings_.size()) - 1);
    answer_.reset();
    view_.SelectionMoved(selected_);
    ProcessSelectedFile();
    return true;
}

QString Session::SelectedName() const {
    return selected_ >= 0 && selected_ < drawings_.size() ? drawings_[selected_] : QString();
}

void Session::Select(int index) {
    if (index < 0 || index >= drawings_.size() || index == selected_) return;
    selected_ = index;
    answer_.reset();
    // A page picked while a batch runs is only looked at: the batch owns the passes.
    if (batchRunning_) return;
    // The user has moved on from a stopped batch: the next one starts here (still keeping the
    // pages already done, when the driver asks for that).
    if (!stoppedBatchFirst_.isEmpty()) {
        stoppedBatchFirst_.clear();
        view_.BatchContinuable(false);
    }
    ProcessSelectedFile();
}

void Session::SetSelectedIndex(int index) {
    if (batchRunning_ || index < -1 || index >= drawings_.size()) return;
    if (index != selected_) answer_.reset();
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
    if (passInHand_ || asking_) {
        // Runs when the pass in hand ends, with the selection and the options as they are then.
        pending_ = true;
        return;
    }
    // Decided here, on the session's thread, before the pass starts: no worker waits for it.
    const bool keep = !MayReplaceResult(SelectedName(), options_.mode);
    if (SelectedName().isEmpty()) return;  // the list changed while the question was up
    PassInput input = InputFor(SelectedName(), options_.pageOffset);
    input.keepResult = keep;
    StartPass(std::move(input));
}

bool Session::MayReplaceResult(const QString& file, ProcessingMode mode) {
    if (!options_.autoSave) return true;
    // The standard frame is a template: a pass over it writes nothing, in any mode.
    if (file == standard_.frame.fileName) return true;
    const ExistingResult existing = FindExistingResult(workingFolder_, file);
    if (!ReplaceNeedsQuestion(existing, mode)) return true;
    if (answer_ && answer_->file == file && (!answer_->replace || answer_->mode == mode))
        return answer_->replace;
    QString how;
    if (existing.origin) {
        how = existing.origin->batch
                  ? QStringLiteral("由“%1”自动执行").arg(ModeCaption(existing.origin->mode))
                  : QStringLiteral("在“%1”中").arg(ModeCaption(existing.origin->mode));
    }
    asking_ = true;
    // Replacing a finished result is the step to think twice about: Enter keeps it.
    const bool replace = view_.Confirm(ReplaceQuestionText(file, how), false);
    asking_ = false;
    answer_ = ReplaceAnswer{file, mode, replace};
    return replace;
}

void Session::StartMeasuringPass(const QString& frame) {
    // In the frame-swap mode whatever the mode (no other measures), writing nothing, not shown.
    PassInput input = InputFor(frame, 0);
    input.options.mode = ProcessingMode::SwapFrame;
    input.options.autoDetectClass = true;
    input.options.autoSave = false;
    input.keepPicture = false;
    input.readText = false;
    StartPass(std::move(input), false);
}

void Session::StartPass(PassInput input, bool shown) {
    passInHand_ = true;
    view_.PassStarted(input.file);
    auto report = std::make_shared<PassReport>();
    PassWorkspace* workspace = workspace_.get();
    runner_.Run([input = std::move(input), report, workspace] { *report = RunPass(input, *workspace); },
                [this, report, shown] {
                    passInHand_ = false;
                    // A newer request overtook this pass: its report is not shown over it.
                    const bool overtaken = pending_;
                    Finish(*report, shown && !overtaken);
                    // A designation made while this pass was in hand measures its frame even
                    // when the user has moved on since (unless the pass that waits does it).
                    const QString frame = std::exchange(measureAfterPass_, QString());
                    const bool measuredByNext = pending_ && SelectedName() == frame &&
                                                options_.mode == ProcessingMode::SwapFrame;
                    if (!frame.isEmpty() && frame == standard_.frame.fileName &&
                        !standard_.frame.measured && !measuredByNext && !batchRunning_) {
                        StartMeasuringPass(frame);
                        return;
                    }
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
            if (report.recovered) {
                // Found done by a resumed batch: said so, and not counted as done again.
                report.statusText = PassStatusText(SkipReportText(doneCount_, report.file),
                                                   Because(ReasonCode::AlreadyDone), {});
                break;
            }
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
    // The measurement holds for the file as it is now: a later change of it is seen by its stamp.
    if (report.file == standard_.frame.fileName && report.outcome == PassOutcome::Measured)
        standardStamp_ = FileStamp::Of(SourcePath(workingFolder_, report.file));
    if (!standard_.frame.measured) standardStamp_ = {};
    if (!remeasuring_.isEmpty() && report.file == remeasuring_) {
        openingNotes_ << (standard_.frame.measured
                              ? QStringLiteral("标准图框“%1”上次之后已改动，已重新测量").arg(remeasuring_)
                              : QStringLiteral("标准图框“%1”上次之后已改动，重新测量未成功：%2")
                                    .arg(remeasuring_, report.reason.TextChinese()));
        remeasuring_.clear();
    }
    report.statusText += UprightTurnText(report.uprightTurnDegrees);
    if (report.outcome != PassOutcome::Skipped) report.statusText += CellsFoundText(report.layout);
    report.statusText += ReadTextsText(report.number, report.title);
    report.statusText += SealPlaceText(report.seal, report.dotsPerInch);
    if (batchRunning_) CountForBatch(report);
    if (!shown) return;
    if (report.titleBlockMeasured) titleBlock_ = report.layout.titleBlock;
    report.statusText = WithOpeningNotes(report.statusText);
    view_.PassFinished(report);
    for (const QString& reason : std::exchange(beepsAfterPass_, {}))
        view_.Beep(reason);
}

void Session::CountForBatch(const PassReport& report) {
    if (report.outcome == PassOutcome::Done && !report.recovered) ++batch_.done;
    if (report.recovered) {
        ++batch_.alreadyDone;  // counted, not named: a resumed batch may have thousands
    } else if (report.outcome == PassOutcome::Skipped) {
        batch_.skipped.emplace_back(report.file, report.reason.TextChinese());
    }
    if (report.writtenNumber && !report.writtenNumber->text.isEmpty())
        batch_.writtenNumbers.emplace_back(report.file, report.writtenNumber->text);
    // A skipped page's reason may be one of its warnings: it is said once, with the skip.
    QStringList warnings;
    for (const PassReason& warning : report.warnings) {
        const QString text = warning.TextChinese();
        if (!(report.outcome == PassOutcome::Skipped && text == report.reason.TextChinese()) &&
            !warnings.contains(text))
            warnings << text;
    }
    if (!warnings.isEmpty()) batch_.warned.emplace_back(report.file, warnings.join(QStringLiteral("；")));
}

bool Session::IsStandardFrameEntry(int index) const {
    if (index < 0 || index >= drawings_.size()) return false;
    const QString& name = drawings_[index];
    const QString& designated = standard_.frame.fileName;
    return designated.isEmpty() ? IsStandardFrameName(name) : name == designated;
}

void Session::DesignateStandardFrame(bool apply) {
    const QString name = SelectedName();
    if (!IsStandardFrameName(name)) {
        view_.Beep(
            QStringLiteral("“%1”不能指定为标准图框：文件名须含“竣工图框”或“标准图框”").arg(name));
        return;
    }
    // The measurement belongs to the frame it was taken on: a new designation starts unmeasured.
    standard_.frame = StandardFrame{name, {}, false, {}};
    view_.SwapFrameOptionsEnabled();
    // Who designates a frame means to use it: without this, the next batch would skip every
    // frame-class page. Said once, and the box can be unticked again.
    if (apply && !options_.applyStandardFrame) {
        options_.applyStandardFrame = true;
        openingNotes_ << QStringLiteral("已指定标准图框，并勾选了“自动套用图框”");
    }
    // The pass that measures it waits while another is in hand; the user may select another
    // page meanwhile, and the measurement must not be lost with that request.
    if (passInHand_ && options_.mode == ProcessingMode::SwapFrame) measureAfterPass_ = name;
    ProcessSelectedFile();
}

void Session::StopBatch() {
    if (batchRunning_) stopRequested_ = true;
}

void Session::RunBatch(int jobs, BatchScope scope) {
    if (batchRunning_ || asking_) return;
    // The pass in hand ends first (what waits after it is dropped: the batch passes that page).
    pending_ = false;
    WaitUntilIdle();
    if (drawings_.isEmpty()) {
        view_.Beep(NoDrawingsText() + QStringLiteral("，无法自动执行"));
        return;
    }
    int first = std::max(selected_, 0);
    const int last = static_cast<int>(drawings_.size()) - 1;
    BatchPlan plan;
    if (IsStandardFrameEntry(first)) {
        // The usage text has the user select the standard frame just before this: the drawings
        // are what the batch is for.
        int drawing = 0;
        while (drawing <= last && IsStandardFrameEntry(drawing))
            ++drawing;
        if (drawing > last) {
            view_.Beep(QStringLiteral("此目录中除标准图框外没有图纸图片，无法自动执行"));
            return;
        }
        plan.standardFrameSelected = drawings_[first];
        first = drawing;
    }
    const bool swapping = options_.mode == ProcessingMode::SwapFrame;
    const QString& designated = standard_.frame.fileName;
    // The standard frame is a template, never a page: no other mode passes it, and it takes no
    // page number (the frame swap passes it only to measure it for the pages after it). The
    // batch works on what the session holds now: later changes of the options do not reach it.
    // Page numbers follow the drawings' places in the list, whichever pages the scope takes.
    std::vector<int> listIndex;
    std::vector<int> pageOffsets(drawings_.size(), 0);
    int drawingsBefore = 0;
    for (int j = first; j <= last; ++j) {
        const bool frame = drawings_[j] == designated;
        pageOffsets[j] = options_.pageOffset + drawingsBefore;
        if (!frame) ++drawingsBefore;
        if (frame && !swapping) continue;
        if (scope.Includes(j)) listIndex.push_back(j);
    }
    PassInput common = InputFor(QString(), 0);
    common.resume = scope.resume;
    common.batch = true;
    const auto inputAt = [&](int j) {
        PassInput input = common;
        input.file = drawings_[j];
        input.options.pageOffset = pageOffsets[j];
        return input;
    };
    plan.firstFile = drawings_[first];
    plan.saving = options_.autoSave;
    for (const int j : listIndex) {
        if (drawings_[j] == designated) continue;  // measured, never written
        ++plan.count;
        if (!plan.saving) continue;
        if (scope.resume && HasFinishedResult(inputAt(j))) {
            ++plan.alreadyDone;
        } else {
            plan.replacing += FindExistingResult(workingFolder_, drawings_[j]).exists;
        }
    }
    if (plan.saving) {
        if (const imaging::FileError problem = OutputFolderProblem(workingFolder_);
            problem != imaging::FileError::None)
            plan.writeProblem = FolderNotWritableText(imaging::FileErrorTextChinese(problem));
    }
    asking_ = true;
    const bool start = view_.Confirm(BatchStartMessage(plan));
    asking_ = false;
    if (!start) {
        view_.StatusChanged(QStringLiteral("  已取消自动执行"));
        return;
    }
    answer_.reset();
    if (first != selected_) {
        selected_ = first;
        view_.SelectionMoved(first);
    }
    batchRunning_ = true;
    stopRequested_ = false;
    stoppedBatchFirst_ = drawings_[first];
    view_.BatchContinuable(false);
    doneCount_ = 0;
    batch_ = BatchSummary();
    batch_.saved = options_.autoSave;

    // Each pass's input is made as it starts, from the list index of its page.
    const int count = static_cast<int>(listIndex.size());
    view_.BatchStarted(count);
    if (count == 0) return EndBatch(0, 0);

    // A pass over the standard frame measures it for the pages after it: the pages before it
    // run first, then it alone, then the rest with its measurement.
    auto delivered = std::make_shared<int>(0);
    const auto coordinate = [this, names = drawings_, listIndex = std::move(listIndex),
                             common = std::move(common), pageOffsets = std::move(pageOffsets),
                             swapping, count, jobs, delivered, set = SetLayout()]() mutable {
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
                    input.options.pageOffset = pageOffsets[j];
                    return input;
                },
                jobs,
                [&, begin = begin](int index, PassReport&& finished) {
                    ApplyStandardMeasurement(finished, standard.frame);
                    // In list order, so that the set's layout is learnt alike with any workers.
                    if (swapping) {
                        const PassReason unlike =
                            set.Judge(finished, common.options.drawingFrameRegions);
                        if (!unlike.Empty()) WithdrawResult(common.folder, finished, unlike);
                    }
                    const int k = begin + index;
                    const int j = listIndex[k];
                    auto report = std::make_shared<PassReport>(std::move(finished));
                    // The batch marks its place in the list; the selection stays the user's.
                    runner_.Post([this, j, k, count, report, delivered] {
                        view_.BatchProgress(j, k, count);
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

bool Session::ContinueBatch(int jobs) {
    if (batchRunning_ || asking_ || stoppedBatchFirst_.isEmpty()) return false;
    const int first = static_cast<int>(drawings_.indexOf(stoppedBatchFirst_));
    if (first < 0) return false;
    // The stopped batch's own range, its finished pages kept.
    if (first != selected_) {
        selected_ = first;
        answer_.reset();
        view_.SelectionMoved(first);
    }
    BatchScope scope;
    scope.resume = true;
    RunBatch(jobs, scope);
    return true;
}

void Session::EndBatch(int count, int delivered) {
    options_.pageOffset = 0;
    batch_.notReached = std::max(0, count - delivered);
    // A batch that ended with pages left may be continued where it began, its finished pages
    // kept; one that ran to its end leaves nothing to continue.
    if (batch_.notReached == 0) stoppedBatchFirst_.clear();
    if (batch_.done > 0 || !batch_.skipped.empty() || !batch_.warned.empty() ||
        batch_.alreadyDone > 0 ||
        batch_.notReached > 0)
        view_.ShowMessage(BatchClosingMessage(batch_));
    view_.StatusChanged(BatchTotalText(batch_));
    batchRunning_ = false;
    stopRequested_ = false;
    view_.BatchFinished();
    view_.BatchContinuable(!stoppedBatchFirst_.isEmpty());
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
