// Free space on a page: where a new mark (the as-built seal, a page number) can go without
// covering anything already there.
//
// The page's ink is mapped once, in square blocks: a block is taken when any of its pixels is
// ink, whatever its colour. A pixel is ink when one of its channels lies below kInkChannelBelow:
// black and grey lines and text, a red stamp, a yellow or cyan line alike (the luminance test of
// the binary matrix misses light colours). A box fits where every block under it and under a
// margin of paper around it is free, inside a region (the frame's inside); of the places that
// fit, the one nearest an anchor (the title block, the corner a page number is meant for) is
// taken.
//
// Units: pixels of the page, origin top-left, y down; rectangles are QRect (x, y, width, height).
// Block quantisation only ever adds paper around a place: a place found has at least the margin
// asked for, possibly up to a block more.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace analysis {

constexpr int kInkChannelBelow = 160;  // grey level (0-255) of a channel that makes a pixel ink

// The page's ink in blocks, with a summed-area table for counting the blocks of a rectangle.
class InkBlocks final {
  public:
    InkBlocks() = default;
    // Maps `page` (any format; Format_RGB32 is read in place) in blocks of `block` pixels (1 or
    // more). An empty page gives an empty map, on which nothing fits.
    InkBlocks(const QImage& page, int block);

    int Block() const { return block_; }
    QSize PageSize() const { return page_; }
    bool Empty() const { return columns_ == 0 || rows_ == 0; }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    // The rectangle lies on the page and no block it touches holds ink.
    bool Free(const QRect& rect) const;
    // No block among `columns` x `rows` blocks from block (column, row) holds ink; false when
    // they reach past the map.
    bool BlocksFree(int column, int row, int columns, int rows) const;

  private:
    int block_ = 1;
    int columns_ = 0, rows_ = 0;
    QSize page_;
    std::vector<int> sums_;  // (rows + 1) x (columns + 1), row-major
};

// Which side of the anchor a place should be on.
enum class NearSide {
    Anywhere,       // the nearest place by the distance of the centres
    AboveThenLeft,  // above the anchor, else left of it, else the nearest gap anywhere
};

struct FreeSpaceRequest {
    QSize box;       // the mark's size
    int margin = 0;  // paper kept free around it on every side
    QRect within;    // the box with its margin lies inside this (and on the page)
    QRect anchor;    // the place is as near to this as can be
    NearSide side = NearSide::Anywhere;
    // AboveThenLeft: a place above the anchor whose gap to it is at most this wins; then one left
    // of it; past that the smallest gap on any side wins (above, then left, on a tie).
    int nearEnough = 0;
    // The anchor counts as ink whatever it holds: a stamp goes beside a title block, never into
    // one of its empty cells.
    bool anchorTaken = false;
};

// Where the box goes: its rectangle (without the margin). With NearSide::Anywhere a box of the
// anchor's size that fits at the anchor stays exactly there. nullopt when nowhere inside
// `within` has room (an empty box or map included).
std::optional<QRect> FindFreeSpace(const InkBlocks& ink, const FreeSpaceRequest& request);

// Pixels of `page` inside `rect` (clipped to the page) that are ink by the rule above.
int InkPixelsIn(const QImage& page, const QRect& rect);

}  // namespace analysis
