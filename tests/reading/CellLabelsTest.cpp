// Labels of title-block cells: which field a caption names, Chinese, English or both, and which
// cell holds the value a label names (right of it, or below it, never another label).
#include "analysis/CellGrid.h"
#include "analysis/PageLayout.h"
#include "reading/CellLabels.h"
#include "reading/TitleLexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using analysis::CellRef;
using reading::LabelRole;

TEST(CellLabels, ACaptionNamesItsFieldInChineseEnglishOrBoth) {
    struct Case {
        const char* text;
        LabelRole role;
    } const cases[] = {
        {"图名", LabelRole::Title},
        {"图 名：", LabelRole::Title},
        {"图纸名称 Title", LabelRole::Title},
        {"Drawing Title", LabelRole::Title},
        {"SHEET TITLE", LabelRole::Title},
        {"名称", LabelRole::Title},
        {"图号", LabelRole::Number},
        {"图号 Dwg. No.", LabelRole::Number},
        {"Sheet No.", LabelRole::Number},
        {"图纸编号", LabelRole::Number},
        {"比例 Scale", LabelRole::Other},
        {"建设单位 Owner", LabelRole::Other},
        {"工程名称 Project", LabelRole::Project},
        {"Date", LabelRole::Other},
        // Values: the Chinese decides over a stray English word, figures make a value.
        {"一层平面图", LabelRole::None},
        {"A-01", LabelRole::None},
        {"1:100", LabelRole::None},
        {"张华", LabelRole::None},
        {"图号01", LabelRole::None},
        {"Title Page", LabelRole::None},
        {"", LabelRole::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reading::RoleOfLabelCell(QString::fromUtf8(c.text)), c.role);
    }
}

// A block of cells given by their insides, rows from the top; a cell merged downwards is given in
// its top row with `rows` > 1.
struct GridCell {
    int row, left, right, rows;
};

analysis::TitleBlock BlockOf(const std::vector<GridCell>& given, int rows) {
    constexpr int kRowHeight = 40, kTop = 100;
    analysis::CellGrid grid;
    grid.rows = rows;
    grid.columns = 0;
    std::vector<std::vector<analysis::Cell>> byRow(rows);
    for (const GridCell& g : given) {
        const int top = kTop + g.row * kRowHeight + 3;
        const int bottom = kTop + (g.row + g.rows) * kRowHeight - 2;
        for (int r = g.row; r < g.row + g.rows; ++r) {
            // The grid's signs for a cell merged downwards (CellGrid.h).
            analysis::Cell cell{g.left, top, g.right, bottom};
            if (g.rows > 1) {
                cell.top = r == g.row ? -top : top;
                cell.bottom = -bottom;
            }
            byRow[r].push_back(cell);
        }
    }
    for (auto& row : byRow) {
        std::sort(row.begin(), row.end(), [](auto& a, auto& b) { return a.left < b.left; });
        grid.columns = std::max(grid.columns, static_cast<int>(row.size()));
    }
    grid.cells.assign(static_cast<size_t>(rows) * grid.columns, analysis::Cell());
    for (int r = 0; r < rows; ++r)
        for (size_t c = 0; c < byRow[r].size(); ++c)
            grid.At(r, static_cast<int>(c)) = byRow[r][c];
    return analysis::TitleBlockFromGrid(grid);
}

TEST(CellLabels, ALabelNamesTheCellRightOfItOrBelowItThatIsNoLabel) {
    // clang-format off
    // Row 1: a merged cell over both rows | 图名 | value | 比例 | value
    // Row 2:                              | 图号 | value | 日期 | value
    const analysis::TitleBlock band = BlockOf({
        {0, 10, 90, 2}, {0, 100, 190, 1}, {0, 200, 490, 1}, {0, 500, 590, 1}, {0, 600, 690, 1},
                        {1, 100, 190, 1}, {1, 200, 490, 1}, {1, 500, 590, 1}, {1, 600, 690, 1}}, 2);
    // A strip: 图纸名称 Title over its value; 图号 beside 比例 (a label), its value below it.
    const analysis::TitleBlock strip = BlockOf({
        {0, 10, 290, 1},
        {1, 10, 290, 1},
        {2, 10, 140, 1}, {2, 150, 290, 1},
        {3, 10, 140, 1}, {3, 150, 290, 1}}, 4);
    // clang-format on
    using R = LabelRole;
    struct Case {
        const char* what;
        const analysis::TitleBlock* block;
        std::vector<LabelRole> roles;  // of block.Cells(), row by row
        std::optional<CellRef> title, number;
    } const cases[] = {
        {"values right of their labels",
         &band,
         {R::None, R::Title, R::None, R::Other, R::None, R::Number, R::None, R::Other, R::None},
         CellRef{1, 3},
         CellRef{2, 3}},
        {"values below, a label beside taken for no value",
         &strip,
         {R::Title, R::None, R::Number, R::Other, R::None, R::None},
         CellRef{2, 1},
         CellRef{4, 1}},
        {"no labels read", &band, std::vector<LabelRole>(9, R::None), std::nullopt, std::nullopt},
        {"a label whose neighbours are labels names nothing",
         &band,
         {R::None, R::Other, R::Number, R::Other, R::None, R::None, R::Other, R::None, R::None},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.block->Cells().size(), c.roles.size());
        const reading::LabelledCells found = reading::ValueCellsOf(*c.block, c.roles);
        EXPECT_EQ(found.title, c.title);
        EXPECT_EQ(found.number, c.number);
    }
}

}  // namespace
