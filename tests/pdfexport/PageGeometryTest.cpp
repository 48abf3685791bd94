// Page canvas sizes, the zoom limits, fitting and centring of the export window.
#include "pdfexport/PageGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace pdfexport;

TEST(PdfPageGeometry, CanvasIsWholePointsTimesPixelsPerPoint) {
    struct Case {
        QSizeF points;
        int zoom;
        QSize canvas;
    };
    const Case cases[] = {
        {{595.276, 841.89}, 100, {1653, 2339}},  // A4: 595 x 2.778 = 1652.91, 842 x 2.778 = 2339.08
        {{595, 842}, 150, {2479, 3509}},         // 2479.37, 3508.61
        {{595, 842}, 25, {413, 585}},            // 413.23, 584.77
        {{1190.55, 841.89}, 100, {3309, 2339}},  // A3 landscape
        {{100, 100}, 90, {250, 250}},            // 250.02
        {{0, 842}, 100, {}},
        {{595, 842}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageCanvasSize(c.points, c.zoom), c.canvas) << c.points.width() << " " << c.zoom;
    EXPECT_DOUBLE_EQ(PixelsPerPoint(100), 2.778);
}

TEST(PdfPageGeometry, ZoomIsLoweredUntilTheCanvasCanBeRendered) {
    const QSizeF pages[] = {
        {595, 842},      // A4 fits up to the top of the zoom bar
        {2384, 3370},    // A0: the pixel bound stops it near 155
        {14400, 200},    // a long strip: its width stops it
        {14400, 14400},  // the largest page a PDF allows
    };
    for (const QSizeF& page : pages) {
        const int zoom = RenderableZoom(page, kMaxZoom);
        ASSERT_GT(zoom, 0) << page.width();
        const QSize canvas = PageCanvasSize(page, zoom);
        EXPECT_TRUE(IsRenderableCanvas(canvas)) << page.width();
        EXPECT_LE(canvas.width(), kMaxCanvasSide);
        EXPECT_LE(canvas.height(), kMaxCanvasSide);
        if (zoom < kMaxZoom) {
            EXPECT_FALSE(IsRenderableCanvas(PageCanvasSize(page, zoom + 1))) << page.width();
        }
    }
    EXPECT_EQ(RenderableZoom({595, 842}, kMaxZoom), kMaxZoom);
    EXPECT_EQ(RenderableZoom({2384, 3370}, 100), 100);
    EXPECT_EQ(RenderableZoom({0, 0}, 100), 0);
    EXPECT_FALSE(IsRenderableCanvas({32768, 10}));
}

TEST(PdfPageGeometry, FitZoomUsesThePageSizeAtZoom100AndStaysOnTheBar) {
    struct Case {
        int canvasSide, zoom, visible, fit;
    };
    const Case cases[] = {
        {1653, 100, 976, 59},   // 976 / 1653 x 100 = 59.04
        {2480, 150, 976, 59},   // the same page shown at 150: e = 2480 / 1.5 = 1653
        {2339, 100, 599, 26},   // fit height: 25.6
        {1653, 100, 200, 25},   // 12.1 is clamped to the bar's minimum
        {100, 100, 1000, 600},  // 1000 is clamped to the bar's maximum
        {0, 100, 976, 0},       // no page shown: no fit
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitZoom(c.canvasSide, c.zoom, c.visible), c.fit) << c.canvasSide << " " << c.zoom;
}

TEST(PdfPageGeometry, CentringAndTheBarsMiddleAgree) {
    struct Case {
        QSize canvas, visible;
        PagePlacement placement;
    };
    const Case cases[] = {
        // smaller than the visible area: negative maximums whose middle is the centred position
        {{600, 400}, {1000, 800}, {200, 200, -400, -200, -400, -200}},
        {{675, 400}, {1000, 800}, {162, 200, -325, -162, -400, -200}},  // 162.5 -> 162
        {{673, 400}, {1000, 800}, {164, 200, -327, -164, -400, -200}},  // 163.5 -> 164
        // larger: the bars scroll the page, the middle shows its centre
        {{3309, 2339}, {1160, 636}, {-1074, -852, 2149, 1074, 1703, 852}},  // 1074.5 -> 1074
    };
    for (const Case& c : cases) {
        const PagePlacement p = CentrePage(c.canvas, c.visible);
        EXPECT_EQ(p.left, c.placement.left) << c.canvas.width();
        EXPECT_EQ(p.top, c.placement.top);
        EXPECT_EQ(p.horizontalMaximum, c.placement.horizontalMaximum);
        EXPECT_EQ(p.horizontalValue, c.placement.horizontalValue);
        EXPECT_EQ(p.verticalMaximum, c.placement.verticalMaximum);
        EXPECT_EQ(p.verticalValue, c.placement.verticalValue);
        EXPECT_EQ(p.left, -p.horizontalValue);
        EXPECT_EQ(p.top, -p.verticalValue);
    }
}

}  // namespace
