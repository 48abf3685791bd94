// The cell grid of the table under a frame, and the title block it becomes.
#include "analysis/CellGrid.h"
#include "analysis/PageLayout.h"
#include "imaging/Canvas.h"

#include "PageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using analysis::Cell;
using analysis::CellGrid;
using analysis::CornerPoints;
using fixtures::FillBox;

// A frame 4 pixels thick with outer edges at x 100 and 2300, y 100 and 1100, corners stored as
// detection stores them. The table under it: rule A (rows 950 to 952) and rule B (1020, 1021)
// from edge to edge, and the frame's bottom edge (1097 to 1100). So band 0 runs from 955 to
// 1018 and band 1 from 1024 to 1095; a cell starts 3 pixels right of a rule and ends 2 pixels
// left of the next.
constexpr int kFrameLeft = 100, kFrameRight = 2300, kFrameBottom = 1100;
constexpr int kBand0Top = 955, kBand0Bottom = 1018, kBand1Top = 1024, kBand1Bottom = 1095;
constexpr int kFirstLeft = kFrameLeft + 3 + 3, kLastRight = kFrameRight - 3 - 2;

CornerPoints FrameCorners() {
    CornerPoints corners;
    corners.topLeft = QPoint(kFrameLeft - 2, 99);
    corners.bottomRight = QPoint(kFrameRight + 2, kFrameBottom + 1);
    corners.bottomLeft = QPoint(kFrameLeft - 2, kFrameBottom + 1);
    corners.topRight = QPoint(kFrameRight + 2, 99);
    return corners;
}

class CellGridPage : public ::testing::Test {
  protected:
    void SetUp() override {
        fixtures::NewPage(canvas, 2400, 1200);
        fixtures::DrawFrame(canvas, kFrameLeft, 100, kFrameRight, kFrameBottom, 4);
    }
    void RuleA() { FillBox(canvas, kFrameLeft, 950, kFrameRight, 952); }
    void RuleB(int from = kFrameLeft) { FillBox(canvas, from, 1020, kFrameRight, 1021); }
    // A divider 2 pixels wide at x, x + 1.
    void Divider(int x, int top, int bottom) { FillBox(canvas, x, top, x + 1, bottom); }
    void DividerThroughBothBands(int x) { Divider(x, 953, 1096); }

    // The two-row table whose first cell spans both rows: rule B starts at the first divider.
    void MergedTable() {
        RuleA();
        RuleB(800);
        DividerThroughBothBands(800);
        DividerThroughBothBands(1500);
    }

    const CellGrid& Build(const CornerPoints& corners = FrameCorners(),
                          imaging::Canvas* outline = nullptr) {
        analysis::BuildBinaryMatrix(canvas, matrix);
        analysis::BuildCellGrid(matrix, corners, grid, outline);
        return grid;
    }

    imaging::Canvas canvas;
    analysis::BinaryMatrix matrix;
    CellGrid grid;
};

void ExpectCell(const Cell& cell, int left, int top, int right, int bottom) {
    EXPECT_EQ(cell.left, left);
    EXPECT_EQ(cell.top, top);
    EXPECT_EQ(cell.right, right);
    EXPECT_EQ(cell.bottom, bottom);
}

int RedPixels(const imaging::Canvas& canvas) {
    int count = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.Raster().constScanLine(y));
        for (int x = 0; x < canvas.Width(); ++x)
            count += row[x] == 0xFFFF0000u;
    }
    return count;
}

// The cell's inside as the title block made from the grid gives it; empty when there is none.
QRect Lookup(const CellGrid& grid, int row, int column, bool expectFound) {
    const std::optional<analysis::TitleBlockCell> cell =
        analysis::TitleBlockFromGrid(grid).At({row, column});
    EXPECT_EQ(cell.has_value(), expectFound) << "row " << row << ", column " << column;
    return cell ? cell->inside : QRect();
}

