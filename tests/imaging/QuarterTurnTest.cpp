// Turning a page by whole quarter turns: every pixel lands where a clockwise turn takes it, the
// sides exchange, four quarter turns (or a negative count) come back to the page, and the canvas
// version turns the working page in place.
#include "imaging/Canvas.h"
#include "imaging/QuarterTurn.h"

#include <gtest/gtest.h>

namespace {

// A 5 x 3 page whose every pixel is distinct.
QImage NumberedPage() {
    QImage page(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(10 * x, 10 * y, 7));
    }
    return page;
}

TEST(QuarterTurn, EveryPixelLandsWhereAClockwiseTurnTakesIt) {
    const QImage page = NumberedPage();
    const int w = page.width(), h = page.height();
    struct Case {
        int turns;
        QSize size;
        // Where (x, y) of the page lands.
        QPoint (*to)(int x, int y, int w, int h);
    };
    const Case cases[] = {
        {1, {h, w}, [](int x, int y, int, int h) { return QPoint(h - 1 - y, x); }},
        {2, {w, h}, [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }},
        {3, {h, w}, [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); }},
        {-1, {h, w}, [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); }},
        {0, {w, h}, [](int x, int y, int, int) { return QPoint(x, y); }},
        {4, {w, h}, [](int x, int y, int, int) { return QPoint(x, y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        const QImage turned = imaging::TurnedByQuarters(page, c.turns);
        ASSERT_EQ(turned.size(), c.size);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(turned.pixel(c.to(x, y, w, h)), page.pixel(x, y));
        }
    }
}

TEST(QuarterTurn, TheCanvasTurnsInPlaceAndComesBackAfterFourTurns) {
    const QImage page = NumberedPage();
    imaging::Canvas canvas, scratch;
    canvas.CopyPixelsFrom(page);
    ASSERT_TRUE(imaging::TurnCanvasByQuarters(canvas, 1, scratch));
    EXPECT_EQ(canvas.Raster(), imaging::TurnedByQuarters(page, 1));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(imaging::TurnCanvasByQuarters(canvas, 1, scratch));
    EXPECT_EQ(canvas.Raster(), page);
    ASSERT_TRUE(imaging::TurnCanvasByQuarters(canvas, 2, scratch));
    EXPECT_EQ(canvas.Raster(), imaging::TurnedByQuarters(page, 2));
}

}  // namespace
