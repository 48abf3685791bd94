/*
 * Reduces a page to a grid of ink-bearing blocks and looks for a box-sized hole in that grid near
 * an anchor. The InkBlocks constructor reads the pixels once and leaves running totals in sums_,
 * from which BlocksFree answers for a block rectangle of any size with four lookups. FindFreeSpace
 * first tries the anchor's own position where that is allowed, then slides the box over the grid
 * block by block and keeps the best candidates in Scored records. InkPixelsIn works on the pixels
 * directly and shares only the ink test and the format conversion with the grid.
 */
#include "analysis/FreeSpace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

namespace analysis {

namespace {

bool IsInk(QRgb pixel) {
    return qRed(pixel) < kInkChannelBelow || qGreen(pixel) < kInkChannelBelow ||
           qBlue(pixel) < kInkChannelBelow;
}

// The callers read scan lines as QRgb, which holds only for 32-bit formats, so others are
// converted. Returning `page` itself shares its pixels instead of copying them.
QImage Readable(const QImage& page) {
    if (page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32)
        return page;
    return page.convertToFormat(QImage::Format_RGB32);
}

// Rounds towards plus infinity for negative `a` too, where plain division and the usual b - 1
// trick would differ: CeilDiv(-5, 4) is -1 and FloorDiv(-5, 4) is -2. `b` must be positive.
int CeilDiv(int a, int b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The gap between two rectangles along one axis: 0 when they overlap or touch.
int Gap(int aLow, int aHigh, int bLow, int bHigh) {
    // The bounds are inclusive, hence the - 1: a box ending at 9 and one starting at 12 have
    // pixels 10 and 11 between them, a gap of 2.
    return std::max({0, bLow - aHigh - 1, aLow - bHigh - 1});
}

struct Scored {
    std::optional<QRect> place;
    // Compared as a tuple: the smaller wins.
    std::int64_t distance = std::numeric_limits<std::int64_t>::max();
    std::int64_t alignment = std::numeric_limits<std::int64_t>::max();

    // Only a strictly smaller pair replaces the current one, so on a full tie the place offered
    // first stays.
    void Offer(const QRect& rect, std::int64_t d, std::int64_t a) {
        if (std::tie(d, a) < std::tie(distance, alignment)) {
            place = rect;
            distance = d;
            alignment = a;
        }
    }
};

}  // namespace

InkBlocks::InkBlocks(const QImage& source, int block) : block_(std::max(block, 1)) {
    if (source.isNull()) return;
    const QImage page = Readable(source);
    page_ = page.size();
    columns_ = CeilDiv(page_.width(), block_);
    rows_ = CeilDiv(page_.height(), block_);
    // The extra row and column stay 0, so rectangles touching the top or left edge need no special
    // case.
    sums_.assign(static_cast<size_t>(rows_ + 1) * (columns_ + 1), 0);
    std::vector<std::uint8_t> inked(static_cast<size_t>(columns_));
    const int stride = columns_ + 1;
    for (int r = 0; r < rows_; ++r) {
        std::fill(inked.begin(), inked.end(), 0);
        // The last row of blocks may be cut short by the page's edge.
        const int yEnd = std::min(page_.height(), (r + 1) * block_);
        for (int y = r * block_; y < yEnd; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
            // A block known to hold ink is not read again.
            for (int c = 0; c < columns_; ++c) {
                if (inked[static_cast<size_t>(c)]) continue;
                const int xEnd = std::min(page_.width(), (c + 1) * block_);
                for (int x = c * block_; x < xEnd; ++x) {
                    if (IsInk(line[x])) {
                        inked[static_cast<size_t>(c)] = 1;
                        break;
                    }
                }
            }
        }
        int rowSum = 0;
        for (int c = 0; c < columns_; ++c) {
            rowSum += inked[static_cast<size_t>(c)];
            // Holds the number of inked blocks in rows 0 to r and columns 0 to c: the total of the
            // rows above plus this row's running count.
            sums_[static_cast<size_t>(r + 1) * stride + c + 1] =
                sums_[static_cast<size_t>(r) * stride + c + 1] + rowSum;
        }
    }
}

bool InkBlocks::BlocksFree(int column, int row, int columns, int rows) const {
    if (column < 0 || row < 0 || columns <= 0 || rows <= 0 || column + columns > columns_ ||
        row + rows > rows_)
        return false;
    const int stride = columns_ + 1;
    const auto at = [&](int r, int c) { return sums_[static_cast<size_t>(r) * stride + c]; };
    const int r2 = row + rows, c2 = column + columns;
    // The strip above and the strip to the left are subtracted; their shared corner went twice, so
    // it is added back.
    return at(r2, c2) - at(row, c2) - at(r2, column) + at(row, column) == 0;
}

bool InkBlocks::Free(const QRect& rect) const {
    if (rect.isEmpty() || !QRect(QPoint(0, 0), page_).contains(rect)) return false;
    const int c1 = rect.left() / block_, r1 = rect.top() / block_;
    const int c2 = rect.right() / block_, r2 = rect.bottom() / block_;
    return BlocksFree(c1, r1, c2 - c1 + 1, r2 - r1 + 1);
}

std::optional<QRect> FindFreeSpace(const InkBlocks& ink, const FreeSpaceRequest& request) {
    const QRect within = request.within & QRect(QPoint(0, 0), ink.PageSize());
    const int margin = std::max(request.margin, 0);
    if (ink.Empty() || request.box.isEmpty() || within.isEmpty()) return std::nullopt;
    const QRect& anchor = request.anchor;
    // This place need not lie on block boundaries, unlike those of the scan below.
    if (request.side == NearSide::Anywhere && request.box == anchor.size()) {
        const QRect clear = anchor.adjusted(-margin, -margin, margin, margin);
        if (within.contains(clear) && ink.Free(clear)) return anchor;
    }

    // Places on the blocks: the box with its margin, rounded out to whole blocks, and the box in
    // the middle of them.
    const int b = ink.Block();
    const int clearWidth = request.box.width() + 2 * margin;
    const int clearHeight = request.box.height() + 2 * margin;
    const int columns = CeilDiv(clearWidth, b), rows = CeilDiv(clearHeight, b);
    // Rounding up leaves spare pixels, split between both sides. With a box 100 wide, margin 5 and
    // blocks of 8, clearWidth is 110, columns 14 (112 pixels) and insetX 1 + 5 = 6.
    const int insetX = (columns * b - clearWidth) / 2 + margin;
    const int insetY = (rows * b - clearHeight) / 2 + margin;
    const int firstColumn = CeilDiv(within.left(), b);
    // Only whole blocks inside the region count. For x from 10 to 99, blocks of 8 and 3 columns,
    // firstColumn is 2 and lastColumn 12 - 3 = 9, whose blocks end at pixel 95. A region too small
    // gives last < first, and the loops do not run.
    const int lastColumn = FloorDiv(within.right() + 1, b) - columns;
    const int firstRow = CeilDiv(within.top(), b);
    const int lastRow = FloorDiv(within.bottom() + 1, b) - rows;

    Scored above, left, elsewhere;
    const QPoint anchorCentre2(anchor.left() + anchor.right(), anchor.top() + anchor.bottom());
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (!ink.BlocksFree(c, r, columns, rows)) continue;
            // Tests the whole block area, margin included, so the margin stays off the anchor as
            // well.
            if (request.anchorTaken &&
                QRect(c * b, r * b, columns * b, rows * b).intersects(anchor))
                continue;
            const QRect box(c * b + insetX, r * b + insetY, request.box.width(),
                            request.box.height());
            if (request.side == NearSide::Anywhere) {
                // Twice the centres' offsets, so that they stay whole numbers.
                const std::int64_t dx = box.left() + box.right() - anchorCentre2.x();
                const std::int64_t dy = box.top() + box.bottom() - anchorCentre2.y();
                elsewhere.Offer(box, dx * dx + dy * dy, 0);
                continue;
            }
            const std::int64_t gx = Gap(box.left(), box.right(), anchor.left(), anchor.right());
            const std::int64_t gy = Gap(box.top(), box.bottom(), anchor.top(), anchor.bottom());
            const std::int64_t gap = gx * gx + gy * gy;
            // A box up and to the left of the anchor, overlapping it on neither axis, is neither
            // above nor left and goes to `elsewhere`.
            if (box.bottom() < anchor.top() && box.right() >= anchor.left()) {
                // Above: flush with the anchor's right edge, as a stamp above a title block sits.
                above.Offer(box, gap, std::abs(box.right() - anchor.right()));
            } else if (box.right() < anchor.left() && box.bottom() >= anchor.top()) {
                // Flush with the anchor's bottom edge; as above, this only decides between equal
                // gaps.
                left.Offer(box, gap, std::abs(box.bottom() - anchor.bottom()));
            } else {
                elsewhere.Offer(box, gap, 0);
            }
        }
    }
    if (request.side == NearSide::Anywhere) return elsewhere.place;
    // The stored distances are squared, so the limit is too: nearEnough 20 gives 400, which a gap
    // of 12 across and 16 down just meets.
    const std::int64_t near = std::int64_t(request.nearEnough) * request.nearEnough;
    if (above.place && above.distance <= near) return above.place;
    if (left.place && left.distance <= near) return left.place;
    // An unfilled record keeps the maximum distance and so loses to a filled one; if all three are
    // unfilled, the result is nullopt.
    Scored best = above;
    if (left.distance < best.distance) best = left;
    if (elsewhere.distance < best.distance) best = elsewhere;
    return best.place;
}

int InkPixelsIn(const QImage& source, const QRect& rect) {
    // Clipping comes first because the loops below index scan lines without bounds checks.
    const QRect clipped = rect & source.rect();
    if (clipped.isEmpty()) return 0;
    const QImage page = Readable(source);
    int count = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += IsInk(line[x]) ? 1 : 0;
    }
    return count;
}

}  // namespace analysis
