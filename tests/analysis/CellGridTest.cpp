// The cell grid of the table under a frame, its lookups and the region entries.
#include "analysis/CellGrid.h"
#include "imaging/Canvas.h"

#include "PageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using analysis::Cell;
using analysis::CellGrid;
using analysis::CellRect;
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
    corners[0] = QPoint(kFrameLeft - 2, 99);
    corners[1] = QPoint(kFrameRight + 2, kFrameBottom + 1);
    corners[2] = QPoint(kFrameLeft - 2, kFrameBottom + 1);
    corners[3] = QPoint(kFrameRight + 2, 99);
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

CellRect Lookup(const CellGrid& grid, int row, int column, bool expectFound) {
    CellRect rect;
    EXPECT_EQ(analysis::LookupCell(grid, row, column, rect), expectFound)
        << "row " << row << ", column " << column;
    return rect;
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
        const CellRect rect = Lookup(grid, row, 1, true);
        EXPECT_EQ(rect.left, kFirstLeft);
        EXPECT_EQ(rect.top, kBand0Top);
        EXPECT_EQ(rect.right, 798);
        EXPECT_EQ(rect.bottom, kBand1Bottom);
    }
}

TEST_F(CellGridPage, LookupsOutsideTheGridFindNothing) {
    MergedTable();
    Build();
    for (const auto& [row, column] :
         std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {3, 1}, {1, 4}, {-1, -1}}) {
        const CellRect rect = Lookup(grid, row, column, false);
        EXPECT_EQ(rect.left + rect.top + rect.right + rect.bottom, 0);
    }
    CellRect rect{1, 2, 3, 4};
    EXPECT_FALSE(analysis::LookupCell(CellGrid{}, 1, 1, rect));
    EXPECT_EQ(rect.left + rect.top + rect.right + rect.bottom, 0);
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
    const CellRect last = Lookup(grid, 1, 12, true);
    EXPECT_EQ(last.left, kFrameLeft + 180 * 11 + 4);
    EXPECT_EQ(last.right, kLastRight);
    EXPECT_EQ(Lookup(grid, 2, 11, true).left, kFrameLeft + 200 * 10 + 4);
    const CellRect missing = Lookup(grid, 2, 12, false);
    EXPECT_EQ(missing.left + missing.top + missing.right + missing.bottom, 0);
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
    corners[0].setX(kFrameLeft);
    corners[2].setX(kFrameLeft);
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
    corners[1].setX(2200);  // the walk ends at 2196, inside the last cell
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
    corners[1].setX(2500);  // the rule rows' walk runs off the page's right edge
    fixtures::NewPage(canvas, 2400, 1200);
    analysis::BuildBinaryMatrix(canvas, matrix);
    EXPECT_THROW(analysis::BuildCellGrid(matrix, corners, grid), analysis::MatrixReadError);
    EXPECT_TRUE(grid.Empty());
}

TEST(ReadRegionSpec, ReadsRowAndColumnFromTheNinthCharacter) {
    struct Case {
        QString entry;
        std::optional<analysis::RegionCell> expected;
    };
    const Case cases[] = {
        {QStringLiteral("图名区域行列号：1,4"), analysis::RegionCell{1, 4}},
        {QStringLiteral("图号区域行列号：2，10"), analysis::RegionCell{2, 10}},
        {QStringLiteral("图名区域行列号： 2.5 , 3.5,9"), analysis::RegionCell{2, 4}},
        {QStringLiteral("图名区域行列号：a,b"), analysis::RegionCell{0, 0}},
        {QStringLiteral("1,2,3,4,5,6,7,8,9"), analysis::RegionCell{5, 6}},
        {QStringLiteral("图名区域行列号：12"), std::nullopt},
        {QStringLiteral("图名区域行列号：1,4e10"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        const std::optional<analysis::RegionCell> cell = analysis::ReadRegionSpec(c.entry);
        ASSERT_EQ(cell.has_value(), c.expected.has_value());
        if (!cell) continue;
        EXPECT_EQ(cell->row, c.expected->row);
        EXPECT_EQ(cell->column, c.expected->column);
    }
}

}  // namespace
