// Frame detection: the corner searches, the classes of four corners and the rule method.
#include "analysis/FrameDetection.h"
#include "imaging/Canvas.h"

#include "PageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using analysis::CornerPoints;
using analysis::DrawingClass;
using fixtures::DrawFrame;
using fixtures::FillBox;

constexpr int kMargin = 5;
// The expected classes and corners in the table are worked out for this size: H / 50 is 2000 / 50
// = 40 pixels, and a stored bottom of 1820 lies 2000 - 1820 = 180 from the page edge. Another size
// needs new numbers there.
constexpr int kWidth = 3000, kHeight = 2000;

// The frame of the examples: outer corners (100, 100) and (2900, 1900), 4 pixels thick, with two
// rules 20 pixels apart crossing its bottom part from the left edge to the right edge.
struct FramePage {
    // These are the frame's outer pixels. Its corners are expected 2 columns and 1 row further
    // out, so (100, 100) is stored as (98, 99) and (2900, 1900) as (2902, 1901).
    int left = 100;
    int top = 100;
    int right = 2900;
    int bottom = 1900;
    // The rules keep the default page a FrameClass: the same frame without them is expected to be
    // a TableClass.
    bool tableRules = true;
};

void DrawFramePage(imaging::Canvas& canvas, const FramePage& page) {
    DrawFrame(canvas, page.left, page.top, page.right, page.bottom, 4);
    // The rows are fixed and do not follow page.bottom, so the case that raises the bottom to 1819
    // turns the rules off; the one at 1820 would lie below the frame.
    if (page.tableRules) {
        FillBox(canvas, page.left, 1800, page.right, 1801);
        FillBox(canvas, page.left, 1820, page.right, 1821);
    }
}

// In the order top left, bottom right, bottom left, top right: the ends of one diagonal, then of
// the other, not a walk around the page.
struct Points {
    QPoint p0, p1, p2, p3;
};

struct DetectionCase {
    const char* name;
    std::function<void(imaging::Canvas&)> draw;
    DrawingClass expected;
    // Without a value only the class is checked. Points{} is a value, and demands all four corners
    // at (0, 0).
    std::optional<Points> points;
};

