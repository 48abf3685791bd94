#include "processing/Pass.h"

#include "analysis/BlockPlacement.h"
#include "analysis/FrameDetection.h"
#include "analysis/MatrixStep.h"
#include "analysis/PageAnalysis.h"
#include "analysis/PageStructure.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"
#include "imaging/Rounding.h"
#include "processing/CarriedCells.h"
#include "processing/DrawingFolder.h"
#include "processing/FinishedResult.h"
#include "processing/PassContext.h"
#include "processing/StandardFrame.h"
#include "processing/StatusTexts.h"
#include "processing/Straightening.h"
#include "reading/SheetSize.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <new>

namespace processing {

namespace {

constexpr int kDetectionMargin = 5;  // pixels along the page border that no corner search enters
constexpr float kSecondsPerDay = 86400.0f;

const QString kTextFont = QStringLiteral("Times New Roman");

// The pass is timed as the status line has always shown it: seconds since midnight in single
// precision, so the shown time has the resolution that gives.
float SecondsSinceMidnight() {
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

float ElapsedSince(float start) {
    float elapsed = SecondsSinceMidnight() - start;
    if (elapsed < 0) elapsed += kSecondsPerDay;  // the pass ran over midnight
    return elapsed;
}

double Seconds(QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

reading::TextReader& PassWorkspace::Reader() {
    if (!reader_) reader_ = std::make_unique<reading::TextReader>();
    return *reader_;
}

PassContext::PassContext(const PassInput& input, PassWorkspace& workspace)
    : input(input), options(input.options), workspace(workspace), layout(report.layout) {
    report.file = input.file;
    timer_.start();
}

imaging::FileStatus PassContext::Load() {
    QElapsedTimer timer;
    timer.start();
    // The load either replaces every pixel or leaves the canvas empty, so no clearing first.
    const imaging::FileStatus loaded =
        input.loadPage ? input.loadPage(workspace.page)
                       : imaging::LoadImageFile(workspace.page, SourcePath(input.folder, input.file));
    report.seconds.load += Seconds(timer);
    return loaded;
}

analysis::DrawingClass PassContext::Detect() {
    QElapsedTimer timer;
    timer.start();
    analysis::DrawingClass drawingClass = analysis::DrawingClass::NotClassified;
    analysis::RunMatrixStep([&] {
        drawingClass = analysis::DetectPage(Mode(), workspace.page, kDetectionMargin,
                                            workspace.matrix, layout.frame, {}, &workspace.lines);
    });
    report.seconds.analysis += Seconds(timer);
    return drawingClass;
}

bool PassContext::Straighten() {
    const double lean = analysis::LeanOf(layout.frame);
    if (!NeedsStraightening(lean)) return false;
    QElapsedTimer timer;
    timer.start();
    if (keepUnlevelled) unlevelled = workspace.page.Raster();
    imaging::RotateCanvas(workspace.page, lean, workspace.scratch);
    workspace.page.TakePictureFrom(workspace.scratch);
    workspace.page.Refresh();
    layout.straightened = true;
    report.scroll = PreviewScroll::TitleBlock;
    report.seconds.analysis += Seconds(timer);
    // The class found before the turn stands; the matrix and frame now describe the level page.
    layout.frame.Clear();
    Detect();
    return true;
}

void PassContext::MeasureTitleBlock() {
    QElapsedTimer timer;
    timer.start();
    report.titleBlockMeasured = true;
    layout.titleBlock = analysis::TitleBlock();
    const analysis::LongLines* lines = workspace.lines ? &*workspace.lines : nullptr;
    analysis::RunMatrixStep([&] {
        layout.titleBlock =
            analysis::MeasureTitleBlock(Mode(), workspace.matrix, layout.frame, nullptr, lines);
    });
    const analysis::BlockPlacement placed =
        analysis::PlaceTitleBlock(layout.titleBlock, layout.frame);
    layout.blockLayout = placed.layout;
    layout.blockBounds = placed.bounds;
    report.seconds.analysis += Seconds(timer);
}

bool PassContext::StripWithoutFrame() {
    if (Mode() != analysis::AnalysisMode::Robust || workspace.matrix.Empty()) return false;
    QElapsedTimer timer;
    timer.start();
    bool strip = false;
    analysis::RunMatrixStep([&] {
        const analysis::BinaryMatrix& matrix = workspace.matrix;
        const analysis::LongLines lines =
            workspace.lines ? *workspace.lines
                            : analysis::FindLongLines(matrix, analysis::MinLineLength(matrix));
        strip = analysis::HasStripAlongEdge(lines, QSize(matrix.Width(), matrix.Height()));
    });
    report.seconds.analysis += Seconds(timer);
    return strip;
}

std::optional<analysis::DrawingClass> PassContext::AnalysePage(Straightening straightening) {
    analysis::DrawingClass drawingClass = Detect();
    // A page that could not be read has nothing to turn; one whose orientation cannot be told is
    // analysed as it came.
    const bool upright = workspace.page.Width() == 0 || TurnUpright(drawingClass);
    layout.drawingClass = drawingClass;
    layout.lean = analysis::LeanOf(layout.frame);
    if ((layout.IsFramePage() && straightening.framePages) ||
        (layout.IsTablePage() && straightening.tablePages))
        Straighten();
    if (layout.IsFramePage()) MeasureTitleBlock();
    if (!upright) return std::nullopt;
    return drawingClass;
}

std::optional<analysis::TitleBlockCell> PassContext::LookUp(analysis::CellRef cell) const {
    return layout.titleBlock.At(cell);
}

std::optional<reading::Reading> PassContext::ReadLabelBeside(analysis::CellRef cell) {
    if (cell.column <= 1) return std::nullopt;
    const std::optional<analysis::TitleBlockCell> label = LookUp({cell.row, cell.column - 1});
    if (!label) return std::nullopt;
    return workspace.Reader().Read(workspace.page.Raster(), label->inside.adjusted(3, 2, -3, -2),
                                   reading::TextKind::Title);
}

PassReason PassContext::JudgeEntryCells() {
    if (Mode() != analysis::AnalysisMode::Robust || !workspace.Reader().Ready()) return {};
    // A standard frame is a template in every mode: its block is its own, not the set's.
    if (IsStandardFrame() || IsStandardFrameName(input.file)) return {};
    const analysis::CellRef titleRef = options.drawingFrameRegions.title;
    const analysis::CellRef numberRef = options.drawingFrameRegions.number;
    const std::optional<analysis::TitleBlockCell> title = LookUp(titleRef);
    const std::optional<analysis::TitleBlockCell> number = LookUp(numberRef);
    if (!title || !number) return {};
    QElapsedTimer timer;
    timer.start();
    reading::TextReader& reader = workspace.Reader();
    const QImage& page = workspace.page.Raster();
    // The regions as a frame swap cuts them from the cells.
    const QRect titleRegion = title->inside.adjusted(3, 2, -3, -2);
    const QRect numberRegion = number->inside.adjusted(3, 2, -3, -2);
    CarriedReadings read;
    read.title = reader.Read(page, titleRegion, reading::TextKind::Title);
    read.number = reader.Read(page, numberRegion, reading::TextKind::Number);
    // An empty cell says nothing about where the block's cells lie: a date cell is edited
    // whether the title is filled in or not.
    const LabelsToRead labels = LabelsNeeded(read);
    if (labels.title) read.titleLabel = ReadLabelBeside(titleRef);
    if (labels.number) read.numberLabel = ReadLabelBeside(numberRef);
    report.seconds.reading += static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return JudgeCarriedCells(read);
}

double PassContext::DotsPerInch() const {
    if (input.dotsPerInch > 0) return input.dotsPerInch;
    const double fileDpi =
        input.loadPage ? 0 : reading::FileDotsPerInch(SourcePath(input.folder, input.file));
    return reading::SheetDotsPerInch(workspace.page.Raster().size(), fileDpi);
}

analysis::AnalysisMode PassContext::Mode() const {
    return options.exactAnalysis ? analysis::AnalysisMode::Exact : analysis::AnalysisMode::Robust;
}

bool PassContext::IsStandardFrame() const {
    return !input.standard.frame.fileName.isEmpty() && input.file == input.standard.frame.fileName;
}

PassReason PassContext::Save(const QImage& picture) {
    if (input.resultElsewhere) return {};
    QElapsedTimer timer;
    timer.start();
    PassReason reason;
    // OK is made by the first result written into it, not before.
    const bool outputReady =
        input.keepResult || (!picture.isNull() && EnsureOutputFolder(input.folder));
    // A folder OK that leads back to the working folder (a link) would put results over sources.
    const QString output = QFileInfo(OutputFolderOf(input.folder)).canonicalFilePath();
    if (picture.isNull() && !report.reason.Empty()) {
        reason = report.reason;  // nothing to write: the page itself could not be read
    } else if (input.keepResult) {
        reason = Because(ReasonCode::ResultKept);
    } else if (!outputReady) {
        const imaging::FileError problem = OutputFolderProblem(input.folder);
        reason = Because(ReasonCode::ResultNotWritten, problem == imaging::FileError::None
                                                           ? imaging::FileError::WriteFailed
                                                           : problem);
    } else if (!output.isEmpty() && output == QFileInfo(input.folder).canonicalFilePath()) {
        reason = Because(ReasonCode::OutputLeadsToSources);
    } else {
        const QString path = ResultPath(input.folder, input.file);
        const imaging::FileStatus status = imaging::SaveImageFile(picture, path);
        if (status) {
            report.output = path;
        } else {
            reason = Because(ReasonCode::ResultNotWritten, status.Error());
        }
    }
    report.seconds.save += Seconds(timer);
    return reason;
}

void PassContext::SaveEditedPage() {
    if (input.resultElsewhere) return Done();
    // The saved width is a multiple of 4 pixels, rounded half to even (1002 -> 1000, 1006 -> 1008).
    // Changing it copies the page; the scratch page (the page before a turn) is not needed any
    // more and goes first, so that a large page is held at most twice.
    workspace.scratch.SetSize(0, 0);
    imaging::Canvas& page = workspace.page;
    page.SetWidth(4 * imaging::RoundToInt(page.Width() / 4.0));
    page.Refresh();
    const PassReason failed = Save(page.Raster());
    if (failed.Empty()) {
        Done();
    } else {
        Skip(failed);
    }
}

void PassContext::Done(const PassReason& notWritten) {
    report.outcome = PassOutcome::Done;
    report.reason = notWritten;
}

void PassContext::Skip(const PassReason& reason) {
    report.outcome = PassOutcome::Skipped;
    report.reason = reason;
}

namespace {

// The picture the preview shows, shared with the canvas it was drawn on: the next pass's first
// write to that canvas copies it first, so the picture stays as it was.
void KeepPicture(PassContext& pass) {
    if (!pass.input.keepPicture) return;
    const imaging::Canvas& shown = pass.report.shown == ShownCanvas::Composition
                                       ? pass.workspace.scratch
                                       : pass.workspace.page;
    pass.report.picture = shown.Raster();
    pass.report.pageSize = pass.workspace.page.Raster().size();
}

// What a mode straightens: the frame swap as its options say, the content edit every frame page
// (its dates and names sit in narrow cells), the page numbers nothing.
PassContext::Straightening StraighteningFor(const ProcessingOptions& options) {
    switch (options.mode) {
        case ProcessingMode::SwapFrame:
            return {options.deskewFrame, options.deskewTable};
        case ProcessingMode::EditContent:
            return {true, false};
        case ProcessingMode::PageNumbers:
        case ProcessingMode::Seal:
            break;
    }
    return {};
}

PassReport RunPassSteps(const PassInput& input, PassWorkspace& workspace) {
    const float start = SecondsSinceMidnight();
    PassContext pass(input, workspace);
    PassReport& report = pass.report;
    const ProcessingOptions& options = input.options;

    // Every pass starts from the same drawing state, whatever the page before it left behind.
    workspace.page.ResetDrawingState();
    workspace.scratch.ResetDrawingState();
    QElapsedTimer timer;
    timer.start();
    const imaging::FileStatus loaded = pass.Load();
    // Marks are recorded from the loaded page on, and never into the report once it is handed out.
    struct MarkRecording {
        imaging::Canvas& page;
        ~MarkRecording() { page.RecordMarks(nullptr); }
    } recording{workspace.page};
    if (input.resultElsewhere) workspace.page.RecordMarks(&report.marks);
    report.standardRegionListEnabled = pass.IsStandardFrame();
    report.shown = ShownCanvas::Working;
    // The standard frame is a template: only the frame swap looks at it (to measure it); no
    // other mode numbers, edits or writes it.
    if (pass.IsStandardFrame() && options.mode != ProcessingMode::SwapFrame) {
        pass.Skip(loaded ? Because(ReasonCode::StandardFrameIsTemplate)
                         : Because(ReasonCode::PageUnreadable, loaded.Error()));
        report.seconds.total = Seconds(timer);
        KeepPicture(pass);
        return std::move(report);
    }
    if (!options.autoDetectClass) {
        pass.Skip(loaded ? Because(ReasonCode::DetectionOff)
                         : Because(ReasonCode::PageUnreadable, loaded.Error()));
        report.seconds.total = Seconds(timer);
        KeepPicture(pass);
        return std::move(report);
    }

    report.analysed = true;
    report.drawingRegionListEnabled = false;
    workspace.page.SetFontName(kTextFont);
    workspace.scratch.SetFontName(kTextFont);
    const std::optional<analysis::DrawingClass> analysed =
        pass.AnalysePage(StraighteningFor(options));
    if (!analysed) {
        report.seconds.total = Seconds(timer);
        return std::move(report);
    }
    const analysis::DrawingClass drawingClass = *analysed;
    // A title block without its frame is no table page: editing it as one would spoil it.
    if (options.mode != ProcessingMode::PageNumbers && !report.layout.IsFramePage() &&
        pass.StripWithoutFrame()) {
        pass.Skip(Because(ReasonCode::StripWithoutFrame));
        report.seconds.total = Seconds(timer);
        KeepPicture(pass);
        return std::move(report);
    }
    if (!loaded) report.reason = Because(ReasonCode::PageUnreadable, loaded.Error());
    switch (options.mode) {
        case ProcessingMode::SwapFrame:
            SwapFrame(pass, drawingClass);
            report.hintText = AnalysisTimeText(ElapsedSince(start));
            break;
        case ProcessingMode::EditContent:
            EditContent(pass, drawingClass);
            break;
        case ProcessingMode::PageNumbers:
            PageNumbers(pass);
            break;
        case ProcessingMode::Seal:
            StampSeal(pass, drawingClass);
            break;
    }
    report.seconds.total = Seconds(timer);
    report.seconds.edit = std::max(0.0, report.seconds.total - report.seconds.load -
                                            report.seconds.analysis - report.seconds.save);
    KeepPicture(pass);
    return std::move(report);
}

}  // namespace

PassReport RunPass(const PassInput& input, PassWorkspace& workspace) {
    try {
        if (input.resume) {
            if (std::optional<PassReport> recovered = RecoveredReport(input)) return *recovered;
        }
        PassReport report = RunPassSteps(input, workspace);
        // Only now is the pass finished: a later resumed batch may take its result as done.
        if (report.outcome == PassOutcome::Done && !report.output.isEmpty())
            RecordFinishedResult(input, report);
        return report;
    } catch (const std::bad_alloc&) {
        // Whatever the pass held is released with the workspace's next page.
        PassReport report;
        report.file = input.file;
        report.outcome = PassOutcome::Skipped;
        report.reason = Because(ReasonCode::OutOfMemory);
        return report;
    }
}

}  // namespace processing
