#include "analysis/SourceRegions.h"

#include "analysis/WhiteBox.h"
#include "imaging/Canvas.h"
#include "imaging/Rounding.h"

#include <algorithm>
#include <optional>

namespace analysis {

namespace {

// The small table in the frame's top-right corner: its left border is a vertical rule of 41
// pixels from 15 pixels under the frame's top, between 600 and 300 pixels left of its right edge.
constexpr int kTableScanFrom = 600;
constexpr int kTableScanWidth = 300;
constexpr int kBorderTop = 15;
constexpr int kBorderRun = 40;
constexpr int kBorderDepth = 150;  // rows under TR.y + 15 .. the border may run
// How far the erased box may grow towards the frame's top and right rules: the table's rules
// run into the frame's, and a thick frame leaves their ends between its inner edge and the box.
constexpr int kStubReach = 8;  // pixels

// The dark share of row y (columns x1..x2) or of column x (rows y1..y2) of the matrix.
double DarkShareOfRow(const BinaryMatrix& matrix, int y, int x1, int x2) {
    const std::uint8_t* row = matrix.Row(y);
    int dark = 0;
    for (int x = x1; x <= x2; ++x)
        dark += row[x];
    return double(dark) / (x2 - x1 + 1);
}
double DarkShareOfColumn(const BinaryMatrix& matrix, int x, int y1, int y2) {
    int dark = 0;
    for (int y = y1; y <= y2; ++y)
        dark += matrix.Row(y)[x];
    return double(dark) / (y2 - y1 + 1);
}

void EraseTopRightTable(imaging::Canvas& canvas, BinaryMatrix& matrix, const QPoint& tr) {
    const int xs = FindVerticalLine(matrix, tr.x() - kTableScanFrom, tr.y() + kBorderTop,
                                    kTableScanWidth, kBorderRun);
    if (!(tr.x() - kTableScanFrom < xs && xs < tr.x() - kTableScanWidth)) return;

    int yb = tr.y() + kBorderDepth + 1;
    for (int y = tr.y() + kBorderTop; y <= tr.y() + kBorderDepth; ++y) {
        if (matrix.At(xs - 1, y) + matrix.At(xs, y) + matrix.At(xs + 1, y) == 0) {
            yb = y - 1;
            break;
        }
    }

    int x1 = xs - 5, y1 = tr.y() + 8, x2 = tr.x() - 8, y2 = yb + 5;
    // Checked before anything is painted, so that the canvas and the matrix never disagree.
    if (x1 < 0 || y1 < 0) throw MatrixReadError(x1, y1);
    if (x2 >= matrix.Width() || y2 >= matrix.Height()) throw MatrixReadError(x2, y2);
    // The ends of the table's rules between the box and the frame's rules go too: up to the
    // frame's top rule (a row dark nearly all along) and its right rule (a column dark nearly all
    // down), never into them.
    constexpr double kRule = 0.9;  // dark share of a row or column that is the frame's rule
    for (int k = 0; k < kStubReach && y1 > 0 && DarkShareOfRow(matrix, y1 - 1, x1, x2) < kRule; ++k)
        --y1;
    for (int k = 0; k < kStubReach && x2 + 1 < matrix.Width() &&
                    DarkShareOfColumn(matrix, x2 + 1, y1, y2) < kRule;
         ++k)
        ++x2;
    PaintWhiteBox(canvas, x1, y1, x2, y2);
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t* row = matrix.MutableRow(y);
        std::fill(row + x1, row + x2 + 1, std::uint8_t{0});
    }
}

// The first column with ink in rows y1..y2 on a walk over the columns from `from` to `to` (either
// way), as counting each column in turn finds it, and throwing where that count would read
// outside the matrix; but read along the rows: a walk down the columns of a page-wide matrix
// misses the cache at every pixel.
std::optional<int> FirstInkColumn(const BinaryMatrix& matrix, int from, int to, int y1, int y2) {
    const int step = from <= to ? 1 : -1;
    if (y1 > y2) return std::nullopt;  // every count is 0
    const int w = matrix.Width();
    if (y1 < 0 || y1 >= matrix.Height() || from < 0 || from >= w) throw MatrixReadError(from, y1);
    if (y2 >= matrix.Height()) throw MatrixReadError(from, matrix.Height());
    const int last = std::clamp(to, 0, w - 1);  // the last column the walk reads inside
    int found = last + step;                    // nearest to `from` so far
    for (int y = y1; y <= y2; ++y) {
        const std::uint8_t* row = matrix.Row(y);
        for (int x = from; x != found; x += step) {
            if (row[x] != 0) {
                found = x;
                break;
            }
        }
    }
    if (found != last + step) return found;
    if (last != to) throw MatrixReadError(last + step, y1);  // the walk went on outside
    return std::nullopt;
}

// Shrinks P-Q to the bounding box of its ink plus one light pixel on every side.
void FitToInk(const BinaryMatrix& matrix, QPoint& p, QPoint& q) {
    for (int y = p.y(); y <= q.y(); ++y) {
        if (CountDarkInRow(matrix, y, p.x(), q.x()) > 0) {
            p.setY(y - 1);
            break;
        }
    }
    for (int y = q.y(); y >= p.y(); --y) {
        if (CountDarkInRow(matrix, y, p.x(), q.x()) > 0) {
            q.setY(y + 1);
            break;
        }
    }
    if (p.x() <= q.x()) {
        if (const std::optional<int> x = FirstInkColumn(matrix, p.x(), q.x(), p.y(), q.y()))
            p.setX(*x - 1);
    }
    if (q.x() >= p.x()) {
        if (const std::optional<int> x = FirstInkColumn(matrix, q.x(), p.x(), p.y(), q.y()))
            q.setX(*x + 1);
    }
}

// Paints the number's first character (and the gap after it) white and prints "J" in its place.
void ReplaceNumberInitial(imaging::Canvas& canvas, const BinaryMatrix& matrix, QPoint& p,
                          const QPoint& q) {
    int f = -1;
    int emptyColumns = 0;
    for (int x = p.x() + 1; x <= q.x(); ++x) {
        if (CountDarkInColumn(matrix, x, p.y(), q.y()) == 0) {
            ++emptyColumns;
        } else if (emptyColumns > 0) {
            f = x - 1;
            break;
        }
    }
    if (p.x() >= f) return;

    PaintWhiteBox(canvas, p.x(), p.y(), f, q.y());
    // The cell's height in pixels is taken as the size in points; the size applied is then used
    // as a length in pixels.
    canvas.SetFontSize(q.y() - p.y());
    const double s = canvas.FontSize();
    canvas.SetCurrentX(f - s * 0.725);
    canvas.SetCurrentY(p.y() - s * 0.275);
    canvas.DrawText(QStringLiteral("J"));
    p.setX(imaging::RoundToInt(p.x() - s * 0.25));
}

}  // namespace

void FitSourceRegion(imaging::Canvas& canvas, BinaryMatrix& matrix, const CornerPoints& frame,
                     SourceRegion which, QRect& region, const SourceRegionOptions& options) {
    if (which == SourceRegion::DrawingArea && options.deleteTopRightTable)
        EraseTopRightTable(canvas, matrix, frame.topRight);
    // The corners move as the fit goes: a read outside the matrix halfway leaves the edges
    // fitted so far, and the pass goes on with them.
    struct Corners {
        QRect& region;
        QPoint p, q;
        ~Corners() { region = QRect(p, q); }
    } corners{region, region.topLeft(), region.bottomRight()};
    FitToInk(matrix, corners.p, corners.q);
    if (which == SourceRegion::Number && options.frameNumberInitialToJ)
        ReplaceNumberInitial(canvas, matrix, corners.p, corners.q);
}

}  // namespace analysis
