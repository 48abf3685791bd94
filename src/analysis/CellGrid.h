// The cell grid of the two-row (or more) table under a drawing frame, as the measuring walks
// make it.
//
// BuildCellGrid measures the ruled rows at the bottom of a frame-class page's frame and stores
// every cell as (left, top, right, bottom) inner edges in canvas pixels. Signs mark cells merged
// downwards: the first cell of a merged group holds -top, the cells below hold the group's top as
// +top, and every cell of the group holds -(the group's bottom). A cell exists when left > 0.
// Rows and columns are counted from 0. The grid stays inside the analysis: the one adapter in
// PageLayout.h turns it into the title block that every later step reads.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/FrameDetection.h"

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

// Rebuilds the grid from the matrix and the left and bottom corners of a frame-class page. A build that finds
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

}  // namespace analysis