TEST_F(CellGridPage, AFirstCellSpanningBothRowsReadsAsOneRectangle) {
    MergedTable();
    Build();
    ASSERT_EQ(grid.rows, 2);
    ASSERT_EQ(grid.columns, 3);
    ExpectCell(grid.At(0, 0), kFirstLeft, -kBand0Top, 798, -kBand1Bottom);
    ExpectCell(grid.At(1, 0), kFirstLeft, kBand0Top, 798, -kBand1Bottom);
    ExpectCell(grid.At(0, 1), 804, kBand0Top, 1498, kBand0Bottom);
    ExpectCell(grid.At(1, 1), 804, kBand1Top, 1498, kBand1Bottom);
    ExpectCell(grid.At(0, 2), 1504, kBand0Top, kLastRight, kBand0Bottom);
    ExpectCell(grid.At(1, 2), 1504, kBand1Top, kLastRight, kBand1Bottom);
    for (const int row : {1, 2}) {
        const QRect rect = Lookup(grid, row, 1, true);
        EXPECT_EQ(rect, QRect(QPoint(kFirstLeft, kBand0Top), QPoint(798, kBand1Bottom)));
    }
    // In the title block the merged cell stands once, in its top row, spanning both rows.
    const analysis::TitleBlock block = analysis::TitleBlockFromGrid(grid);
    const std::vector<analysis::TitleBlockCell> cells = block.Cells();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0].rowSpan, 2);
    EXPECT_EQ(block.At({2, 1})->start, (analysis::CellRef{1, 1}));
    EXPECT_EQ(block.At({2, 2})->rowSpan, 1);
    // And back: the signed grid the reports print is the one measured.
    const CellGrid back = analysis::SignedGridOf(block);
    ASSERT_EQ(back.cells.size(), grid.cells.size());
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const Cell& a = grid.cells[i];
        const Cell& b = back.cells[i];
        EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right &&
                    a.bottom == b.bottom)
            << i;
    }
}

TEST_F(CellGridPage, LookupsOutsideTheGridFindNothing) {
    MergedTable();
    Build();
    for (const auto& [row, column] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {3, 1}, {1, 4}, {-1, -1}}) {
        Lookup(grid, row, column, false);
    }
    EXPECT_FALSE(analysis::TitleBlock().At({1, 1}));
}

TEST_F(CellGridPage, RowsOfTwelveAndElevenCellsGiveTwelveColumns) {
    RuleA();
    RuleB();
    for (int i = 1; i <= 11; ++i)
        Divider(kFrameLeft + 180 * i, 953, 1019);
    for (int i = 1; i <= 10; ++i)
        Divider(kFrameLeft + 200 * i, 1022, 1096);
    Build();
    ASSERT_EQ(grid.rows, 2);
    ASSERT_EQ(grid.columns, 12);
    const QRect last = Lookup(grid, 1, 12, true);
    EXPECT_EQ(last.left(), kFrameLeft + 180 * 11 + 4);
    EXPECT_EQ(last.right(), kLastRight);
    EXPECT_EQ(Lookup(grid, 2, 11, true).left(), kFrameLeft + 200 * 10 + 4);
    Lookup(grid, 2, 12, false);
}

TEST_F(CellGridPage, AVerticalRuleDividesOnlyIfItStopsOrRunsThroughTheBandBelow) {
    struct Case {
        const char* name;
        int bottom;  // last row of the divider at x 1200
        int band0Cells;
    };
    const Case cases[] = {
        {"stops at the rule", 1019, 4},
        {"runs halfway into the band below", 1060, 3},
        {"runs through the band below", 1096, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        RuleA();
        RuleB();
        DividerThroughBothBands(800);
        DividerThroughBothBands(1500);
        Divider(1200, 953, c.bottom);
        Build();
        int cells = 0;
        for (int column = 0; column < grid.columns; ++column)
            cells += grid.At(0, column).left > 0;
        EXPECT_EQ(cells, c.band0Cells);
    }
}

TEST_F(CellGridPage, ABandStartingInsideACellStartsItsFirstCellAtThree) {
    MergedTable();
    CornerPoints corners = FrameCorners();
    // The walk starts at BL.x + 4 = 104, right of the frame's edge (100 to 103).
    corners.topLeft.setX(kFrameLeft);
    corners.bottomLeft.setX(kFrameLeft);
    Build(corners);
    ASSERT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.At(0, 0).left, 3);
    EXPECT_EQ(grid.At(0, 0).right, 798);
    EXPECT_EQ(grid.At(1, 0).left, 3);
}

