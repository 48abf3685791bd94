#include "analysis/BinaryMatrix.h"

#include "imaging/Parallelism.h"

#include "imaging/Canvas.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis {

namespace {

// The darkness test in integers: 114 B + 587 G + 299 R is the weighted sum times 1000, exact in
// 32 bits. Below 128000 the double sum is below 128 and above it the double sum is 128 or more,
// since the rounding errors of the double products are far below 0.001. At exactly 128000 the
// double sum rounds either way (29 of the 111 such colours come out dark), so those few take the
// double test itself.
constexpr int kWeightB = 114, kWeightG = 587, kWeightR = 299;
constexpr int kThreshold = 128000;

// Below this many pixels a second thread costs more than it saves.
constexpr qint64 kMinPixelsForTwoThreads = 1 << 20;

inline int WeightedSum(QRgb pixel) {
    return kWeightB * qBlue(pixel) + kWeightG * qGreen(pixel) + kWeightR * qRed(pixel);
}

inline std::uint8_t DarkByte(QRgb pixel) {
    const int sum = WeightedSum(pixel);
    if (sum != kThreshold) return sum < kThreshold ? 1 : 0;
    return IsDark(pixel) ? 1 : 0;
}

void BinariseRowScalar(const QRgb* in, std::uint8_t* out, int from, int to) {
    for (int x = from; x < to; ++x)
        out[x] = DarkByte(in[x]);
}

#if defined(__SSE2__)
// Weighted sums of four pixels (bytes B, G, R, A in memory).
inline __m128i WeightedSums(__m128i pixels, __m128i weights) {
    const __m128i zero = _mm_setzero_si128();
    // Per pixel: (114 B + 587 G, 299 R + 0 A) as two 32-bit lanes.
    const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), weights);
    const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), weights);
    const __m128 a = _mm_castsi128_ps(low), b = _mm_castsi128_ps(high);
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_add_epi32(even, odd);
}
#endif

void BinariseRow(const QRgb* in, std::uint8_t* out, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i weights =
        _mm_setr_epi16(kWeightB, kWeightG, kWeightR, 0, kWeightB, kWeightG, kWeightR, 0);
    const __m128i threshold = _mm_set1_epi32(kThreshold);
    const __m128i one = _mm_set1_epi8(1);
    for (; x + 16 <= width; x += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(in + x);
        const __m128i s0 = WeightedSums(_mm_loadu_si128(p), weights);
        const __m128i s1 = WeightedSums(_mm_loadu_si128(p + 1), weights);
        const __m128i s2 = WeightedSums(_mm_loadu_si128(p + 2), weights);
        const __m128i s3 = WeightedSums(_mm_loadu_si128(p + 3), weights);
        const __m128i ties = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi32(s0, threshold), _mm_cmpeq_epi32(s1, threshold)),
            _mm_or_si128(_mm_cmpeq_epi32(s2, threshold), _mm_cmpeq_epi32(s3, threshold)));
        if (_mm_movemask_epi8(ties) != 0) {
            BinariseRowScalar(in, out, x, x + 16);
            continue;
        }
        const __m128i d01 =
            _mm_packs_epi32(_mm_cmplt_epi32(s0, threshold), _mm_cmplt_epi32(s1, threshold));
        const __m128i d23 =
            _mm_packs_epi32(_mm_cmplt_epi32(s2, threshold), _mm_cmplt_epi32(s3, threshold));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_and_si128(_mm_packs_epi16(d01, d23), one));
    }
#endif
    BinariseRowScalar(in, out, x, width);
}

void BinariseRows(const QImage& image, BinaryMatrix& matrix, int fromRow, int toRow) {
    const int width = matrix.Width();
    for (int y = fromRow; y < toRow; ++y) {
        BinariseRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), matrix.MutableRow(y),
                    width);
    }
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Whether a loop from some start towards `end` by `step` still runs at `value`.
bool Continues(long long value, long long end, int step) {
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

void BinaryMatrix::ResizeForOverwrite(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    data_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

bool IsDark(QRgb pixel) {
    return qBlue(pixel) * 0.114 + qGreen(pixel) * 0.587 + qRed(pixel) * 0.299 < 128;
}

void BuildBinaryMatrix(const imaging::Canvas& canvas, BinaryMatrix& matrix,
                       const std::function<void()>& yield) {
    const QImage& raster = canvas.Raster();
    // The canvas keeps Format_RGB32; anything else is read through a converted copy.
    const bool direct =
        raster.format() == QImage::Format_RGB32 || raster.format() == QImage::Format_ARGB32;
    const QImage converted = direct ? QImage() : raster.convertToFormat(QImage::Format_RGB32);
    const QImage& image = direct ? raster : converted;

    matrix.ResizeForOverwrite(image.width(), image.height());
    if (yield) yield();
    const int height = matrix.Height();
    if (matrix.Empty()) return;

    const qint64 pixels = static_cast<qint64>(matrix.Width()) * height;
    if (pixels >= kMinPixelsForTwoThreads && imaging::PageThreads() > 1) {
        const int split = height / 2;
        try {
            std::thread lower([&] { BinariseRows(image, matrix, split, height); });
            BinariseRows(image, matrix, 0, split);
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
    const int needed = std::abs(runLength) + 1;
    for (int x = xStart; Continues(x, xEnd, sx); x += sx) {
        int count = 0;
        for (int y = yStart; Continues(y, yEnd, sy); y += sy) {
            count += matrix.At(x, y);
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
    const int xEnd = step > 0 ? matrix.Width() - 6 : 5;
    for (int x = xStart; Continues(x, xEnd, step); x += step) {
        const int window =
            matrix.At(x, row - 1) << 2 | matrix.At(x, row) << 1 | matrix.At(x, row + 1);
        switch (window) {
            case kEnded:
                return x - step;
            case kOnRule:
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