const std::vector<DetectionCase>& DetectionCases() {
    static const std::vector<DetectionCase> cases = {
        {"frame with the table under the drawing", [](imaging::Canvas& c) { DrawFramePage(c, {}); },
         DrawingClass::FrameClass, Points{{98, 99}, {2902, 1901}, {98, 1901}, {2902, 99}}},
        {"left edge at 402: 400 pixels from the page edge",
         [](imaging::Canvas& c) { DrawFramePage(c, {.left = 402}); }, DrawingClass::TableClass,
         Points{{400, 99}, {2902, 1901}, {400, 1901}, {2902, 99}}},
        {"left edge at 401", [](imaging::Canvas& c) { DrawFramePage(c, {.left = 401}); },
         DrawingClass::FrameClass, Points{{399, 99}, {2902, 1901}, {399, 1901}, {2902, 99}}},
        {"top edge at 181: stored 180", [](imaging::Canvas& c) { DrawFramePage(c, {.top = 181}); },
         DrawingClass::TableClass, std::nullopt},
        {"bottom edge with 180 rows under it: stored 180 from the page edge",
         [](imaging::Canvas& c) { DrawFramePage(c, {.bottom = 1819, .tableRules = false}); },
         DrawingClass::TableClass, std::nullopt},
        {"left edge leaning by more than H / 50",
         [](imaging::Canvas& c) {
             // The left edge runs from x = 100 at the top to x = 160 at the bottom.
             FillBox(c, 100, 100, 2900, 103);
             FillBox(c, 160, 1897, 2900, 1900);
             FillBox(c, 2897, 100, 2900, 1900);
             for (int y = 100; y <= 1900; ++y) {
                 // Integer division takes x from 100 at the top to 100 + 1800 * 61 / 1801 = 160 at
                 // y = 1900, where the bottom edge starts. The lean of 60 pixels is over the limit
                 // of 40.
                 const int x = 100 + (y - 100) * 61 / 1801;
                 FillBox(c, x, y, x + 3, y);
             }
             // The rules start at 160 and still touch the leaning edge, which covers x = 157 to
             // 160 at row 1800.
             FillBox(c, 160, 1800, 2900, 1801);
             FillBox(c, 160, 1820, 2900, 1821);
         },
         DrawingClass::NotClassified, std::nullopt},
        {"six dark pixels in a row 3 rows above the top",
         [](imaging::Canvas& c) {
             DrawFramePage(c, {});
             // Both ends are drawn, so 1000 to 1005 is six pixels. Rows are counted from the
             // stored top, 99, which puts row 96 three above it.
             FillBox(c, 1000, 96, 1005, 96);
         },
         DrawingClass::TableClass, std::nullopt},
        {"five dark pixels in a row above the top",
         [](imaging::Canvas& c) {
             DrawFramePage(c, {});
             // The blot is 37 rows tall but five pixels wide in each, so the run within a row
             // decides, not the amount of ink.
             FillBox(c, 1000, 60, 1004, 96);
         },
         DrawingClass::FrameClass, std::nullopt},
        {"ink 2 rows above the top is not looked at",
         [](imaging::Canvas& c) {
             DrawFramePage(c, {});
             FillBox(c, 1000, 97, 1010, 97);
         },
         DrawingClass::FrameClass, std::nullopt},
        {"a rule meeting the left edge 30 rows below the top",
         [](imaging::Canvas& c) {
             DrawFramePage(c, {});
             FillBox(c, 100, 129, 400, 129);
         },
         DrawingClass::TableClass, std::nullopt},
        {"a rule meeting the left edge above the upper probe",
         [](imaging::Canvas& c) {
             DrawFramePage(c, {});
             // Row 118 is 19 below the stored top of 99; the same rule at row 129, 30 below it,
             // makes the page a TableClass.
             FillBox(c, 100, 118, 400, 118);
         },
         DrawingClass::FrameClass, std::nullopt},
        {"a rule in the upper part that leaves one probe pixel light",
         [](imaging::Canvas& c) {
             DrawFramePage(c, {});
             // The two pieces leave only x = 151 light, and that is enough for the rule not to
             // count here.
             FillBox(c, 100, 500, 150, 500);
             FillBox(c, 152, 500, 400, 500);
         },
         DrawingClass::FrameClass, std::nullopt},
        {"a rule in the lower part that leaves one probe pixel light",
         [](imaging::Canvas& c) {
             DrawFramePage(c, {.tableRules = false});
             // The same gap at x = 151 is forgiven in the lower part: with no rule at all there,
             // this frame would be a TableClass.
             FillBox(c, 100, 1800, 150, 1800);
             FillBox(c, 152, 1800, 2900, 1800);
         },
         DrawingClass::FrameClass, std::nullopt},
        {"only the frame's bottom edge meets the left edge below",
         [](imaging::Canvas& c) { DrawFramePage(c, {.tableRules = false}); },
         DrawingClass::TableClass, std::nullopt},
        {"top and bottom rules through the middle, no corners",
         [](imaging::Canvas& c) {
             // With no corners to find, the points come from the rules: x from their ends, y from
             // the middle of their three rows, 101 and 1898.
             FillBox(c, 300, 100, 2700, 102);
             FillBox(c, 300, 1897, 2700, 1899);
         },
         DrawingClass::TableClass, Points{{300, 101}, {2700, 1898}, {300, 1898}, {2700, 101}}},
        {"rules across the whole page trace to no end",
         [](imaging::Canvas& c) {
             // No light pixel ends these rules, so x is stored as 0 for the right ends too.
             FillBox(c, 0, 100, kWidth - 1, 102);
             FillBox(c, 0, 1897, kWidth - 1, 1899);
         },
         DrawingClass::TableClass, Points{{0, 101}, {0, 1898}, {0, 1898}, {0, 101}}},
        {"a top rule only", [](imaging::Canvas& c) { FillBox(c, 300, 100, 2700, 102); },
         DrawingClass::TopRuleOnly, Points{{300, 101}, {0, 0}, {0, 0}, {2700, 101}}},
        {"a bottom rule only", [](imaging::Canvas& c) { FillBox(c, 300, 1897, 2700, 1899); },
         DrawingClass::BottomRuleOnly, Points{{0, 0}, {2700, 1898}, {300, 1898}, {0, 0}}},
        {"a top rule on the margin row is not taken",
         [](imaging::Canvas& c) {
             FillBox(c, 300, kMargin, 2700, kMargin + 2);
             FillBox(c, 300, 1897, 2700, 1899);
         },
         DrawingClass::BottomRuleOnly, std::nullopt},
        {"a rule 100 pixels long is no rule",
         [](imaging::Canvas& c) {
             // 1500 to 1599 is 100 pixels and crosses the middle column, so only the length rules
             // it out.
             FillBox(c, 1500, 100, 1599, 102);
             FillBox(c, 1500, 1897, 1599, 1899);
         },
         DrawingClass::NotClassified, std::nullopt},
        {"a page of grey 128",
         [](imaging::Canvas& c) { FillBox(c, 0, 0, kWidth - 1, kHeight - 1, qRgb(128, 128, 128)); },
         DrawingClass::NotClassified, Points{}},
    };
    return cases;
}

