/*
 * Converts a measured grid, whose negative edges mark merged cells, into a title block that can be
 * asked for cells by row and column, and converts it back. The signs are read once, on the way in,
 * and kept as a merge state plus two flags; lookups use the state, the way back uses the flags.
 * Merged groups are not stored as such: each lookup finds the group again by comparing left edges
 * between rows.
 */
#include "analysis/PageLayout.h"

#include <cstdlib>

namespace analysis {

QString CellRef::Text() const {
    return QStringLiteral("%1,%2").arg(row).arg(column);
}

const TitleBlock::Position* TitleBlock::PositionAt(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return nullptr;
    // Row-major index from 1-based numbers: with 12 columns, (2, 3) gives 1 * 12 + 3 - 1 = 14. The
    // range check above must come first, as it keeps the cast from wrapping.
    const Position& position = positions_[static_cast<size_t>(row - 1) * columns_ + column - 1];
    return position.exists ? &position : nullptr;
}

std::optional<TitleBlockCell> TitleBlock::At(CellRef ref) const {
    const Position* position = PositionAt(ref.row, ref.column);
    if (!position) return std::nullopt;
    TitleBlockCell cell{ref, ref, 1, position->inside};
    if (position->merge == Merge::Continues) {
        // The cell starts in the nearest row above that holds a start at the same left edge.
        for (int row = ref.row - 1; row >= 1; --row) {
            bool found = false;
            // Every column is tried because rows may divide differently, so the same left edge can
            // have another column number here.
            for (int column = 1; column <= columns_ && !found; ++column) {
                const Position* above = PositionAt(row, column);
                if (above && above->merge == Merge::Starts &&
                    above->inside.left() == position->inside.left()) {
                    cell.start = {row, column};
                    found = true;
                }
            }
            if (found) break;
        }
    }
    // If no start was found above, the span is counted from the position asked for.
    if (position->merge != Merge::None) {
        // It spans from its start down to the last row it is continued in.
        int last = cell.start.row;
        // A start in row 1 continued in rows 2 and 3 but not in 4 stops with last = 3, a span of
        // 3.
        for (int row = cell.start.row + 1; row <= rows_; ++row) {
            bool continued = false;
            for (int column = 1; column <= columns_ && !continued; ++column) {
                const Position* below = PositionAt(row, column);
                continued = below && below->merge == Merge::Continues &&
                            below->inside.left() == position->inside.left();
            }
            if (!continued) break;
            last = row;
        }
        cell.rowSpan = last - cell.start.row + 1;
    }
    return cell;
}

std::vector<TitleBlockCell> TitleBlock::Cells() const {
    std::vector<TitleBlockCell> cells;
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            const Position* position = PositionAt(row, column);
            // At() makes the same lookup, so its result holds a value here and can be
            // dereferenced.
            if (position && position->merge != Merge::Continues)
                cells.push_back(*At({row, column}));
        }
    }
    return cells;
}

// The grid's signs: a cell that starts a merged group holds -top and -bottom; the cells below it
// in the group hold +top (the group's) and -bottom. A cell exists when left > 0; a walk that ended
// inside a cell leaves it with right and bottom 0.
TitleBlock TitleBlockFromGrid(const CellGrid& grid) {
    TitleBlock block;
    block.rows_ = grid.rows;
    // Without rows the columns are dropped too, so the result equals a default TitleBlock.
    block.columns_ = grid.rows > 0 ? grid.columns : 0;
    block.positions_.resize(static_cast<size_t>(block.rows_) * block.columns_);
    for (int row = 0; row < block.rows_; ++row) {
        for (int column = 0; column < block.columns_; ++column) {
            const Cell& cell = grid.At(row, column);
            TitleBlock::Position& position =
                block.positions_[static_cast<size_t>(row) * block.columns_ + column];
            if (cell.left <= 0) continue;
            position.exists = true;
            position.inside = QRect(QPoint(cell.left, std::abs(cell.top)),
                                    QPoint(cell.right, std::abs(cell.bottom)));
            position.topSigned = cell.top < 0;
            position.bottomSigned = cell.bottom < 0;
            // The top sign is tested first, since a start may have both signs: (-100, -140) starts
            // a group, (100, -180) continues one.
            if (position.topSigned) {
                position.merge = TitleBlock::Merge::Starts;
            } else if (position.bottomSigned) {
                position.merge = TitleBlock::Merge::Continues;
            }
            if (cell.right == 0) block.complete_ = false;
        }
    }
    return block;
}

CellGrid SignedGridOf(const TitleBlock& block) {
    CellGrid grid;
    grid.rows = block.rows_;
    grid.columns = block.columns_;
    grid.cells.resize(block.positions_.size());
    for (size_t i = 0; i < block.positions_.size(); ++i) {
        const TitleBlock::Position& position = block.positions_[i];
        // A position without a cell leaves a default Cell in the grid.
        if (!position.exists) continue;
        const QRect& inside = position.inside;
        Cell& cell = grid.cells[i];
        cell = {inside.left(), inside.top(), inside.right(), inside.bottom()};
        // The flags decide, not the merge state, because a start may have an unsigned bottom.
        if (position.topSigned) cell.top = -cell.top;
        if (position.bottomSigned) cell.bottom = -cell.bottom;
    }
    return grid;
}

}  // namespace analysis
