// Title blocks of the field pages, laid out at random, with the cell grid an analysis should
// measure on them.
//
// A block is a ruled table that shares the frame's bottom and right edges: a table along the
// whole bottom of the frame, a block in the frame's bottom-right corner (the usual layout of the
// national drawing standard), or a strip along the frame's right edge. It is built from base
// rows (every horizontal rule of the block lies between two of them) and parts: vertical strips
// divided by dividers that run the block's full height. Each part keeps some of the base rules,
// so that its rows are groups of base rows, and divides each of its rows into cells of its own.
// A cell of a part row that spans several base rows is a merged cell.
//
// The expected grid follows the measuring rules of the cell grid: one grid row per base row, the
// cells of a grid row being every cell that covers that base row, left to right, each given by
// the whole (merged) rectangle it covers. Units: page pixels, y down, rectangles with both
// corners included.
#pragma once

#include "samples/FrameSheet.h"

#include <QRect>

#include <random>
#include <vector>

namespace testkit {

using samples::CellRole;

enum class BlockLayout {
    BottomTable,  // along the whole bottom edge of the frame
    CornerBlock,  // in the bottom-right corner
    EdgeStrip,    // along the right edge, the frame's full height
};

// A solid rectangle of ink, both corners included.
struct InkBar {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct BlockText {
    QRect inside;  // the cell's inside
    QString text;
    CellRole role = CellRole::Value;
};

struct TitleBlockTruth {
    BlockLayout layout = BlockLayout::BottomTable;
    QRect outer;  // the block's outer edges (the frame edges it shares included)
    // The block's own rules and dividers; the frame's edges are not among them.
    std::vector<InkBar> bars;
    // The expected grid: rows x columns, row-major; each entry the inside of the cell that
    // the grid holds there (the whole rectangle of a merged cell), or an empty rectangle.
    int rows = 0;
    int columns = 0;
    std::vector<QRect> cells;
    // The texts to write into cells; the title and the number among them.
    std::vector<BlockText> texts;

    const QRect& Cell(int row, int column) const {
        return cells[static_cast<size_t>(row) * columns + column];
    }
};

struct BlockRules {
    int rule = 3;          // pixels: rules and dividers inside the block
    int topRule = 4;       // pixels: the block's top rule (and the left border of a corner block)
    bool compact = false;  // a small sheet's block: lower rows, narrower cells
};

// Lays out a block of the given kind inside `frame` (outer edges; `frameThickness` its edges) at
// `unitsPerMm` page pixels per millimetre.
TitleBlockTruth LayOutTitleBlock(BlockLayout layout, const QRect& frame, int frameThickness,
                                 double unitsPerMm, const BlockRules& rules, std::mt19937& random);

}  // namespace testkit
