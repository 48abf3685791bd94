// Where a measured title block stands in its frame.
//
// The block is placed by the extent of its cells: one that starts at the frame's left edge is a
// table along the bottom; one that reaches up to the frame's top edge is a strip down the right
// edge; any other is a block in the bottom-right corner. The cells' extent is the rectangle of
// their insides (both corners included), so the rules around them lie just outside it.
//
// Coordinates: canvas pixels, y down. Reentrant.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/FrameDetection.h"
#include "analysis/LongLines.h"
#include "analysis/PageLayout.h"

#include <QRect>
#include <QSize>

namespace analysis {

struct BlockPlacement {
    TitleBlockLayout layout = TitleBlockLayout::None;
    QRect bounds;  // the extent of the cells' insides; empty for an empty block
};

// Where `block` stands inside the frame of `frame` (stored corners); None for an empty block.
BlockPlacement PlaceTitleBlock(const TitleBlock& block, const CornerPoints& frame);

// The largest part of `inside` (a rectangle of the frame's inside, both corners included) that
// the block leaves free, `gap` pixels away from its cells' extent: above a table along the bottom,
// left of a strip down the right edge; beside a block in the corner, the part above it or the part
// left of it, whichever leaves out less ink of `matrix` (on a tie the larger one, above on a tie
// of that). `inside` itself for no block. Reads outside the matrix count no ink.
QRect FreeOfBlock(const BinaryMatrix& matrix, const BlockPlacement& placed, const QRect& inside,
                  int gap);

// Whether the page's long lines show a title block standing alone as a strip down the page's
// right or left side: two vertical lines over most of the page's height, a twentieth to a third of
// its width apart, in its outer part, with at least three rules running from one to the other and
// no further.
// What a sheet plotted without its frame shows, and no table page does.
bool HasStripAlongEdge(const LongLines& lines, const QSize& page);

}  // namespace analysis
