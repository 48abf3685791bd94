#include "processing/Pass.h"

#include "analysis/FrameDetection.h"
#include "analysis/MatrixStep.h"
#include "analysis/PageAnalysis.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"
#include "imaging/Rounding.h"
#include "processing/Deskew.h"
#include "processing/DrawingFolder.h"
#include "processing/PassContext.h"
#include "processing/StatusTexts.h"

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

PassContext::PassContext(const PassInput& input, PassWorkspace& workspace, PassObserver* observer)
    : input(input), options(input.options), workspace(workspace), observer_(observer) {
    report.file = input.file;
    timer_.start();
}

imaging::FileStatus PassContext::Load() {
    QElapsedTimer timer;
    timer.start();
    // The load either replaces every pixel or leaves the canvas empty, so no clearing first.
    const imaging::FileStatus loaded =
        imaging::LoadImageFile(workspace.page, SourcePath(input.folder, input.file));
    report.seconds.load += Seconds(timer);
    return loaded;
}

void PassContext::Progress(PassStage stage) {
    if (observer_) observer_->PassProgress(report, stage);
}

analysis::DrawingClass PassContext::Detect() {
    QElapsedTimer timer;
    timer.start();
    analysis::DrawingClass drawingClass = analysis::DrawingClass::NotClassified;
    analysis::RunMatrixStep([&] {
        drawingClass = analysis::DetectPage(Mode(), workspace.page, kDetectionMargin,
                                            workspace.matrix, report.corners, {}, &workspace.lines);
    });
    report.seconds.analysis += Seconds(timer);
    return drawingClass;
}

bool PassContext::Straighten() {
    const double angle = SkewAngle(report.corners);
    if (!NeedsDeskew(angle)) return false;
    QElapsedTimer timer;
    timer.start();
    imaging::RotateCanvas(workspace.page, angle, workspace.scratch);
    workspace.page.TakePictureFrom(workspace.scratch);
    workspace.page.Refresh();
    report.straightened = true;
    report.scroll = PreviewScroll::TitleBlock;
    report.seconds.analysis += Seconds(timer);
    Progress(PassStage::Straightened);
    // The class found before the turn stands; the matrix and corners now describe the level page.
    report.corners.Clear();
    Detect();
    return true;
}

void PassContext::MeasureGrid(imaging::Canvas* outline) {
    QElapsedTimer timer;
    timer.start();
    report.gridMeasured = true;
    const analysis::LongLines* lines = workspace.lines ? &*workspace.lines : nullptr;
    analysis::RunMatrixStep([&] {
        analysis::MeasureCellGrid(Mode(), workspace.matrix, report.corners, report.grid, outline,
                                  lines);
    });
    report.seconds.analysis += Seconds(timer);
}

std::optional<analysis::CellRect> PassContext::LookUp(const QString& entry) const {
    const std::optional<analysis::RegionCell> named = analysis::ReadRegionSpec(entry);
    analysis::CellRect cell;
    if (!named || !analysis::LookupCell(report.grid, named->row, named->column, cell))
        return std::nullopt;
    return cell;
}

analysis::AnalysisMode PassContext::Mode() const {
    return options.exactAnalysis ? analysis::AnalysisMode::Exact : analysis::AnalysisMode::Robust;
}

bool PassContext::IsStandardFrame() const {
    return !input.standard.frame.fileName.isEmpty() && input.file == input.standard.frame.fileName;
}

PassReason PassContext::Save(const QImage& picture) {
    QElapsedTimer timer;
    timer.start();
    PassReason reason;
    // A folder OK that leads back to the working folder (a link) would put results over sources.
    const QString output = QFileInfo(OutputFolderOf(input.folder)).canonicalFilePath();
    if (picture.isNull() && !report.reason.Empty()) {
        reason = report.reason;  // nothing to write: the page itself could not be read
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
    Progress(PassStage::Saved);
    return reason;
}

void PassContext::SaveEditedPage() {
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

PassReport RunPassSteps(const PassInput& input, PassWorkspace& workspace, PassObserver* observer) {
    const float start = SecondsSinceMidnight();
    PassContext pass(input, workspace, observer);
    PassReport& report = pass.report;
    const ProcessingOptions& options = input.options;

    // Every pass starts from the same drawing state, whatever the page before it left behind.
    workspace.page.ResetDrawingState();
    workspace.scratch.ResetDrawingState();
    QElapsedTimer timer;
    timer.start();
    const imaging::FileStatus loaded = pass.Load();
    report.standardRegionListEnabled = pass.IsStandardFrame();
    report.shown = ShownCanvas::Working;
    pass.Progress(PassStage::Loaded);
    if (!options.autoDetectClass) {
        pass.Skip(loaded ? Because(ReasonCode::DetectionOff)
                         : Because(ReasonCode::PageUnreadable, loaded.Error()));
        report.seconds.total = Seconds(timer);
        return std::move(report);
    }

    report.analysed = true;
    report.drawingRegionListEnabled = false;
    workspace.page.SetFontName(kTextFont);
    workspace.scratch.SetFontName(kTextFont);
    analysis::DrawingClass drawingClass = pass.Detect();
    if (loaded && !pass.TurnUpright(drawingClass)) {
        report.seconds.total = Seconds(timer);
        return std::move(report);
    }
    report.drawingClass = drawingClass;
    report.lean = SkewAngle(report.corners);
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
    }
    report.seconds.total = Seconds(timer);
    report.seconds.edit = std::max(0.0, report.seconds.total - report.seconds.load -
                                            report.seconds.analysis - report.seconds.save);
    return std::move(report);
}

}  // namespace

PassReport RunPass(const PassInput& input, PassWorkspace& workspace, PassObserver* observer) {
    try {
        return RunPassSteps(input, workspace, observer);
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
