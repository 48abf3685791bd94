// Fitting the source regions of a frame-class page: the top-right table erase, the fit to ink and
// the drawing-number initial.
#include "analysis/SourceRegions.h"
#include "imaging/Canvas.h"
#include "imaging/Rounding.h"

#include "PageFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using analysis::CornerPoints;
using analysis::SourceRegion;
using analysis::SourceRegionOptions;
using fixtures::FillBox;

constexpr QRgb kWhite = 0xFFFFFFFFu;

// The frame of a 3000 x 2000 page (outer corners (100, 100), (2900, 1900)), as detected.
CornerPoints FrameCorners() {
    CornerPoints corners;
    corners.topLeft = QPoint(98, 99);
    corners.bottomRight = QPoint(2902, 1901);
    corners.bottomLeft = QPoint(98, 1901);
    corners.topRight = QPoint(2902, 99);
    return corners;
}

class SourceRegionPage : public ::testing::Test {
  protected:
    void SetUp() override {
        fixtures::NewPage(canvas, 3000, 2000);
        canvas.SetFontName(QStringLiteral("Times New Roman"));
        fixtures::DrawFrame(canvas, 100, 100, 2900, 1900, 4);
    }

    // The small table in the frame's top-right corner: a left border 2 pixels wide at x = 2500
    // from the frame's top edge down to `bottom`, a bottom rule, and an entry inside.
    void TopRightTable(int bottom) {
        FillBox(canvas, 2500, 100, 2501, bottom);
        FillBox(canvas, 2500, 190, 2900, 191);
        FillBox(canvas, 2600, 150, 2700, 170);
    }

    // "S-12" as blocks: S at 1010-1029, a hyphen at 1036-1045, 1 at 1052-1057, 2 at 1064-1083,
    // rows 1510-1539, inside the number cell (1000, 1500)-(1100, 1560).
    void NumberS12() {
        FillBox(canvas, 1010, 1510, 1029, 1539);
        FillBox(canvas, 1036, 1522, 1045, 1526);
        FillBox(canvas, 1052, 1510, 1057, 1539);
        FillBox(canvas, 1064, 1510, 1083, 1539);
    }

    // The region from p to q, fitted on the frame of FrameCorners().
    QRect Fit(SourceRegion which, QPoint p, QPoint q, const SourceRegionOptions& options) {
        analysis::BuildBinaryMatrix(canvas, matrix);
        QRect region(p, q);
        analysis::FitSourceRegion(canvas, matrix, FrameCorners(), which, region, options);
        return region;
    }

    bool IsWhite(int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(canvas.Raster().constScanLine(y));
            for (int x = x1; x <= x2; ++x)
                if (row[x] != kWhite) return false;
        }
        return true;
    }

    imaging::Canvas canvas;
    analysis::BinaryMatrix matrix;
};