TEST(FindFrameCorners, ClassesPagesAndStoresTheirCorners) {
    imaging::Canvas canvas;
    analysis::BinaryMatrix matrix;
    for (const DetectionCase& c : DetectionCases()) {
        SCOPED_TRACE(c.name);
        fixtures::NewPage(canvas, kWidth, kHeight);
        c.draw(canvas);
        // Fresh for each case, so that no corner of the page before can pass for a result; the
        // canvas and matrix are reused on purpose or not, and must be overwritten.
        CornerPoints corners;
        EXPECT_EQ(analysis::FindFrameCorners(canvas, kMargin, matrix, corners), c.expected);
        if (!c.points) continue;
        EXPECT_EQ(corners.topLeft, c.points->p0);
        EXPECT_EQ(corners.bottomRight, c.points->p1);
        EXPECT_EQ(corners.bottomLeft, c.points->p2);
        EXPECT_EQ(corners.topRight, c.points->p3);
    }
}

TEST(FindFrameCorners, TheNearestCornerOfEachTriangleWins) {
    // A second, inner frame never wins. A corner shape (two 51-pixel arms) on a nearer diagonal
    // does; on the same diagonal as the frame's corner it loses to the upper one.
    struct Case {
        QPoint shape;
        QPoint topLeft;
    };
    // Diagonals compare by x + y: 60 + 120 = 180 beats the frame's 100 + 100 = 200, while 90 + 110
    // = 200 ties and loses to the frame's corner at row 100. The inner frame's 300 is further away
    // than both.
    const Case cases[] = {{{60, 120}, {58, 119}}, {{90, 110}, {98, 99}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape.x());
        imaging::Canvas canvas;
        fixtures::NewPage(canvas, kWidth, kHeight);
        DrawFramePage(canvas, {});
        DrawFrame(canvas, 150, 150, 2850, 1850, 4);
        FillBox(canvas, c.shape.x(), c.shape.y(), c.shape.x() + 50, c.shape.y());
        FillBox(canvas, c.shape.x(), c.shape.y(), c.shape.x(), c.shape.y() + 50);
        analysis::BinaryMatrix matrix;
        CornerPoints corners;
        analysis::FindFrameCorners(canvas, kMargin, matrix, corners);
        EXPECT_EQ(corners.topLeft, c.topLeft);
        EXPECT_EQ(corners.bottomRight, QPoint(2902, 1901));
        EXPECT_EQ(corners.bottomLeft, QPoint(98, 1901));
        EXPECT_EQ(corners.topRight, QPoint(2902, 99));
    }
}

TEST(FindFrameCorners, TinyAndEmptyPagesReadOutsideTheMatrix) {
    imaging::Canvas canvas;
    analysis::BinaryMatrix matrix;
    CornerPoints corners;
    fixtures::NewPage(canvas, 150, 80);
    // A page too small for the search ends in an exception, not in NotClassified, so a caller has
    // to handle both.
    EXPECT_THROW(analysis::FindFrameCorners(canvas, kMargin, matrix, corners),
                 analysis::MatrixReadError);
    fixtures::NewPage(canvas, 0, 0);
    EXPECT_THROW(analysis::FindFrameCorners(canvas, kMargin, matrix, corners),
                 analysis::MatrixReadError);
}

}  // namespace
