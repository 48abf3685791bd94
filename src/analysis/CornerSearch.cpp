#include "analysis/CornerSearch.h"

#include "imaging/Rounding.h"

#include <cmath>
#include <cstring>

namespace analysis {

namespace {

// A search from the left walks its diagonals leftwards and has its row arm pointing right; from
// the right, the mirror image. From the top the walks run downwards and the column arm points
// down; from the bottom, upwards.
struct Geometry {
    bool fromLeft;
    bool fromTop;
};

Geometry GeometryOf(Corner corner) {
    switch (corner) {
        case Corner::TopLeft:
            return {true, true};
        case Corner::BottomRight:
            return {false, false};
        case Corner::BottomLeft:
            return {true, false};
        case Corner::TopRight:
            return {false, true};
    }
    return {true, true};
}

int HalfWidth(const BinaryMatrix& matrix) {
    return imaging::RoundToInt(matrix.Width() / 2.0);
}

bool Continues(int value, int end, int step) {
    return step >= 0 ? value <= end : value >= end;
}

// The arm from (x, y) in direction (dx, dy), read outwards up to its first light pixel.
bool ArmDark(const BinaryMatrix& matrix, int x, int y, int dx, int dy) {
    for (int i = 0; i < kCornerArmLength; ++i) {
        if (matrix.At(x + i * dx, y + i * dy) == 0) return false;
    }
    return true;
}

// Unchecked arms, for searches that stay inside the matrix.
bool ArmsDark(const BinaryMatrix& matrix, int x, int y, int dx, int dy) {
    const std::uint8_t* row = matrix.Row(y);
    for (int i = 1; i < kCornerArmLength; ++i) {
        if (row[x + i * dx] == 0) return false;
    }
    for (int i = 1; i < kCornerArmLength; ++i) {
        if (matrix.Row(y + i * dy)[x] == 0) return false;
    }
    return true;
}

// The first dark element of row[from .. to], searching forwards or backwards; -1 if none.
int FirstDarkForward(const std::uint8_t* row, int from, int to) {
    if (from > to) return -1;
    const void* found = std::memchr(row + from, 1, static_cast<size_t>(to - from + 1));
    return found == nullptr ? -1 : static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
}

int FirstDarkBackward(const std::uint8_t* row, int from, int to) {
    if (from < to) return -1;
#if defined(__GLIBC__)
    const void* found = memrchr(row + to, 1, static_cast<size_t>(from - to + 1));
    return found == nullptr ? -1 : static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
#else
    for (int x = from; x >= to; --x) {
        if (row[x] != 0) return x;
    }
    return -1;
#endif
}

}  // namespace

std::optional<QPoint> SearchCornerByDiagonals(const BinaryMatrix& matrix, int margin,
                                              Corner corner) {
    const Geometry g = GeometryOf(corner);
    const int width = matrix.Width(), height = matrix.Height();
    const int hw = HalfWidth(matrix);
    const double hh = height / 2.0;
    const int dx = g.fromLeft ? -1 : 1;
    const int dy = g.fromTop ? 1 : -1;
    const int firstStart = g.fromLeft ? margin : width - margin;
    const int nextStart = g.fromLeft ? 1 : -1;
    const int yStart = g.fromTop ? margin + 1 : height - margin - 1;
    for (int x0 = firstStart; Continues(x0, hw, nextStart); x0 += nextStart) {
        for (int x = x0, y = yStart;; x += dx, y += dy) {
            if (g.fromLeft ? x < margin : x > width - margin) break;
            if (g.fromTop ? y > hh : y < hh) break;
            if (matrix.At(x, y) != 0 && ArmDark(matrix, x, y, -dx, 0) &&
                ArmDark(matrix, x, y, 0, dy))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

bool SearchStaysInside(const BinaryMatrix& matrix, int margin) {
    const int width = matrix.Width(), height = matrix.Height();
    const int hw = HalfWidth(matrix);
    const int upperHalf = static_cast<int>(std::floor(height / 2.0));
    const int lowerHalf = static_cast<int>(std::ceil(height / 2.0));
    const int reach = kCornerArmLength - 1;
    // The steps stay between the margin and the middle; the arms reach 49 pixels past the middle.
    return margin >= 1 && hw - reach >= 0 && hw + reach <= width - 1 && lowerHalf - reach >= 0 &&
           upperHalf + reach <= height - 1;
}

std::optional<QPoint> SearchCornerByRows(const BinaryMatrix& matrix, int margin, Corner corner) {
    // Walk order: diagonals nearest the corner first, along each from the page's edge. A pixel i
    // steps along its diagonal lies on row M + 1 + i (top) or H - M - 1 - i (bottom), and its
    // diagonal's rank is x + i - M (left searches) or W - M - x + i (right searches). Rows are
    // taken in order of i, so a later row wins only with a lower rank; along a row, the rank
    // grows away from the page's side.
    const Geometry g = GeometryOf(corner);
    const int width = matrix.Width(), height = matrix.Height();
    const int hw = HalfWidth(matrix);
    const double hh = height / 2.0;
    const int armDx = g.fromLeft ? 1 : -1, armDy = g.fromTop ? 1 : -1;
    std::optional<QPoint> best;
    long long bestRank = 0;
    for (int i = 0;; ++i) {
        const int y = g.fromTop ? margin + 1 + i : height - margin - 1 - i;
        if (g.fromTop ? y > hh : y < hh) break;
        if (best && i >= bestRank) break;
        const std::uint8_t* row = matrix.Row(y);
        if (g.fromLeft) {
            int xHigh = hw - i;
            if (best)
                xHigh = static_cast<int>(std::min<long long>(xHigh, bestRank - i + margin - 1));
            for (int x = FirstDarkForward(row, margin, xHigh); x >= 0;
                 x = FirstDarkForward(row, x + 1, xHigh)) {
                if (ArmsDark(matrix, x, y, armDx, armDy)) {
                    best = QPoint(x, y);
                    bestRank = static_cast<long long>(x) + i - margin;
                    break;
                }
            }
        } else {
            int xLow = hw + i;
            if (best)
                xLow = static_cast<int>(std::max<long long>(
                    xLow, static_cast<long long>(width) - margin + i - bestRank + 1));
            for (int x = FirstDarkBackward(row, width - margin, xLow); x >= 0;
                 x = FirstDarkBackward(row, x - 1, xLow)) {
                if (ArmsDark(matrix, x, y, armDx, armDy)) {
                    best = QPoint(x, y);
                    bestRank = static_cast<long long>(width) - margin - x + i;
                    break;
                }
            }
        }
    }
    return best;
}

std::optional<QPoint> SearchCorner(const BinaryMatrix& matrix, int margin, Corner corner) {
    return SearchStaysInside(matrix, margin) ? SearchCornerByRows(matrix, margin, corner)
                                             : SearchCornerByDiagonals(matrix, margin, corner);
}

}  // namespace analysis
