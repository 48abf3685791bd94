/*
 * Turns a page image into a matrix of one byte per pixel, 1 for dark and 0 for light, and looks
 * for ruled lines in it. BuildBinaryMatrix sizes the matrix first and then writes every row, or
 * adopts a dark map that the canvas already has. The counting functions check their whole range
 * once and then read raw rows, while the finders and the tracer go through the checked At. Because
 * elements are 0 or 1, summing them counts dark pixels.
 */
#include "analysis/BinaryMatrix.h"

#include "imaging/Darkness.h"
#include "imaging/Parallelism.h"

#include "imaging/Canvas.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace analysis {

namespace {

// Below this many pixels a second thread costs more than it saves.
constexpr qint64 kMinPixelsForTwoThreads = 1 << 20;

void BinariseRows(const QImage& image, BinaryMatrix& matrix, int fromRow, int toRow) {
    const int width = matrix.Width();
    for (int y = fromRow; y < toRow; ++y) {
        imaging::DarkRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)),
                         matrix.MutableRow(y), width);
    }
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Whether a loop from some start towards `end` by `step` still runs at `value`.
bool Continues(long long value, long long end, int step) {
    // A step of 0 takes the upward test, so a zero range still examines its start; the finders
    // then break out themselves.
    return step >= 0 ? value <= end : value >= end;
}

}  // namespace

MatrixReadError::MatrixReadError(int x, int y)
    : std::out_of_range(
          QStringLiteral("read outside the binary matrix at (%1, %2)").arg(x).arg(y).toStdString()),
      x_(x),
      y_(y) {}

void BinaryMatrix::Reset(int width, int height) {
    ResizeForOverwrite(width, height);
    std::fill(data_.begin(), data_.end(), std::uint8_t{0});
}

