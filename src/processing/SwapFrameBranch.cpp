// The SwapFrame branch of a pass: a table-class page is edited in place, a frame-class page is
// taken apart into drawing area, title and number and rebuilt on the standard frame, and the
// standard frame itself is measured.
#include "processing/Session.h"

#include "analysis/SourceRegions.h"
#include "analysis/TableTitleBlock.h"
#include "imaging/ImageFile.h"
#include "processing/DrawingFolder.h"
#include "processing/PassStep.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace processing {

namespace {

constexpr int kBorderProbeOffset = 100;  // pixels below the top-left corner the border is probed
constexpr int kBorderProbeLength = 100;  // the probe covers 101 columns from the corner
constexpr int kMinBorder = 3;            // pixels the drawing area starts inside the frame
constexpr int kMaxBorder = 30;

// The rectangle from point a to point b as a highlight shows it.
QRect SpanOf(const QPoint& a, const QPoint& b) {
    return {a.x(), a.y(), std::abs(b.x() - a.x()), std::abs(b.y() - a.y())};
}

}  // namespace

void Session::RunSwapFrame(analysis::DrawingClass drawingClass) {
    view_.ScrollToTitleBlock();
    view_.Yield();
    switch (drawingClass) {
        case analysis::DrawingClass::TableClass:
            SwapTableClass();
            break;
        case analysis::DrawingClass::FrameClass:
            SwapFrameClass();
            break;
        default:
            SkipReport();
            break;
    }
}

void Session::SwapTableClass() {
    view_.SetClassIndicators(false, true);
    if (options_.deskewTable) DeskewStep();
    view_.ShowHighlight(Highlight::Mark, SpanOf(corners_[0], corners_[1]));
    QString editFlags;
    RunPassStep([&] {
        const analysis::TableEditOptions edits{
            options_.replaceTopLeftLine, options_.topLeftLineText, options_.keepOnlyCompilerItem,
            options_.tableNumberInitialToJ};
        const StandardFrameCells frame(standard_, workingFolder_);
        editFlags =
            analysis::EditTableTitleBlock(working_, scratch_, matrix_, corners_, edits, &frame);
    });
    // Only a page whose drawing number was rewritten is a finished as-built page.
    if (editFlags.startsWith(u'1') && options_.autoSave && SaveResult(working_.Raster())) {
        DoneReport();
    } else {
        SkipReport();
    }
}

void Session::SwapFrameClass() {
    view_.SetClassIndicators(true, false);
    if (options_.deskewFrame) DeskewStep();
    if (SelectedIsStandardFrame()) {
        MeasureStandardFrame();
        return;
    }
    view_.ShowHighlight(Highlight::Mark, SpanOf(corners_[0], corners_[1]));
    view_.SetDrawingRegionListEnabled(true);
    BuildGrid(nullptr);

    analysis::CellRect title;
    const bool titleFound = LookupRegionCell(options_.drawingFrameRegions[0], title);
    int border = kMinBorder;
    RunPassStep([&] {
        const QPoint topLeft = corners_[0];
        int dark = 0;
        for (int x = topLeft.x(); x <= topLeft.x() + kBorderProbeLength; ++x)
            dark += matrix_.At(x, topLeft.y() + kBorderProbeOffset);
        border = std::min(kMinBorder + dark, kMaxBorder);
    });
    const QPoint topLeft = corners_[0], topRight = corners_[3];
    corners_[4] = {topLeft.x() + border, topLeft.y() + border};
    corners_[5] = {topRight.x() - border, title.top - border};
    corners_[6] = {title.left + 3, title.top + 2};
    corners_[7] = {title.right - 3, title.bottom - 2};
    analysis::CellRect number;
    const bool numberFound = LookupRegionCell(options_.drawingFrameRegions[1], number);
    corners_[8] = {number.left + 3, number.top + 2};
    corners_[9] = {number.right - 3, number.bottom - 2};
    if (!titleFound || !numberFound || corners_[5].y() >= corners_[6].y() ||
        corners_[5].y() >= corners_[8].y()) {
        return;
    }

    for (const int first : {4, 6, 8}) {
        RunPassStep([&] {
            const analysis::SourceRegionOptions fit{options_.deleteTopRightTable,
                                                    options_.frameNumberInitialToJ};
            analysis::FitSourceRegion(working_, matrix_, corners_, first, first + 1, fit);
        });
    }
    view_.ShowHighlight(Highlight::Region0, SpanOf(corners_[4], corners_[5]));
    view_.ShowHighlight(Highlight::Region1, SpanOf(corners_[6], corners_[7]));
    view_.ShowHighlight(Highlight::Region2, SpanOf(corners_[8], corners_[9]));

    if (!standard_.fileName.isEmpty() && standard_.measured && options_.applyStandardFrame) {
        if (ComposeStandardFrame()) {
            DoneReport();
        } else {
            SkipReport();
        }
    }
}

void Session::MeasureStandardFrame() {
    standard_.regions = {};
    BuildGrid(nullptr);
    analysis::CellRect cell;
    LookupRegionCell(options_.standardFrameRegions[0], cell);
    standard_.regions[1] = RegionOfCell(cell);
    // The drawing area: 13 pixels inside the top-left corner, 11 inside the right edge, down to 9
    // above the title cell.
    const QPoint topLeft = corners_[0], topRight = corners_[3];
    standard_.regions[0] =
        QRect(topLeft.x() + 13, topLeft.y() + 13, std::abs(topRight.x() - topLeft.x() - 24),
              std::abs(cell.top - topLeft.y() - 22));
    LookupRegionCell(options_.standardFrameRegions[2], cell);
    standard_.regions[2] = RegionOfCell(cell);
    LookupRegionCell(options_.standardFrameRegions[1], cell);
    standard_.regions[3] = RegionOfCell(cell);
    view_.ShowHighlight(Highlight::Region0, standard_.regions[0]);
    view_.ShowHighlight(Highlight::Region1, standard_.regions[1]);
    view_.ShowHighlight(Highlight::Region2, standard_.regions[2]);
    view_.ShowHighlight(Highlight::Mark, standard_.regions[3]);
    standard_.measured = true;
}

bool Session::ComposeStandardFrame() {
    // The standard frame is read afresh for every page: the user may replace it between passes.
    const QString path = SourcePath(workingFolder_, standard_.fileName);
    if (!QFileInfo(path).isFile() || !imaging::LoadImageFile(scratch_, path)) return false;
    view_.ShowComposition();
    const QImage& page = working_.Raster();
    for (int i = 0; i < 3; ++i) {
        const QPoint a = corners_[4 + 2 * i], b = corners_[5 + 2 * i];
        const QSize size(b.x() - a.x() + 1, b.y() - a.y() + 1);
        const QRect to = PasteRectangle(size, standard_.regions[i]);
        if (!to.isEmpty()) {
            scratch_.PaintPicture(page, to.x(), to.y(), to.width(), to.height(), a.x(), a.y(),
                                  size.width(), size.height());
        }
        scratch_.Refresh();
    }
    return !options_.autoSave || SaveResult(scratch_.Raster());
}

}  // namespace processing
