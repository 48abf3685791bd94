#include "analysis/BlockPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace analysis {

namespace {

// Share of the frame's width (height) a block's cells may start from its left (top) edge and
// still run along it: the edge's thickness and the cells' insets, on frames of any size.
constexpr double kAlongEdge = 0.04;
constexpr int kAlongEdgePixels = 12;  // and at least this much, for a small page

// A strip standing alone: its sides run over this share of the page's height, lie this share of
// its width apart, in the outer share of its width, and rules cross it.
constexpr double kStripHeight = 0.6;
constexpr double kStripMinWidth = 0.05;
constexpr double kStripMaxWidth = 0.34;
constexpr double kStripSide = 0.4;
constexpr int kStripMinRules = 3;

// Dark pixels of the matrix inside `box` (both corners included), the matrix's edges clipping it.
long long InkIn(const BinaryMatrix& matrix, const QRect& box) {
    const QRect clipped = box.intersected(QRect(0, 0, matrix.Width(), matrix.Height()));
    long long ink = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const std::uint8_t* row = matrix.Row(y);
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            ink += row[x];
    }
    return ink;
}

}  // namespace

BlockPlacement PlaceTitleBlock(const TitleBlock& block, const CornerPoints& frame) {
    BlockPlacement placement;
    QRect bounds;
    for (const TitleBlockCell& cell : block.Cells()) {
        const QRect inside = cell.inside.normalized();
        // A cell the measuring ended in has its right and bottom edges at 0.
        if (inside.left() <= 0 || inside.top() <= 0) continue;
        bounds = bounds.isNull() ? inside : bounds.united(inside);
    }
    if (bounds.isNull()) return placement;
    placement.bounds = bounds;
    const int left = std::min(frame.topLeft.x(), frame.bottomLeft.x());
    const int top = std::min(frame.topLeft.y(), frame.topRight.y());
    const int width = std::max(frame.topRight.x(), frame.bottomRight.x()) - left;
    const int height = std::max(frame.bottomLeft.y(), frame.bottomRight.y()) - top;
    const auto along = [](int from, int extent) {
        return from <= std::max(kAlongEdgePixels, static_cast<int>(kAlongEdge * extent));
    };
    if (along(bounds.left() - left, width)) {
        placement.layout = TitleBlockLayout::BottomTable;
    } else if (along(bounds.top() - top, height)) {
        placement.layout = TitleBlockLayout::EdgeStrip;
    } else {
        placement.layout = TitleBlockLayout::CornerBlock;
    }
    return placement;
}

QRect FreeOfBlock(const BinaryMatrix& matrix, const BlockPlacement& placed, const QRect& inside,
                  int gap) {
    QRect above = inside, beside = inside;
    above.setBottom(std::min(inside.bottom(), placed.bounds.top() - gap));
    beside.setRight(std::min(inside.right(), placed.bounds.left() - gap));
    switch (placed.layout) {
        case TitleBlockLayout::None:
            return inside;
        case TitleBlockLayout::BottomTable:
            return above;
        case TitleBlockLayout::EdgeStrip:
            return beside;
        case TitleBlockLayout::CornerBlock:
            break;
    }
    // What each part leaves out: the part left of the block under its top, or the part above it
    // right of its left edge.
    const QRect leftOfBlock(QPoint(inside.left(), above.bottom() + 1),
                            QPoint(beside.right(), inside.bottom()));
    const QRect overBlock(QPoint(beside.right() + 1, inside.top()),
                          QPoint(inside.right(), above.bottom()));
    const long long lostAbove = InkIn(matrix, leftOfBlock), lostBeside = InkIn(matrix, overBlock);
    if (lostAbove != lostBeside) return lostAbove < lostBeside ? above : beside;
    const auto area = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
    return area(above) >= area(beside) ? above : beside;
}

bool HasStripAlongEdge(const LongLines& lines, const QSize& page) {
    const double w = page.width(), h = page.height();
    if (w <= 0 || h <= 0) return false;
    const auto x = [](const Line& v) { return v.Across((v.from + v.to) / 2.0); };
    for (const Line& v1 : lines.vertical) {
        if (v1.Length() < kStripHeight * h) continue;
        for (const Line& v2 : lines.vertical) {
            const double x1 = x(v1), x2 = x(v2), gap = x2 - x1;
            if (gap < kStripMinWidth * w || gap > kStripMaxWidth * w) continue;
            if (v2.Length() < kStripHeight * h) continue;
            const bool outer = x1 >= (1 - kStripSide) * w || x2 <= kStripSide * w;
            const int top = std::max(v1.from, v2.from), bottom = std::min(v1.to, v2.to);
            if (!outer || bottom - top < kStripHeight * h) continue;
            const double reach = v1.thickness + v2.thickness + 4;
            const int rules = static_cast<int>(
                std::count_if(lines.horizontal.begin(), lines.horizontal.end(), [&](const Line& r) {
                    const double y = r.Across((r.from + r.to) / 2.0);
                    // Across the strip and no further: a table's rules run on past its columns.
                    return y > top && y < bottom && std::abs(r.from - x1) <= reach &&
                           std::abs(r.to - x2) <= reach;
                }));
            if (rules >= kStripMinRules) return true;
        }
    }
    return false;
}

}  // namespace analysis
