// The frame-swap branch of a pass: a table-class page is edited in place, a frame-class page is
// taken apart into drawing area, title and number and rebuilt on the standard frame, and the
// standard frame itself is measured.
#include "analysis/SourceRegions.h"
#include "analysis/TableTitleBlock.h"
#include "imaging/ImageFile.h"
#include "processing/DrawingFolder.h"
#include "processing/PassContext.h"
#include "analysis/MatrixStep.h"
#include "reading/NumberCheck.h"

#include <algorithm>
#include <cstdlib>

namespace processing {

namespace {

constexpr int kBorderProbeOffset = 100;  // pixels below the top-left corner the border is probed
constexpr int kBorderProbeLength = 100;  // the probe covers 101 columns from the corner
constexpr int kMinBorder = 3;            // pixels the drawing area starts inside the frame
constexpr int kMaxBorder = 30;

// The frame or table as detection found it.
struct Outline {
    QPoint topLeft, bottomRight, topRight;

    explicit Outline(const analysis::CornerPoints& corners)
        : topLeft(corners[0]), bottomRight(corners[1]), topRight(corners[3]) {}
};

// The rectangle from point a to point b as a highlight shows it.
QRect SpanOf(const QPoint& a, const QPoint& b) {
    return {a.x(), a.y(), std::abs(b.x() - a.x()), std::abs(b.y() - a.y())};
}

// The cell part of a region entry, for messages ("2,10").
QString CellOfEntry(const QString& entry) {
    return entry.mid(analysis::kRegionLabelLength).trimmed();
}

// Pasting the drawing's regions into the standard frame's; the composition is left on the
// scratch canvas. An empty reason when it was composed (and written, when saving is on).
PassReason ComposeOnStandardFrame(PassContext& pass) {
    const StandardFrameSnapshot& standard = pass.input.standard;
    PassWorkspace& workspace = pass.workspace;
    if (pass.input.resultElsewhere) {
        pass.report.shown = ShownCanvas::Composition;
        return {};
    }
    QImage frameImage;
    const imaging::FileStatus read =
        standard.image->Get(SourcePath(pass.input.folder, standard.frame.fileName), frameImage);
    if (!read) return Because(ReasonCode::StandardFrameUnreadable, read.Error());
    workspace.scratch.CopyPixelsFrom(frameImage);
    pass.report.shown = ShownCanvas::Composition;
    const QImage& page = workspace.page.Raster();
    for (int i = 0; i < 3; ++i) {
        const QPoint a = pass.report.corners[4 + 2 * i], b = pass.report.corners[5 + 2 * i];
        const QSize size(b.x() - a.x() + 1, b.y() - a.y() + 1);
        const QRect to = PasteRectangle(size, standard.frame.regions[i]);
        if (!to.isEmpty()) {
            workspace.scratch.PaintPicture(page, to.x(), to.y(), to.width(), to.height(), a.x(),
                                           a.y(), size.width(), size.height());
        }
        workspace.scratch.Refresh();
    }
    if (!pass.options.autoSave) return {};
    return pass.Save(workspace.scratch.Raster());
}

// Reads the number back from the written composition, where the standard frame's number cell
// received it, and warns when it is not the source's with its initial made "J": an as-built
// drawing's number begins with J, whatever left it out (the option switched off, a failed edit).
void CheckWrittenNumber(PassContext& pass) {
    PassReport& report = pass.report;
    QImage written;
    report.writtenNumber = reading::Reading();
    if (imaging::ReadImageFile(report.output, written)) {
        report.writtenNumber = pass.workspace.Reader().Read(
            written, pass.input.standard.frame.regions[2], reading::TextKind::Number);
    }
    const reading::NumberCheck check = reading::CheckWrittenNumber(
        report.number.value_or(reading::Reading()), *report.writtenNumber, true);
    switch (check.verdict) {
        case reading::NumberVerdict::MissingJ:
            report.warnings.push_back(
                BecauseOf(ReasonCode::WrittenNumberMissingJ, report.writtenNumber->text));
            break;
        case reading::NumberVerdict::Differs:
            report.warnings.push_back(
                BecauseOf(ReasonCode::WrittenNumberDiffers, report.writtenNumber->text));
            break;
        case reading::NumberVerdict::ResultUnreadable:
            report.warnings.push_back(Because(ReasonCode::WrittenNumberUnreadable));
            break;
        case reading::NumberVerdict::Confirmed:
        case reading::NumberVerdict::InitialOnly:
            break;
    }
}

void SwapTablePage(PassContext& pass) {
    PassReport& report = pass.report;
    report.tableIndicator = true;
    if (pass.options.deskewTable) pass.Straighten();
    const Outline table(report.corners);
    report.Highlight(Highlight::Mark, SpanOf(table.topLeft, table.bottomRight));
    QString editFlags;
    analysis::RunMatrixStep([&] {
        const ProcessingOptions& o = pass.options;
        const analysis::TableEditOptions edits{o.replaceTopLeftLine, o.topLeftLineText,
                                               o.keepOnlyCompilerItem, o.tableNumberInitialToJ};
        const StandardFrameCells frame(pass.input.standard, pass.input.folder);
        editFlags =
            analysis::EditTableTitleBlock(pass.workspace.page, pass.workspace.scratch,
                                          pass.workspace.matrix, report.corners, edits, &frame);
    });
    // Only a page whose drawing number was rewritten is a finished as-built page.
    if (!editFlags.startsWith(u'1')) return pass.Skip(Because(ReasonCode::NumberNotRewritten));
    if (!pass.options.autoSave) return pass.Skip(Because(ReasonCode::SavingOff));
    const PassReason failed = pass.Save(pass.workspace.page.Raster());
    if (failed.Empty()) {
        pass.Done();
    } else {
        pass.Skip(failed);
    }
}

void MeasureStandardFrame(PassContext& pass) {
    PassReport& report = pass.report;
    const auto& entries = pass.options.standardFrameRegions;
    std::array<QRect, 4> regions{};
    pass.MeasureGrid(nullptr);
    // Every region must be found: a frame measured with a region missing would put pages into
    // a strip or lose their title.
    PassReason failure;
    if (report.grid.Empty()) failure = Because(ReasonCode::StandardFrameWithoutTable);
    const auto regionOf = [&](const QString& entry) {
        const std::optional<analysis::CellRect> cell = pass.LookUp(entry);
        if (!cell && failure.Empty())
            failure = BecauseOfCell(ReasonCode::StandardFrameCellNotFound, CellOfEntry(entry));
        return RegionOfCell(cell.value_or(analysis::CellRect()));
    };
    regions[1] = regionOf(entries[0]);
    // The drawing area: 13 pixels inside the top-left corner, 11 inside the right edge, down to 9
    // above the title cell.
    const Outline frame(report.corners);
    const int titleTop = regions[1].top();
    regions[0] = QRect(frame.topLeft.x() + 13, frame.topLeft.y() + 13,
                       std::abs(frame.topRight.x() - frame.topLeft.x() - 24),
                       std::abs(titleTop - frame.topLeft.y() - 22));
    regions[2] = regionOf(entries[2]);
    regions[3] = regionOf(entries[1]);
    report.Highlight(Highlight::Region0, regions[0]);
    report.Highlight(Highlight::Region1, regions[1]);
    report.Highlight(Highlight::Region2, regions[2]);
    report.Highlight(Highlight::Mark, regions[3]);
    if (!failure.Empty()) {
        report.standardMeasurementFailed = true;
        return pass.Skip(failure);
    }
    report.standardRegions = regions;
    report.outcome = PassOutcome::Measured;
    report.reason = {};
}

void SwapFramePage(PassContext& pass) {
    PassReport& report = pass.report;
    const ProcessingOptions& options = pass.options;
    report.frameIndicator = true;
    if (options.deskewFrame) pass.Straighten();
    if (pass.IsStandardFrame()) return MeasureStandardFrame(pass);

    const Outline frame(report.corners);
    report.Highlight(Highlight::Mark, SpanOf(frame.topLeft, frame.bottomRight));
    report.drawingRegionListEnabled = true;
    pass.MeasureGrid(nullptr);

    const std::optional<analysis::CellRect> title = pass.LookUp(options.drawingFrameRegions[0]);
    const std::optional<analysis::CellRect> number = pass.LookUp(options.drawingFrameRegions[1]);
    const analysis::CellRect titleCell = title.value_or(analysis::CellRect());
    const analysis::CellRect numberCell = number.value_or(analysis::CellRect());
    // How far inside the frame the drawing starts: its left border's thickness, probed 100
    // pixels below the corner.
    int border = kMinBorder;
    analysis::RunMatrixStep([&] {
        int dark = 0;
        for (int x = frame.topLeft.x(); x <= frame.topLeft.x() + kBorderProbeLength; ++x)
            dark += pass.workspace.matrix.At(x, frame.topLeft.y() + kBorderProbeOffset);
        border = std::min(kMinBorder + dark, kMaxBorder);
    });
    analysis::CornerPoints& points = report.corners;
    points[4] = {frame.topLeft.x() + border, frame.topLeft.y() + border};
    points[5] = {frame.topRight.x() - border, titleCell.top - border};
    points[6] = {titleCell.left + 3, titleCell.top + 2};
    points[7] = {titleCell.right - 3, titleCell.bottom - 2};
    points[8] = {numberCell.left + 3, numberCell.top + 2};
    points[9] = {numberCell.right - 3, numberCell.bottom - 2};
    if (report.grid.Empty()) return pass.Skip(Because(ReasonCode::GridNotMeasured));
    if (!title)
        return pass.Skip(
            BecauseOfCell(ReasonCode::CellNotFound, CellOfEntry(options.drawingFrameRegions[0])));
    if (!number)
        return pass.Skip(
            BecauseOfCell(ReasonCode::CellNotFound, CellOfEntry(options.drawingFrameRegions[1])));
    if (points[5].y() >= points[6].y() || points[5].y() >= points[8].y())
        return pass.Skip(Because(ReasonCode::RegionsOutOfOrder));

    // Read before the edits below: they may rewrite the number's initial.
    if (pass.input.readText || pass.input.verifyNumber) {
        reading::TextReader& reader = pass.workspace.Reader();
        const QImage& page = pass.workspace.page.Raster();
        report.number = reader.Read(page, QRect(points[8], points[9]), reading::TextKind::Number);
        if (pass.input.readText)
            report.title = reader.Read(page, QRect(points[6], points[7]), reading::TextKind::Title);
    }

    for (const int first : {4, 6, 8}) {
        analysis::RunMatrixStep([&] {
            const analysis::SourceRegionOptions fit{options.deleteTopRightTable,
                                                    options.frameNumberInitialToJ};
            analysis::FitSourceRegion(pass.workspace.page, pass.workspace.matrix, points, first,
                                      first + 1, fit);
        });
    }
    report.Highlight(Highlight::Region0, SpanOf(points[4], points[5]));
    report.Highlight(Highlight::Region1, SpanOf(points[6], points[7]));
    report.Highlight(Highlight::Region2, SpanOf(points[8], points[9]));

    const StandardFrame& standard = pass.input.standard.frame;
    if (standard.fileName.isEmpty()) return pass.Skip(Because(ReasonCode::StandardFrameMissing));
    if (!standard.measured) {
        return pass.Skip(standard.failure.Empty() ? Because(ReasonCode::StandardFrameNotMeasured)
                                                  : standard.failure);
    }
    if (!options.applyStandardFrame) return pass.Skip(Because(ReasonCode::ApplyStandardFrameOff));
    const PassReason failed = ComposeOnStandardFrame(pass);
    if (!failed.Empty()) return pass.Skip(failed);
    if (pass.input.verifyNumber && !report.output.isEmpty()) CheckWrittenNumber(pass);
    // A composition counts as done with saving off too; it says it was not written.
    pass.Done(pass.options.autoSave ? PassReason() : Because(ReasonCode::SavingOff));
}

}  // namespace

void SwapFrame(PassContext& pass, analysis::DrawingClass drawingClass) {
    pass.report.scroll = PreviewScroll::TitleBlock;
    pass.Progress(PassStage::TitleBlockInView);
    switch (drawingClass) {
        case analysis::DrawingClass::TableClass:
            return SwapTablePage(pass);
        case analysis::DrawingClass::FrameClass:
            return SwapFramePage(pass);
        default:
            // A page that could not be read says so; otherwise nothing was recognised on it.
            return pass.Skip(pass.report.reason.Empty() ? Because(ReasonCode::NotClassified)
                                                        : pass.report.reason);
    }
}

}  // namespace processing
