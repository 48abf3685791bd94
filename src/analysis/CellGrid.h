// The cell grid of the two-row (or more) table under a drawing frame.
//
// BuildCellGrid measures the ruled rows at the bottom of a frame-class page's frame and stores
// every cell as (left, top, right, bottom) inner edges in canvas pixels. Signs mark cells merged
// downwards: the first cell of a merged group holds -top, the cells below hold the group's top as
// +top, and every cell of the group holds -(the group's bottom). A cell exists when left > 0.
// Rows and columns are counted from 0 inside the grid and from 1 in lookups and region entries.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/FrameDetection.h"

#include <QString>

#include <optional>
#include <vector>

namespace imaging {
class Canvas;
}

namespace analysis {

struct Cell {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct CellGrid {
    int rows = 0;
    int columns = 0;
    std::vector<Cell> cells;  // row-major, rows x columns

    bool Empty() const { return rows == 0; }
    Cell& At(int row, int column) { return cells[static_cast<size_t>(row) * columns + column]; }
    const Cell& At(int row, int column) const {
        return cells[static_cast<size_t>(row) * columns + column];
    }
    void Clear() {
        rows = columns = 0;
        cells.clear();
    }
};

// A cell's rectangle as a lookup gives it: left, |top|, right, |bottom|; all 0 when not found.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Rebuilds the grid from the matrix and corners 0 to 2 of a frame-class page. A build that finds
// no rule rows or no band leaves the grid empty (no rows), so that lookups find nothing rather
// than another page's cells. A band whose walk ends inside a cell stops the filling there: the
// grid keeps the cells filled so far, unmerged. When `outline` is given, every cell of a complete
// build is outlined on it in red with its box operation, fill transparent (the content-edit mode
// shows the measured cells this way). Throws MatrixReadError on a read outside the matrix, and
// leaves the grid empty then too.
void BuildCellGrid(const BinaryMatrix& matrix, const CornerPoints& corners, CellGrid& grid,
                   imaging::Canvas* outline = nullptr);

// Outlines every cell of the grid on the canvas in red with its box operation, fill transparent
// (the content-edit mode shows the measured cells this way).
void OutlineCells(const CellGrid& grid, imaging::Canvas& canvas);

// The rectangle of the cell at row, column (from 1). True when the cell exists (left > 0);
// otherwise false and an all-zero rectangle (also for an empty grid or an index out of range).
bool LookupCell(const CellGrid& grid, int row, int column, CellRect& cell);

struct RegionCell {
    int row = 0;
    int column = 0;
};

// A region entry ("图名区域行列号：1,4") is a label of this many characters (seven naming the
// region and the full-width colon) followed by the cell.
constexpr int kRegionLabelLength = 8;

// Row and column from the first two pieces of a text cut at ASCII commas ("2,10" or a cell edit
// "2,10,2025-1-1"), each the number at its start rounded half to even. nullopt when there are
// fewer than two pieces or a number does not fit an int.
std::optional<RegionCell> ReadRowColumn(const QString& text);

// Row and column named by a region entry: ReadRowColumn of what follows the label, where "，"
// counts as ",".
std::optional<RegionCell> ReadRegionSpec(const QString& entry);

}  // namespace analysis