TEST_F(SourceRegionPage, ErasesTheTopRightTableFromCanvasAndMatrixBeforeFitting) {
    struct Case {
        const char* name;
        SourceRegion which;
        bool option;
        int borderBottom;  // 0: no table
        int erasedBottom;  // 0: nothing erased
        QPoint p, q;       // the fitted drawing area
    };
    // The drawing body holds a block at (500, 500)-(600, 600).
    const Case cases[] = {
        {"a border ending at 200", SourceRegion::DrawingArea, true, 200, 205, {499, 499},
         {601, 601}},
        // Erased down to TR.y + 156; the border below stays and counts as ink.
        {"a border past TR.y + 150", SourceRegion::DrawingArea, true, 300, 99 + 156, {499, 255},
         {2502, 601}},
        {"option off", SourceRegion::DrawingArea, false, 200, 0, {499, 109}, {2891, 601}},
        {"no table", SourceRegion::DrawingArea, true, 0, 0, {499, 499}, {601, 601}},
        {"the title region ignores the option", SourceRegion::Title, true, 200, 0, {499, 109},
         {2891, 601}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        FillBox(canvas, 500, 500, 600, 600);
        if (c.borderBottom > 0) TopRightTable(c.borderBottom);
        const QImage before = canvas.Image();
        const QRect fitted =
            Fit(c.which, {110, 110}, {2890, 1790}, {.deleteTopRightTable = c.option});
        EXPECT_EQ(fitted, QRect(c.p, c.q));
        if (c.erasedBottom == 0) {
            EXPECT_EQ(canvas.Image(), before);
            continue;
        }
        // The box runs from 5 left of the border and 8 under the frame's top to 8 left of its
        // right edge and 5 under the border's last row.
        EXPECT_TRUE(IsWhite(2495, 107, 2894, c.erasedBottom));
        EXPECT_EQ(analysis::CountDarkInRow(matrix, 150, 2495, 2894), 0);
        EXPECT_EQ(analysis::CountDarkInColumn(matrix, 2500, 107, c.erasedBottom), 0);
        EXPECT_EQ(canvas.Image().pixel(2494, 150), before.pixel(2494, 150));
        EXPECT_EQ(canvas.Image().pixel(2500, c.erasedBottom + 1),
                  before.pixel(2500, c.erasedBottom + 1));
        EXPECT_EQ(canvas.Image().pixel(2895, 150), before.pixel(2895, 150));
        // The ends of the table's rules between the box and the frame's rules go too (no specks
        // along the frame), the frame's rules stay whole.
        EXPECT_TRUE(IsWhite(2500, 104, 2501, 106));
        EXPECT_TRUE(IsWhite(2895, 190, 2896, 191));
        EXPECT_FALSE(IsWhite(2500, 100, 2500, 100));
        EXPECT_FALSE(IsWhite(2500, 103, 2500, 103));
        EXPECT_FALSE(IsWhite(2897, 190, 2897, 190));
        EXPECT_FALSE(IsWhite(2897, 150, 2897, 150));
    }
}

TEST_F(SourceRegionPage, ATableScanLeftOfThePageThrowsBeforeAnyChange) {
    TopRightTable(200);
    CornerPoints corners = FrameCorners();
    corners.topRight = QPoint(599, 99);
    QRect region(QPoint(110, 110), QPoint(590, 1790));
    analysis::BuildBinaryMatrix(canvas, matrix);
    const QImage before = canvas.Image();
    const QRect original = region;
    EXPECT_THROW(analysis::FitSourceRegion(canvas, matrix, corners, SourceRegion::DrawingArea,
                                           region, {}),
                 analysis::MatrixReadError);
    EXPECT_EQ(region, original);
    EXPECT_EQ(canvas.Image(), before);
}

TEST_F(SourceRegionPage, FitsACellToItsInkWithOneLightPixelAround) {
    struct Case {
        const char* name;
        QRect ink;  // empty: none
        QPoint p, q;
    };
    const Case cases[] = {
        {"text from the cell's third row",
         QRect(QPoint(1100, 1502), QPoint(1200, 1520)),
         {1099, 1501},
         {1201, 1521}},
        {"ink filling the cell",
         QRect(QPoint(1000, 1500), QPoint(1400, 1560)),
         {999, 1499},
         {1401, 1561}},
        {"an empty cell keeps its points", QRect(), {1000, 1500}, {1400, 1560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.ink.isNull())
            FillBox(canvas, c.ink.left(), c.ink.top(), c.ink.right(), c.ink.bottom());
        EXPECT_EQ(Fit(SourceRegion::Title, {1000, 1500}, {1400, 1560}, {}), QRect(c.p, c.q));
    }
}

TEST_F(SourceRegionPage, ReplacesTheNumberInitialWithJ) {
    NumberS12();
    const QImage before = canvas.Image();
    const QRect fitted = Fit(SourceRegion::Number, {1000, 1500}, {1100, 1560}, {});

    // Fitted to (1009, 1509)-(1084, 1540); the S and the gap after it (1009 to 1035) go white
    // and a "J" is printed at the size the canvas applies to the cell's height in points.
    imaging::Canvas reference;
    reference.SetFontSize(1540 - 1509);
    const double s = reference.FontSize();
    EXPECT_EQ(fitted.topLeft(), QPoint(imaging::RoundToInt(1009 - s * 0.25), 1509));
    EXPECT_EQ(fitted.bottomRight(), QPoint(1084, 1540));
    EXPECT_EQ(canvas.FontSize(), s);
    const QImage after = canvas.Image();
    EXPECT_EQ(after.copy(1036, 1500, 100, 100), before.copy(1036, 1500, 100, 100));
    int dark = 0;
    for (int y = 1509; y <= 1540; ++y)
        for (int x = 1009; x <= 1035; ++x)
            dark += qGray(after.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);        // the J
    EXPECT_LT(dark, 20 * 30);  // less than the S was
}

TEST_F(SourceRegionPage, LeavesNumbersWithoutASecondGroupOrOptionAlone) {
    enum class Ink { S12, SingleCharacter, None };
    struct Case {
        const char* name;
        SourceRegion which;
        bool option;
        Ink ink;
    };
    const Case cases[] = {
        {"option off", SourceRegion::Number, false, Ink::S12},
        {"the title region ignores the option", SourceRegion::Title, true, Ink::S12},
        {"a single character", SourceRegion::Number, true, Ink::SingleCharacter},
        {"an empty cell", SourceRegion::Number, true, Ink::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.ink == Ink::S12) NumberS12();
        if (c.ink == Ink::SingleCharacter) FillBox(canvas, 1010, 1510, 1029, 1539);
        const QImage before = canvas.Image();
        const QRect fitted =
            Fit(c.which, {1000, 1500}, {1100, 1560}, {.frameNumberInitialToJ = c.option});
        EXPECT_EQ(canvas.Image(), before);
        if (c.ink == Ink::None) EXPECT_EQ(fitted, QRect(QPoint(1000, 1500), QPoint(1100, 1560)));
    }
}

}  // namespace

// The fit walks the columns along the rows for speed; it must find what counting each column in
// turn finds, and throw where that would, also for rectangles reaching past the page. Where it
// throws, the edges fitted before stay fitted, as the pass goes on with them.
TEST(SourceRegionFit, FindsWhatWalkingTheColumnsFinds) {
    const auto reference = [](const analysis::BinaryMatrix& m, QPoint& p, QPoint& q) {
        for (int y = p.y(); y <= q.y(); ++y) {
            if (analysis::CountDarkInRow(m, y, p.x(), q.x()) > 0) {
                p.setY(y - 1);
                break;
            }
        }
        for (int y = q.y(); y >= p.y(); --y) {
            if (analysis::CountDarkInRow(m, y, p.x(), q.x()) > 0) {
                q.setY(y + 1);
                break;
            }
        }
        for (int x = p.x(); x <= q.x(); ++x) {
            if (analysis::CountDarkInColumn(m, x, p.y(), q.y()) > 0) {
                p.setX(x - 1);
                break;
            }
        }
        for (int x = q.x(); x >= p.x(); --x) {
            if (analysis::CountDarkInColumn(m, x, p.y(), q.y()) > 0) {
                q.setX(x + 1);
                break;
            }
        }
    };
    std::mt19937 random(7);
    const auto draw = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    imaging::Canvas canvas;
    int throws = 0, fitted = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        analysis::BinaryMatrix m;
        const int w = draw(1, 24), h = draw(1, 24);
        m.Reset(w, h);
        for (int dots = draw(0, 6); dots > 0; --dots)
            m.Set(draw(0, w - 1), draw(0, h - 1), 1);
        QPoint p(draw(-3, w + 2), draw(-3, h + 2)), q(draw(-3, w + 2), draw(-3, h + 2));
        QRect found(p, q);
        bool expectedThrow = false, foundThrow = false;
        try {
            reference(m, p, q);
        } catch (const analysis::MatrixReadError&) {
            expectedThrow = true;
        }
        try {
            analysis::FitSourceRegion(canvas, m, CornerPoints(), SourceRegion::Title, found, {});
        } catch (const analysis::MatrixReadError&) {
            foundThrow = true;
        }
        ASSERT_EQ(foundThrow, expectedThrow) << "trial " << trial;
        ASSERT_EQ(found.topLeft(), p) << "trial " << trial;
        ASSERT_EQ(found.bottomRight(), q) << "trial " << trial;
        if (expectedThrow) {
            ++throws;
            continue;
        }
        fitted += p != QPoint() ? 1 : 0;
    }
    EXPECT_GT(throws, 100);  // both kinds of rectangle came up often
    EXPECT_GT(fitted, 100);
}
