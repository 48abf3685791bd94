// Turning a page: angle normalisation, geometry, and the pixels that land.
#include "imaging/Canvas.h"
#include "imaging/Rotation.h"

#include "support/TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using imaging::Canvas;

// Opaque white as 0xAARRGGBB; comparisons with pixel() cover the alpha byte too.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// A page whose every pixel has its own colour, so that any misplaced pixel shows.
void FillDistinct(Canvas& canvas, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    // Red holds x and green holds y, so colours are distinct only up to 256 x 256; beyond that all
    // three channels repeat.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * 7 + y) & 0xFF));
    canvas.SetPicture(image);
}

TEST(Rotation, AnglesAreBroughtIntoOneTurn) {
    struct Case {
        double in, out;
    };
    // The result lies in [0, 360): 360 itself becomes 0, and -725 takes three turns, -725 + 1080 =
    // 355.
    const Case cases[] = {{0, 0},    {360, 0},    {-2, 358}, {362.5, 2.5},  {720, 0},
                          {-360, 0}, {-725, 355}, {90, 90},  {359.5, 359.5}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(imaging::NormalizeAngle(c.in), c.out) << c.in;
}

TEST(Rotation, AngleZeroCopiesOntoOneMoreColumnAndRowOfWhite) {
    Canvas source, destination;
    FillDistinct(source, 37, 23);
    // A size that fits neither page, so the 38 x 24 below shows that RotateCanvas resizes its
    // destination.
    destination.SetSize(5, 5);
    imaging::RotateCanvas(source, 0, destination);
    ASSERT_EQ(destination.Width(), 38);
    ASSERT_EQ(destination.Height(), 24);
    EXPECT_EQ(
        testsupport::DifferingPixels(destination.Raster().copy(0, 0, 37, 23), source.Raster()), 0);
    for (int y = 0; y < 24; ++y)
        EXPECT_EQ(destination.Raster().pixel(37, y), kWhite);
    for (int x = 0; x < 38; ++x)
        EXPECT_EQ(destination.Raster().pixel(x, 23), kWhite);
}

TEST(Rotation, QuarterTurnIsClockwise) {
    Canvas source, destination;
    const int w = 30, h = 20;
    FillDistinct(source, w, h);
    imaging::RotateCanvas(source, 90, destination);
    ASSERT_EQ(destination.Width(), h + 1);
    ASSERT_EQ(destination.Height(), w + 1);
    // Clockwise: source (x, y) lands at (h - 1 - y, x); the top edge becomes the right edge.
    int wrong = 0;
    // With h = 20, source (0, 0) lands at (19, 0) and (29, 0) at (19, 29). Mismatches are counted
    // so that a bad turn gives one failure, not hundreds.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            wrong += destination.Raster().pixel(h - 1 - y, x) != source.Raster().pixel(x, y);
    EXPECT_EQ(wrong, 0);
    // Column h is the extra one; y runs up to w inclusive because the canvas is w + 1 rows high.
    for (int y = 0; y <= w; ++y)
        EXPECT_EQ(destination.Raster().pixel(h, y), kWhite);
}

TEST(Rotation, EquivalentAnglesGiveTheSameImage) {
    Canvas source;
    FillDistinct(source, 120, 80);
    const auto turned = [&](double angle) {
        Canvas destination;
        imaging::RotateCanvas(source, angle, destination);
        return destination.Image();
    };
    EXPECT_EQ(testsupport::DifferingPixels(turned(-2), turned(358)), 0);
    EXPECT_EQ(testsupport::DifferingPixels(turned(360), turned(0)), 0);
    EXPECT_EQ(testsupport::DifferingPixels(turned(362.5), turned(2.5)), 0);
    // Four quarter turns give the original back (on its one-pixel-larger canvases).
    Canvas a, b;
    a.SetPicture(source.Image());
    // Each turn adds a white column and row, so they are cropped before the next: 120 x 80 gives
    // 81 x 121, cut to 80 x 120. Uncropped, four turns would end at 124 x 84.
    for (int i = 0; i < 4; ++i) {
        imaging::RotateCanvas(a, 90, b);
        a.SetPicture(b.Raster().copy(0, 0, b.Width() - 1, b.Height() - 1));
    }
    EXPECT_EQ(testsupport::DifferingPixels(a.Raster(), source.Raster()), 0);
}

TEST(Rotation, TwoDegreesOnAThousandByEightHundredPage) {
    const imaging::RotationGeometry g = imaging::ComputeRotation(1000, 800, 2);
    // Radians in one degree, so 2 * rad is the angle tested.
    const double rad = 3.14159265358979 / 180;
    // About 1028.3 by 835.4 before they become whole pixels.
    EXPECT_EQ(g.size.width(), std::lround(1000 * std::cos(2 * rad) + 800 * std::sin(2 * rad) + 1));
    EXPECT_EQ(g.size.height(), std::lround(1000 * std::sin(2 * rad) + 800 * std::cos(2 * rad) + 1));
    EXPECT_EQ(g.size, QSize(1028, 835));
    // Corners are where the source's upper-left, upper-right and lower-left land, rounded to whole
    // pixels; here x is 800 sin 2 = 27.92, so 28.
    EXPECT_EQ(g.corners[0], QPoint(28, 0));
    EXPECT_EQ(g.corners[1], QPoint(1027, 35));  // 1000 cos 2 + 28, 1000 sin 2
    EXPECT_EQ(g.corners[2], QPoint(0, 800));    // 28 - 800 sin 2, 800 cos 2 (799.51)

    Canvas source, destination;
    source.SetSize(1000, 800);
    source.MutableRaster().fill(0xFF000000u);
    imaging::RotateCanvas(source, 2, destination);
    EXPECT_EQ(destination.Raster().size(), QSize(1028, 835));
    // The source's upper-left corner lands at (28, 0); the page corners outside stay white.
    EXPECT_EQ(destination.Raster().pixel(28, 1), 0xFF000000u);
    EXPECT_EQ(destination.Raster().pixel(0, 0), kWhite);
    EXPECT_EQ(destination.Raster().pixel(1027, 834), kWhite);
    EXPECT_EQ(destination.Raster().pixel(514, 417), 0xFF000000u);
}

TEST(Rotation, EveryPixelComesFromTheSourcePixelUnderItsCentre) {
    Canvas source;
    const int w = 211, h = 157;
    FillDistinct(source, w, h);
    for (const double angle : {1.3, -2.7, 4.99, 0.1, 30.0, 200.0}) {
        Canvas destination;
        imaging::RotateCanvas(source, angle, destination);
        // Takes the same raw angle as RotateCanvas, so the two must agree on -2.7 and 200 as well.
        const imaging::RotationGeometry g = imaging::ComputeRotation(w, h, angle);
        ASSERT_EQ(destination.Raster().size(), g.size);
        // Invert the parallelogram mapping independently, in double precision.
        const QPoint p0 = g.corners[0], p1 = g.corners[1], p2 = g.corners[2];
        // (a, c) is the destination step for one source column and (b, d) for one source row. They
        // come from the rounded corners, not from sine and cosine, because rounding shears the
        // page slightly: the 2 degree page above has a = 0.999, b = -0.035, c = 0.035, d = 1.
        const double a = double(p1.x() - p0.x()) / w, b = double(p2.x() - p0.x()) / h;
        const double c = double(p1.y() - p0.y()) / w, d = double(p2.y() - p0.y()) / h;
        const double det = a * d - b * c;
        int wrong = 0, checked = 0;
        for (int y = 0; y < g.size.height(); ++y) {
            for (int x = 0; x < g.size.width(); ++x) {
                const double X = x + 0.5 - p0.x(), Y = y + 0.5 - p0.y();
                // Solves X = a*u + b*v, Y = c*u + d*v. With the 2 degree figures, pixel (28, 1)
                // has X = 0.5, Y = 1.5, giving u = 0.55, v = 1.48: source pixel (0, 1).
                const double u = (d * X - b * Y) / det, v = (-c * X + a * Y) / det;
                // Skip centres that lie on a source pixel's edge: either neighbour is right.
                if (std::fabs(u - std::round(u)) < 1e-6 || std::fabs(v - std::round(v)) < 1e-6)
                    continue;
                // Tested before the casts, since int() truncates towards zero and would turn u =
                // -0.3 into column 0.
                const bool inside = u >= 0 && v >= 0 && u < w && v < h;
                const QRgb expected = inside ? source.Raster().pixel(int(u), int(v)) : kWhite;
                wrong += destination.Raster().pixel(x, y) != expected;
                ++checked;
            }
        }
        // Guards the skip above: if it dropped most pixels, zero wrong would prove little.
        EXPECT_GT(checked, g.size.width() * g.size.height() * 9 / 10) << angle;
        EXPECT_EQ(wrong, 0) << angle;
    }
}

TEST(Rotation, SourceIsLeftUnchangedAndEmptySourceGivesWhite) {
    Canvas source, destination;
    FillDistinct(source, 64, 48);
    // copy() is deep, so a write to the source's pixels could not change this reference too.
    const QImage before = source.Raster().copy();
    imaging::RotateCanvas(source, 1.5, destination);
    EXPECT_EQ(testsupport::DifferingPixels(source.Raster(), before), 0);

    Canvas empty;
    // The destination still holds the previous page, so it must shrink and be cleared; a 0 x 0
    // source leaves only the added pixel each way.
    imaging::RotateCanvas(empty, 3, destination);
    EXPECT_EQ(destination.Width(), 1);
    EXPECT_EQ(destination.Height(), 1);
    EXPECT_EQ(destination.Raster().pixel(0, 0), kWhite);
}

}  // namespace
