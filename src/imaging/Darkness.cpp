#include "imaging/Darkness.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imaging {

namespace {

// The darkness test in integers: 114 B + 587 G + 299 R is the weighted sum times 1000, exact in
// 32 bits. Below 128000 the double sum is below 128 and above it the double sum is 128 or more,
// since the rounding errors of the double products are far below 0.001. At exactly 128000 the
// double sum rounds either way (29 of the 111 such colours come out dark), so those few take the
// double test itself.
constexpr int kWeightB = 114, kWeightG = 587, kWeightR = 299;
constexpr int kThreshold = 128000;

inline int WeightedSum(QRgb pixel) {
    return kWeightB * qBlue(pixel) + kWeightG * qGreen(pixel) + kWeightR * qRed(pixel);
}

inline std::uint8_t DarkByte(QRgb pixel) {
    const int sum = WeightedSum(pixel);
    if (sum != kThreshold) return sum < kThreshold ? 1 : 0;
    return IsDarkPixel(pixel) ? 1 : 0;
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

}  // namespace

void DarkRow(const QRgb* in, std::uint8_t* out, int width) {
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

bool IsDarkPixel(QRgb pixel) {
    return qBlue(pixel) * 0.114 + qGreen(pixel) * 0.587 + qRed(pixel) * 0.299 < 128;
}

}  // namespace imaging
