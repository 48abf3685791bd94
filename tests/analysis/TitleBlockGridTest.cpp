// The cell grid of a title block measured from its rules and dividers: a level block (read
// straight from the matrix's rows) and the same block at a lean too small to move any pixel (read
// along the lean) give the same cells, where they were drawn, also on the page's border.
#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "analysis/PageStructure.h"
#include "analysis/TitleBlockGrid.h"

#include "PageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using analysis::BinaryMatrix;
using analysis::Line;

constexpr int kWidth = 300, kHeight = 160, kThickness = 3;

void Fill(BinaryMatrix& m, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        std::fill(m.MutableRow(y) + x1, m.MutableRow(y) + x2 + 1, std::uint8_t{1});
}

// A frame whose outer edge is (left, top)-(right, bottom), with a table of two rows and three
// columns along its bottom: rules at `blockTop` and `middle`, dividers at `d1` and `d2` (the
// first row or column of each line, all three pixels thick).
struct Drawing {
    int left, top, right, bottom;
    int blockTop, middle, d1, d2;
};

BinaryMatrix Draw(const Drawing& d) {
    BinaryMatrix m;
    m.Reset(kWidth, kHeight);
    const int t = kThickness - 1;
    Fill(m, d.left, d.top, d.right, d.top + t);
    Fill(m, d.left, d.bottom - t, d.right, d.bottom);
    Fill(m, d.left, d.top, d.left + t, d.bottom);
    Fill(m, d.right - t, d.top, d.right, d.bottom);
    Fill(m, d.left, d.blockTop, d.right, d.blockTop + t);
    Fill(m, d.left, d.middle, d.right, d.middle + t);
    Fill(m, d.d1, d.blockTop, d.d1 + t, d.bottom);
    Fill(m, d.d2, d.blockTop, d.d2 + t, d.bottom);
    return m;
}

Line Horizontal(int firstRow, int from, int to, double slope) {
    return {true, firstRow + 1.0, slope, double(kThickness), from, to};
}

Line Vertical(int firstColumn, int from, int to, double slope) {
    return {false, firstColumn + 1.0, -slope, double(kThickness), from, to};
}

analysis::CellGrid Measure(const BinaryMatrix& m, const Drawing& d, double slope) {
    analysis::Outline outline;
    outline.top = Horizontal(d.top, d.left, d.right, slope);
    outline.bottom = Horizontal(d.bottom - kThickness + 1, d.left, d.right, slope);
    outline.left = Vertical(d.left, d.top, d.bottom, slope);
    outline.right = Vertical(d.right - kThickness + 1, d.top, d.bottom, slope);
    analysis::TitleBlockPlace place;
    place.layout = analysis::TitleBlockLayout::BottomTable;
    place.top = Horizontal(d.blockTop, d.left, d.right, slope);
    place.left = outline.left;
    analysis::CellGrid grid;
    analysis::BuildTitleBlockGrid(m, outline, place, grid);
    return grid;
}

TEST(TitleBlockGrid, LevelAndBarelyLeaningBlocksGiveTheCellsDrawn) {
    struct Case {
        const char* name;
        Drawing drawing;
    };
    const Case cases[] = {
        {"inside the page", {20, 10, 279, 149, 90, 118, 80, 200}},
        {"on the page's border", {0, 0, kWidth - 1, kHeight - 1, 90, 122, 60, 230}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawing& d = c.drawing;
        const BinaryMatrix m = Draw(d);
        const analysis::CellGrid level = Measure(m, d, 0);
        ASSERT_EQ(level.rows, 2);
        ASSERT_EQ(level.columns, 3);
        // A cell starts 3 pixels past the line before it and ends 2 pixels short of the next.
        const int lefts[] = {d.left + kThickness + 2, d.d1 + kThickness + 2, d.d2 + kThickness + 2};
        const int rights[] = {d.d1 - 2, d.d2 - 2, d.right - kThickness - 1};
        const int tops[] = {d.blockTop + kThickness + 2, d.middle + kThickness + 2};
        const int bottoms[] = {d.middle - 2, d.bottom - kThickness - 1};
        for (int r = 0; r < 2; ++r) {
            for (int col = 0; col < 3; ++col) {
                const analysis::Cell& cell = level.At(r, col);
                EXPECT_EQ(cell.left, lefts[col]) << r << "," << col;
                EXPECT_EQ(cell.right, rights[col]) << r << "," << col;
                EXPECT_EQ(cell.top, tops[r]) << r << "," << col;
                EXPECT_EQ(cell.bottom, bottoms[r]) << r << "," << col;
            }
        }

        fixtures::ExpectSameCells(Measure(m, d, 1e-9), level);
    }
}

}  // namespace