// Elements that survive the resize keep their old values, so the caller must write all of them
// before any are read.
void BinaryMatrix::ResizeForOverwrite(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    data_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

bool IsDark(QRgb pixel) {
    return imaging::IsDarkPixel(pixel);
}

void BuildBinaryMatrix(const imaging::Canvas& canvas, BinaryMatrix& matrix,
                       const std::function<void()>& yield) {
    const QImage& raster = canvas.Raster();
    // The loader worked the darkness out as it decoded the page: the matrix takes it over.
    if (canvas.TakeDarkMap(matrix.data_)) {
        // The elements are already in data_, but row offsets are computed from width_, so the size
        // must be set to match.
        matrix.width_ = raster.width();
        matrix.height_ = raster.height();
        if (yield) yield();
        return;
    }
    // The canvas keeps Format_RGB32; anything else is read through a converted copy.
    const bool direct =
        raster.format() == QImage::Format_RGB32 || raster.format() == QImage::Format_ARGB32;
    // Kept in a local of the whole function because image may refer to it while both threads read.
    const QImage converted = direct ? QImage() : raster.convertToFormat(QImage::Format_RGB32);
    const QImage& image = direct ? raster : converted;

    matrix.ResizeForOverwrite(image.width(), image.height());
    if (yield) yield();
    const int height = matrix.Height();
    if (matrix.Empty()) return;

    const qint64 pixels = static_cast<qint64>(matrix.Width()) * height;
    if (pixels >= kMinPixelsForTwoThreads && imaging::PageThreads() > 1) {
        // The halves share no row, so the threads write separate bytes and need no lock: 2001 rows
        // split into 0 to 999 and 1000 to 2000.
        const int split = height / 2;
        try {
            std::thread lower([&] { BinariseRows(image, matrix, split, height); });
            BinariseRows(image, matrix, 0, split);
            // The lambda holds references to this function's locals, so the thread must finish
            // before the return.
            lower.join();
            return;
        } catch (const std::system_error&) {
            // No second thread to be had: do it all here.
        }
    }
    BinariseRows(image, matrix, 0, height);
}

int CountDarkInRow(const BinaryMatrix& matrix, int y, int x1, int x2) {
    if (x1 > x2) return 0;
    if (y < 0 || y >= matrix.Height() || x1 < 0 || x1 >= matrix.Width())
        throw MatrixReadError(x1, y);
    // Reports the first column outside: with width 100, a range of 90 to 120 throws for column
    // 100.
    if (x2 >= matrix.Width()) throw MatrixReadError(matrix.Width(), y);
    const std::uint8_t* row = matrix.Row(y);
    int count = 0;
    for (int x = x1; x <= x2; ++x)
        count += row[x];
    return count;
}

int CountDarkInColumn(const BinaryMatrix& matrix, int x, int y1, int y2) {
    if (y1 > y2) return 0;
    if (x < 0 || x >= matrix.Width() || y1 < 0 || y1 >= matrix.Height())
        throw MatrixReadError(x, y1);
    if (y2 >= matrix.Height()) throw MatrixReadError(x, matrix.Height());
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        count += matrix.Row(y)[x];
    return count;
}

int FindVerticalLine(const BinaryMatrix& matrix, int xStart, int yStart, int xRange,
                     int runLength) {
    const int sx = Sign(xRange), sy = Sign(runLength);
    const long long xEnd = static_cast<long long>(xStart) + xRange;
    const long long yEnd = static_cast<long long>(yStart) + runLength;
    // Both ends count: a run length of -100 from row 500 reads rows 500 down to 400, which is 101
    // pixels.
    const int needed = std::abs(runLength) + 1;
    for (int x = xStart; Continues(x, xEnd, sx); x += sx) {
        int count = 0;
        for (int y = yStart; Continues(y, yEnd, sy); y += sy) {
            count += matrix.At(x, y);
            // With a zero step y never changes, so the loop would not end without this.
            if (sy == 0) break;
        }
        if (count == needed) return x;
        if (sx == 0) break;
    }
    return 0;
}

int FindHorizontalLine(const BinaryMatrix& matrix, int xStart, int yStart, int yRange,
                       int runLength) {
    const int sy = Sign(yRange), sx = Sign(runLength);
    const long long yEnd = static_cast<long long>(yStart) + yRange;
    const long long xEnd = static_cast<long long>(xStart) + runLength;
    const int needed = std::abs(runLength) + 1;
    for (int y = yStart; Continues(y, yEnd, sy); y += sy) {
        int count = 0;
        for (int x = xStart; Continues(x, xEnd, sx); x += sx) {
            count += matrix.At(x, y);
            if (sx == 0) break;
        }
        if (count == needed) return y;
        if (sy == 0) break;
    }
    return 0;
}

namespace {

// The three-pixel window of a tracer, as the bits of "abc" read in window order.
enum Window : int {
    kEnded = 0b000,
    kOnRule = 0b111,
    kRuleFurther = 0b011,  // the rule continues on the far side (lower row, right column)
    kRuleNearer = 0b110,   // the rule continues on the near side (upper row, left column)
};

}  // namespace

int TraceHorizontalLine(const BinaryMatrix& matrix, int xStart, int& y, int step) {
    if (step == 0) return 0;
    int row = y;
    // The end column is itself examined: at width 1000 a walk to the right tests column 994 last.
    const int xEnd = step > 0 ? matrix.Width() - 6 : 5;
    for (int x = xStart; Continues(x, xEnd, step); x += step) {
        // Light above, dark on and below the working row gives 011, so the row moves down one for
        // the next column.
        const int window =
            matrix.At(x, row - 1) << 2 | matrix.At(x, row) << 1 | matrix.At(x, row + 1);
        switch (window) {
            case kEnded:
                // The last column before the empty window: an end seen at 301 going right returns
                // 300.
                return x - step;
            case kOnRule:
                // Only a full window updates the caller's y; drifting changes row alone.
                y = row;
                break;
            case kRuleFurther:
                ++row;
                break;
            case kRuleNearer:
                --row;
                break;
            default:
                break;
        }
    }
    return 0;
}

}  // namespace analysis