TEST_F(CellGridPage, ARuleWithAOneRowHoleStopsTheFilling) {
    RuleA();
    // Rule B three rows thick (1020 to 1022) whose middle row is broken every 150 pixels.
    FillBox(canvas, kFrameLeft, 1020, kFrameRight, 1022);
    for (int x = kFrameLeft + 150; x < kFrameRight; x += 150)
        FillBox(canvas, x, 1021, x, 1021, 0xFFFFFFFFu);
    DividerThroughBothBands(800);
    DividerThroughBothBands(1500);
    Build();
    // Bands 955-1018, 1023-1020 (no column of it is full) and 1025-1095.
    ASSERT_EQ(grid.rows, 3);
    ASSERT_EQ(grid.columns, 3);
    ExpectCell(grid.At(0, 0), kFirstLeft, kBand0Top, 798, kBand0Bottom);
    ExpectCell(grid.At(0, 2), 1504, kBand0Top, kLastRight, kBand0Bottom);
    ExpectCell(grid.At(1, 0), 3, 1023, 0, 0);
    for (int column = 1; column < 3; ++column)
        ExpectCell(grid.At(1, column), 0, 0, 0, 0);
    for (int column = 0; column < 3; ++column)
        ExpectCell(grid.At(2, column), 0, 0, 0, 0);
}

TEST_F(CellGridPage, AWalkEndingInsideACellStopsBeforeMergingAndOutlining) {
    MergedTable();
    CornerPoints corners = FrameCorners();
    corners.bottomRight.setX(2200);  // the walk ends at 2196, inside the last cell
    imaging::Canvas outline;
    fixtures::NewPage(outline, 2400, 1200);
    Build(corners, &outline);
    ASSERT_EQ(grid.rows, 2);
    ASSERT_EQ(grid.columns, 3);
    ExpectCell(grid.At(0, 0), kFirstLeft, kBand0Top, 798, kBand0Bottom);  // not merged
    ExpectCell(grid.At(0, 2), 1504, kBand0Top, 0, 0);
    for (int column = 0; column < 3; ++column)
        ExpectCell(grid.At(1, column), 0, 0, 0, 0);
    EXPECT_EQ(RedPixels(outline), 0);
    EXPECT_FALSE(analysis::TitleBlockFromGrid(grid).Complete());
}

TEST_F(CellGridPage, OutlinesEveryCellInRedWhenAsked) {
    MergedTable();
    imaging::Canvas outline;
    fixtures::NewPage(outline, 2400, 1200);
    outline.SetFillStyle(imaging::FillStyle::Solid);
    Build(FrameCorners(), &outline);
    EXPECT_EQ(outline.GetFillStyle(), imaging::FillStyle::Solid);
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(outline.Raster().constScanLine(y))[x];
    };
    for (const Cell& cell : grid.cells) {
        ASSERT_GT(cell.left, 0);
        EXPECT_EQ(pixel(cell.left, std::abs(cell.top)), 0xFFFF0000u);
        EXPECT_EQ(pixel(cell.right, std::abs(cell.bottom)), 0xFFFF0000u);
        // Outlines only: the inside stays as it was.
        EXPECT_EQ(
            pixel((cell.left + cell.right) / 2, (std::abs(cell.top) + std::abs(cell.bottom)) / 2),
            0xFFFFFFFFu);
    }
    // The merged first cell is outlined once, as the whole rectangle: no line between its rows.
    EXPECT_EQ(pixel(400, kBand0Bottom), 0xFFFFFFFFu);
}

TEST_F(CellGridPage, APageWithoutABandLeavesTheGridEmpty) {
    MergedTable();
    Build();
    ASSERT_FALSE(grid.Empty());
    struct Case {
        const char* name;
        bool frame;
    };
    // A frame without a table has rule rows (its bottom edge) but no band; a blank page has none.
    for (const Case& c : {Case{"frame without a table", true}, Case{"blank page", false}}) {
        SCOPED_TRACE(c.name);
        fixtures::NewPage(canvas, 2400, 1200);
        if (c.frame) fixtures::DrawFrame(canvas, kFrameLeft, 100, kFrameRight, kFrameBottom, 4);
        Build();
        EXPECT_TRUE(grid.Empty());
        Lookup(grid, 1, 1, false);
    }
}

TEST_F(CellGridPage, AReadOutsideTheMatrixLeavesTheGridEmpty) {
    MergedTable();
    Build();
    ASSERT_FALSE(grid.Empty());
    CornerPoints corners = FrameCorners();
    corners.bottomRight.setX(2500);  // the rule rows' walk runs off the page's right edge
    fixtures::NewPage(canvas, 2400, 1200);
    analysis::BuildBinaryMatrix(canvas, matrix);
    EXPECT_THROW(analysis::BuildCellGrid(matrix, corners, grid), analysis::MatrixReadError);
    EXPECT_TRUE(grid.Empty());
}

}  // namespace
