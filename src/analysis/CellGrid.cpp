#include "analysis/CellGrid.h"

#include "imaging/Canvas.h"
#include "imaging/Rounding.h"

#include <algorithm>
#include <cstdlib>

namespace analysis {

namespace {

using imaging::RoundToInt;

constexpr int kTableSearchStart = 50;  // rows below the middle of the left edge the table may start
constexpr int kEdgeProbeLength = 50;   // the left-edge probe covers xEdge .. xEdge + 50
constexpr int kDefaultTableHeight = 300;    // search height when no rule meets the left edge
constexpr int kMinRuleRun = 201;            // dark pixels in a row that make it a rule row
constexpr int kMergeProbeRows = 5;          // rows under a cell searched for a closing rule
constexpr double kClosingRuleShare = 0.85;  // share of a cell's width a closing rule covers
constexpr QRgb kOutlineColour = 0xFFFF0000u;

// The rows of a table between two rules, inner edges included.
struct Band {
    int top;
    int bottom;
    int Height() const { return bottom - top + 1; }
};

// Whether row y holds a run of kMinRuleRun dark pixels between x1 and x2; the walk stops at the
// first such run, so a row can end inside the matrix even when x2 lies beyond it.
bool IsRuleRow(const BinaryMatrix& matrix, int y, int x1, int x2) {
    if (x1 > x2) return false;
    if (y < 0 || y >= matrix.Height() || x1 < 0 || x1 >= matrix.Width())
        throw MatrixReadError(x1, y);
    const std::uint8_t* row = matrix.Row(y);
    const int last = std::min(x2, matrix.Width() - 1);
    int run = 0;
    for (int x = x1; x <= last; ++x) {
        run = row[x] != 0 ? run + 1 : 0;
        if (run >= kMinRuleRun) return true;
    }
    if (x2 > last) throw MatrixReadError(last + 1, y);
    return false;
}

// Whether all pixels of column x from top to bottom are dark: their count equals the band's
// height, which a band whose top lies below its bottom never reaches (unless the height is 0).
bool ColumnFull(const BinaryMatrix& matrix, int x, const Band& band) {
    if (band.Height() <= 0) return band.Height() == 0;
    if (x < 0 || x >= matrix.Width() || band.top < 0 || band.top >= matrix.Height())
        throw MatrixReadError(x, band.top);
    if (band.bottom >= matrix.Height()) throw MatrixReadError(x, matrix.Height());
    for (int y = band.top; y <= band.bottom; ++y) {
        if (matrix.Row(y)[x] == 0) return false;
    }
    return true;
}

bool AnyDarkAround(const BinaryMatrix& matrix, int x, int y) {
    const int left = matrix.At(x - 1, y), centre = matrix.At(x, y), right = matrix.At(x + 1, y);
    return left + centre + right > 0;
}

// A rule divides cells only if it stops at the band's edge or runs through the whole
// neighbouring band (the one below, or above for the last band).
bool ContinuesAsDivider(const BinaryMatrix& matrix, int x, const std::vector<Band>& bands,
                        size_t b) {
    if (b + 1 < bands.size()) {
        const Band& next = bands[b + 1];
        int count = 0;
        for (int y = next.top; y <= next.bottom && AnyDarkAround(matrix, x, y); ++y)
            ++count;
        return !(count > 0 && count < next.Height());
    }
    if (b > 0) {
        const Band& previous = bands[b - 1];
        int count = 0;
        for (int y = previous.bottom; y >= previous.top && AnyDarkAround(matrix, x, y); --y)
            ++count;
        return !(count > 0 && count < previous.Height());
    }
    return true;
}

// The alternating left and right cell edges of one band.
std::vector<int> CellEdges(const BinaryMatrix& matrix, const std::vector<Band>& bands, size_t b,
                           int xFrom, int xTo) {
    enum class State { Start, InCell, OnRule };
    State state = State::Start;
    int lastRule = 0;
    std::vector<int> edges;
    for (int x = xFrom; x <= xTo; ++x) {
        if (ColumnFull(matrix, x, bands[b]) && ContinuesAsDivider(matrix, x, bands, b)) {
            if (state == State::InCell) {
                edges.push_back(x - 2);
                state = State::OnRule;
            }
            lastRule = x;
        } else if (state != State::InCell) {
            edges.push_back(lastRule + 3);
            state = State::InCell;
        }
    }
    return edges;
}

// Columns from `left` to `right` with a dark pixel in rows f + 1 .. f + 5.
int ColumnsWithInkBelow(const BinaryMatrix& matrix, int left, int right, int f) {
    if (left > right) return 0;
    const int firstRow = f + 1, lastRow = f + kMergeProbeRows;
    if (left < 0 || left >= matrix.Width() || firstRow < 0 || firstRow >= matrix.Height())
        throw MatrixReadError(left, firstRow);
    if (right >= matrix.Width()) throw MatrixReadError(matrix.Width(), firstRow);
    if (lastRow >= matrix.Height()) throw MatrixReadError(left, matrix.Height());
    int count = 0;
    for (int x = left; x <= right; ++x) {
        for (int y = firstRow; y <= lastRow; ++y) {
            if (matrix.Row(y)[x] != 0) {
                ++count;
                break;
            }
        }
    }
    return count;
}

void MarkMergedCells(const BinaryMatrix& matrix, CellGrid& grid) {
    for (int k = 0; k <= grid.rows - 2; ++k) {
        for (int l = 0; l < grid.columns; ++l) {
            const Cell& first = grid.At(k, l);
            int end = grid.rows - 1;
            for (int m = k; m < grid.rows; ++m) {
                const Cell& cell = grid.At(m, l);
                if (cell.top <= 0) continue;
                const int inkColumns =
                    ColumnsWithInkBelow(matrix, first.left, first.right, std::abs(cell.bottom));
                if (inkColumns > kClosingRuleShare * (first.right - first.left)) {
                    end = m;
                    break;
                }
            }
            if (k >= end) continue;
            const int left = first.left;
            for (int m = k; m <= end; ++m) {
                for (int c = 0; c < grid.columns; ++c) {
                    Cell& g = grid.At(m, c);
                    if (g.left != left) continue;
                    if (g.top > 0) g.top = -grid.At(k, l).top;
                    if (g.bottom > 0) g.bottom = -grid.At(end, l).bottom;
                    break;
                }
            }
        }
    }
}

}  // namespace

void OutlineCells(const CellGrid& grid, imaging::Canvas& canvas) {
    // Outlines only: the cells' contents must stay visible.
    const imaging::FillStyle fill = canvas.GetFillStyle();
    canvas.SetFillStyle(imaging::FillStyle::Transparent);
    for (const Cell& cell : grid.cells) {
        if (cell.left > 0)
            canvas.DrawBox(cell.left, std::abs(cell.top), cell.right, std::abs(cell.bottom),
                        kOutlineColour);
    }
    canvas.SetFillStyle(fill);
}

namespace {

void Build(const BinaryMatrix& matrix, const CornerPoints& corners, CellGrid& grid,
           imaging::Canvas* outline) {
    const QPoint tl = corners.topLeft, br = corners.bottomRight, bl = corners.bottomLeft;

    // Where the table starts: the first rule meeting the left edge below the middle.
    int searchLimit = bl.y() - kDefaultTableHeight;
    for (int y = RoundToInt((tl.y() + bl.y()) / 2.0 + kTableSearchStart); y <= bl.y(); ++y) {
        const int xEdge = RoundToInt(
            tl.x() + static_cast<double>(bl.x() - tl.x()) / (bl.y() - tl.y()) * (y - tl.y()) + 2);
        if (CountDarkInRow(matrix, y, xEdge, xEdge + kEdgeProbeLength) > kEdgeProbeLength - 1) {
            searchLimit = y - 5;
            break;
        }
    }

    std::vector<int> ruleRows;
    for (int y = bl.y() - 2; y >= searchLimit; --y) {
        if (IsRuleRow(matrix, y, bl.x() + 2, br.x() - 2)) ruleRows.push_back(y);
    }
    std::reverse(ruleRows.begin(), ruleRows.end());
    if (ruleRows.empty()) return;

    std::vector<Band> bands;
    for (size_t i = 0; i + 1 < ruleRows.size(); ++i) {
        if (ruleRows[i + 1] - ruleRows[i] > 1)
            bands.push_back({ruleRows[i] + 3, ruleRows[i + 1] - 2});
    }
    if (bands.empty()) return;

    std::vector<std::vector<int>> edges;
    size_t longest = 0;
    for (size_t b = 0; b < bands.size(); ++b) {
        edges.push_back(CellEdges(matrix, bands, b, bl.x() + 4, br.x() - 4));
        longest = std::max(longest, edges.back().size());
    }

    grid.rows = static_cast<int>(bands.size());
    grid.columns = RoundToInt((std::max(static_cast<int>(longest) - 1, 0) - 1) / 2.0) + 1;
    grid.cells.assign(static_cast<size_t>(grid.rows) * grid.columns, Cell{});

    for (size_t b = 0; b < bands.size(); ++b) {
        const std::vector<int>& list = edges[b];
        for (size_t i = 0; i < list.size(); i += 2) {
            const int c = static_cast<int>(i / 2);
            if (i + 1 == list.size()) {
                // The walk ended inside a cell: the filling stops here, unmerged and unshown.
                if (c < grid.columns) {
                    grid.At(static_cast<int>(b), c).left = list[i];
                    grid.At(static_cast<int>(b), c).top = bands[b].top;
                }
                return;
            }
            grid.At(static_cast<int>(b), c) = {list[i], bands[b].top, list[i + 1], bands[b].bottom};
        }
    }

    MarkMergedCells(matrix, grid);
    if (outline != nullptr) OutlineCells(grid, *outline);
}

}  // namespace

void BuildCellGrid(const BinaryMatrix& matrix, const CornerPoints& corners, CellGrid& grid,
                   imaging::Canvas* outline) {
    // Every build starts from an empty grid, so that a page without a table (or one whose
    // measuring fails) never shows another page's cells.
    grid.Clear();
    try {
        Build(matrix, corners, grid, outline);
    } catch (...) {
        grid.Clear();
        throw;
    }
}

}  // namespace analysis
