#include "analysis/InkMatrix.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis {

namespace {

constexpr double kSurveySamples = 120000;  // pixels the survey reads
constexpr int kMinThreshold = 36;          // grey levels: the least contrast that is ink
constexpr int kMaxThreshold = 110;
constexpr int kBlock = 64;              // pixels: the side of a block with its own paper level
constexpr int kBlockStep = 4;           // every 4th pixel of every 4th row sets a block's level
constexpr double kBlockQuantile = 0.8;  // of a block's grey levels: its paper
constexpr int kInkedBlock = 60;         // a block this much darker than the paper is mostly ink
constexpr int kWhitePaper = 230;        // grey level of white paper
constexpr double kCleanNoise = 4;       // grey levels of noise that clean paper may show
constexpr int kColourful = 60;          // channel spread of coloured ink
constexpr double kDisagreeing = 0.002;  // share of samples where luminance and contrast differ
constexpr double kColouredInk = 0.01;   // share of the ink that may be coloured on a black page
constexpr qint64 kMinPixelsForTwoThreads = 1 << 20;
constexpr int kRedExcess = 35;         // grey levels red lies above green and blue in a seal's red
constexpr int kPaleRedExcess = 12;     // in the pale edge of its strokes, where the excess also
constexpr double kRedShare = 0.5;      // makes this share of the pixel's contrast
constexpr int kMinRedSamples = 20;     // survey samples of it that make the ink matrix look
constexpr int kMinPaperLevel = 96;     // grey level: darker paper is no paper
constexpr int kPaperReach = 40;        // grey levels from the paper's level that are paper
constexpr int kPaperColourReach = 8;   // grey levels within which pixels give the paper's colour
constexpr double kPaperShare = 0.5;    // of the page within kPaperReach of the paper's level
constexpr double kMaxPaperNoise = 25;  // grey levels: noisier paper is no paper
constexpr double kMaxRedShare = 0.02;  // of the page: more seal red than this is no seal
constexpr double kSealSize = 0.03;  // of the page's shorter side: a red mark this large is a seal
constexpr int kMaxBridge = 300;     // pixels of seal over a line that are the line's ink
constexpr int kSealJoin = 12;       // pixels between red marks of one seal
constexpr int kBridgeHold = 6;      // pixels a line runs on past either end of a bridge
constexpr int kMeetReach = 4;       // pixels past a bridge in which a line across may lie
constexpr int kShadeContrast = 64;  // grey levels: a flat tint lighter than this is no ink
constexpr int kRidgeNear = 2;       // pixels to either side a thin line's pixel is compared with
constexpr int kRidgeFar = 3;
constexpr int kRidgeStep = 12;           // grey levels of contrast it has more than both of them
constexpr int kFlatReach = 3;            // pixels either way a tint's sample looks for its like
constexpr int kFlatSpread = 10;          // grey levels of contrast within which those are alike
constexpr double kShadedShare = 0.0005;  // of the samples, flat tints that make a page shaded
constexpr int kMinShadedSamples = 20;

// Marks of the ink matrix while it is built: seal red, and then seal.
constexpr std::uint8_t kRed = 2, kSeal = 3;

inline int Luminance(QRgb p) {
    return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) + 500) / 1000;
}

inline int Contrast(QRgb paper, QRgb p) {
    return std::max({qRed(paper) - qRed(p), qGreen(paper) - qGreen(p), qBlue(paper) - qBlue(p)});
}

// Red ink as a seal's is red, two seals over each other and the pale edge of its strokes
// included; not brown or orange ink.
inline bool SealRed(QRgb paper, QRgb p) {
    const int excess = qRed(p) - std::max(qGreen(p), qBlue(p));
    return excess >= kRedExcess ||
           (excess >= kPaleRedExcess && excess >= kRedShare * Contrast(paper, p));
}

const QImage& Readable(const QImage& page, QImage& converted) {
    if (page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32)
        return page;
    converted = page.convertToFormat(QImage::Format_RGB32);
    return converted;
}

// The paper's grey level block by block.
struct PaperLevels {
    int columns = 0, rows = 0;
    std::vector<int> levels;
    int At(int x, int y) const { return levels[(y / kBlock) * columns + x / kBlock]; }
};

PaperLevels MeasurePaperLevels(const QImage& image, int globalLevel) {
    PaperLevels paper;
    paper.columns = (image.width() + kBlock - 1) / kBlock;
    paper.rows = (image.height() + kBlock - 1) / kBlock;
    paper.levels.assign(static_cast<size_t>(paper.columns) * paper.rows, globalLevel);
    std::vector<int> grey;
    for (int by = 0; by < paper.rows; ++by) {
        for (int bx = 0; bx < paper.columns; ++bx) {
            grey.clear();
            const int yEnd = std::min(image.height(), (by + 1) * kBlock);
            const int xEnd = std::min(image.width(), (bx + 1) * kBlock);
            for (int y = by * kBlock; y < yEnd; y += kBlockStep) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = bx * kBlock; x < xEnd; x += kBlockStep)
                    grey.push_back(Luminance(row[x]));
            }
            if (grey.empty()) continue;
            const auto nth = grey.begin() + static_cast<long>((grey.size() - 1) * kBlockQuantile);
            std::nth_element(grey.begin(), nth, grey.end());
            // A block filled with ink says nothing about the paper under it.
            if (*nth >= globalLevel - kInkedBlock) paper.levels[by * paper.columns + bx] = *nth;
        }
    }
    // Each block takes the darkest level around it: where grey paper meets white (the corners a
    // turned scan gains), the grey paper must not be measured against the white.
    std::vector<int> darkest(paper.levels.size());
    for (int by = 0; by < paper.rows; ++by) {
        for (int bx = 0; bx < paper.columns; ++bx) {
            int level = 255;
            for (int dy = std::max(by - 1, 0); dy <= std::min(by + 1, paper.rows - 1); ++dy) {
                for (int dx = std::max(bx - 1, 0); dx <= std::min(bx + 1, paper.columns - 1); ++dx)
                    level = std::min(level, paper.levels[dy * paper.columns + dx]);
            }
            darkest[by * paper.columns + bx] = level;
        }
    }
    paper.levels.swap(darkest);
    return paper;
}

// Ink where the paper is darker than `paper` by the threshold in any channel, for pixels from
// `from` to `to` - 1 of a row.
void BinariseRange(const QRgb* in, std::uint8_t* out, int from, int to, QRgb paper, int threshold) {
    int x = from;
#if defined(__SSE2__)
    // Per channel the paper less the pixel (saturated at 0); ink where any channel reaches the
    // threshold. The alpha byte of the paper is 0, so that channel never counts.
    const __m128i paperBytes = _mm_set1_epi32(static_cast<int>(paper & 0x00FFFFFFu));
    const __m128i below = _mm_set1_epi8(static_cast<char>(threshold - 1));
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    const auto inkOf = [&](const QRgb* p) {
        const __m128i contrast =
            _mm_subs_epu8(paperBytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        // All ones where no channel reaches the threshold.
        return _mm_cmpeq_epi32(_mm_subs_epu8(contrast, below), zero);
    };
    for (; x + 16 <= to; x += 16) {
        const __m128i light01 = _mm_packs_epi32(inkOf(in + x), inkOf(in + x + 4));
        const __m128i light23 = _mm_packs_epi32(inkOf(in + x + 8), inkOf(in + x + 12));
        const __m128i light = _mm_packs_epi16(light01, light23);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_andnot_si128(light, one));
    }
#endif
    const int rt = qRed(paper) - threshold, gt = qGreen(paper) - threshold,
              bt = qBlue(paper) - threshold;
    for (; x < to; ++x) {
        const QRgb p = in[x];
        out[x] = int{qRed(p) <= rt} | int{qGreen(p) <= gt} | int{qBlue(p) <= bt};
    }
}

// Row y of a shaded page: ink where the contrast with the page's paper reaches kShadeContrast,
// or reaches the survey's threshold on a thin line: a pixel with more contrast than the pixels
// two or three away on both sides, across or along the row (a rule of grey pixel pairs is, a
// flat tint and the soft edge of a stroke are not).
void BinariseShadedRow(const QImage& image, const PaperSurvey& survey, int y, std::uint8_t* out) {
    const int w = image.width(), h = image.height();
    const auto contrast = [&](int x, int yy) {
        if (x < 0 || yy < 0 || x >= w || yy >= h) return 0;
        return Contrast(survey.paper, reinterpret_cast<const QRgb*>(image.constScanLine(yy))[x]);
    };
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
        const int c = Contrast(survey.paper, in[x]);
        if (c >= kShadeContrast) {
            out[x] = 1;
            continue;
        }
        out[x] = 0;
        if (c < survey.threshold) continue;
        for (int d = kRidgeNear; d <= kRidgeFar && out[x] == 0; ++d) {
            const int across = std::max(contrast(x - d, y), contrast(x + d, y));
            const int along = std::max(contrast(x, y - d), contrast(x, y + d));
            if (c >= across + kRidgeStep || c >= along + kRidgeStep) out[x] = 1;
        }
    }
}

void BinariseRows(const QImage& image, const PaperSurvey& survey, const PaperLevels& levels,
                  BinaryMatrix& ink, int fromRow, int toRow) {
    const int width = ink.Width();
    const int global = std::max(1, Luminance(survey.paper));
    for (int y = fromRow; y < toRow; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = ink.MutableRow(y);
        if (survey.shaded && !survey.redInk) {
            BinariseShadedRow(image, survey, y, out);
            continue;
        }
        for (int bx = 0; bx * kBlock < width; ++bx) {
            // The paper's colour here: the page's paper scaled to this block's level.
            const double scale = double(levels.At(bx * kBlock, y)) / global;
            const int r = std::min(255, static_cast<int>(qRed(survey.paper) * scale));
            const int g = std::min(255, static_cast<int>(qGreen(survey.paper) * scale));
            const int b = std::min(255, static_cast<int>(qBlue(survey.paper) * scale));
            const int rt = r - survey.threshold, gt = g - survey.threshold,
                      bt = b - survey.threshold;
            const int end = std::min(width, (bx + 1) * kBlock);
            if (survey.redInk) {
                for (int x = bx * kBlock; x < end; ++x) {
                    const QRgb p = in[x];
                    const std::uint8_t ink =
                        int{qRed(p) <= rt} | int{qGreen(p) <= gt} | int{qBlue(p) <= bt};
                    out[x] = ink != 0 && SealRed(qRgb(r, g, b), p) ? kRed : ink;
                }
            } else {
                BinariseRange(in, out, bx * kBlock, end, qRgb(r, g, b), survey.threshold);
            }
        }
    }
}

// Red marks of seal size become kSeal, smaller ones (red text) ink. A seal's ring is cut into
// arcs where black lines cross it, so marks close to one another count as one. Returns where
// the seals are.
std::vector<QRect> FindSeals(BinaryMatrix& ink) {
    const int w = ink.Width(), h = ink.Height();
    const int sealSize = std::max(8, static_cast<int>(kSealSize * std::min(w, h)));
    struct Mark {
        QRect box;
        size_t first, count;  // its pixels in `pixels`
    };
    std::vector<Mark> marks;
    std::vector<QPoint> pixels, stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (ink.Row(y)[x] != kRed) continue;
            Mark mark{QRect(x, y, 1, 1), pixels.size(), 0};
            stack.assign(1, QPoint(x, y));
            ink.MutableRow(y)[x] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                pixels.push_back(p);
                mark.box |= QRect(p, p);
                for (int dy = -1; dy <= 1; ++dy) {
                    const int yy = p.y() + dy;
                    if (yy < 0 || yy >= h) continue;
                    std::uint8_t* row = ink.MutableRow(yy);
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = p.x() + dx;
                        if (xx < 0 || xx >= w || row[xx] != kRed) continue;
                        row[xx] = 1;
                        stack.push_back(QPoint(xx, yy));
                    }
                }
            }
            mark.count = pixels.size() - mark.first;
            marks.push_back(mark);
        }
    }
    // Marks whose boxes come within kSealJoin pixels of each other join.
    std::vector<size_t> parent(marks.size());
    for (size_t i = 0; i < marks.size(); ++i)
        parent[i] = i;
    const auto root = [&](size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Swept from left to right, so that only marks that overlap in x are compared.
    std::vector<size_t> order(marks.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return marks[a].box.left() < marks[b].box.left(); });
    for (size_t a = 0; a < order.size(); ++a) {
        const QRect near =
            marks[order[a]].box.adjusted(-kSealJoin, -kSealJoin, kSealJoin, kSealJoin);
        for (size_t b = a + 1; b < order.size() && marks[order[b]].box.left() <= near.right();
             ++b) {
            if (near.intersects(marks[order[b]].box)) parent[root(order[b])] = root(order[a]);
        }
    }
    std::vector<QRect> joined(marks.size());
    for (size_t i = 0; i < marks.size(); ++i)
        joined[root(i)] |= marks[i].box;
    std::vector<QRect> seals;
    for (size_t i = 0; i < marks.size(); ++i) {
        const QRect& box = joined[root(i)];
        if (box.width() < sealSize || box.height() < sealSize) continue;
        for (size_t k = 0; k < marks[i].count; ++k) {
            const QPoint p = pixels[marks[i].first + k];
            ink.MutableRow(p.y())[p.x()] = kSeal;
        }
        if (root(i) == i) seals.push_back(box);
    }
    return seals;
}

// Seal painted over a line is the line's ink. Along a row (then along a column), a run of seal
// between ink at both ends is bridged (made ink) when the line goes on past the seal at one end
// (it comes out as kBridgeHold pixels of ink in a row before any paper) and, at the other end,
// either goes on too or meets a line across it (a divider under a seal down to the rule above). The
// rest of the seals is paper: a seal's side between two rules across it is not bridged.
void BridgeSeals(BinaryMatrix& ink, const std::vector<QRect>& seals) {
    constexpr std::uint8_t kBridged = 4;
    const int w = ink.Width(), h = ink.Height();
    const auto value = [&](int x, int y) -> std::uint8_t {
        return x >= 0 && y >= 0 && x < w && y < h ? ink.Row(y)[x] : 0;
    };
    const auto isInk = [](std::uint8_t v) { return v == 1 || v == kBridged; };
    // Walks the line from (x0, y0) in direction (dx, dy) over `steps` pixels.
    const auto bridge = [&](int x0, int y0, int dx, int dy, int steps) {
        const auto at = [&](int i) { return value(x0 + i * dx, y0 + i * dy); };
        // The line goes on: past the seal (and anything else not paper) it comes out as
        // kBridgeHold pixels of ink in a row before any paper. Seal lettering over a line leaves
        // it in short pieces under the seal; a rule across a seal's side holds only a few pixels
        // before more seal or the paper beyond.
        const auto goesOn = [&](int from, int step) {
            if (!isInk(at(from))) return false;
            int run = 0;
            for (int k = 0; k < kMaxBridge; ++k) {
                const std::uint8_t v = at(from + k * step);
                if (v == 0) return false;
                run = isInk(v) ? run + 1 : 0;
                if (run >= kBridgeHold) return true;
            }
            return false;
        };
        const auto across = [&](int i) {
            const int x = x0 + i * dx, y = y0 + i * dy;
            for (int k = 1; k <= kBridgeHold; ++k) {
                if (value(x + k * dy, y + k * dx) == 0 || value(x - k * dy, y - k * dx) == 0)
                    return false;
            }
            return true;
        };
        for (int i = 0; i < steps;) {
            if (at(i) != kSeal) {
                ++i;
                continue;
            }
            int first = i, last = i;
            while (at(first - 1) == kSeal)
                --first;
            while (at(last + 1) == kSeal)
                ++last;
            const int before = first - 1, after = last + 1;
            const bool on = goesOn(before, -1), onAfter = goesOn(after, 1);
            // A line across within a few pixels past the seal's end.
            const auto meets = [&](int from, int step) {
                for (int k = 0; k < kMeetReach && isInk(at(from + k * step)); ++k) {
                    if (across(from + k * step)) return true;
                }
                return false;
            };
            const bool bridged = isInk(at(before)) && isInk(at(after)) && (on || onAfter) &&
                                 (on || meets(before, -1)) && (onAfter || meets(after, 1)) &&
                                 last - first + 1 <= kMaxBridge;
            if (bridged) {
                for (int k = first; k <= last; ++k)
                    ink.MutableRow(y0 + k * dy)[x0 + k * dx] = kBridged;
            }
            i = last + 1;
        }
    };
    for (const QRect& seal : seals) {
        for (int y = seal.top(); y <= seal.bottom(); ++y)
            bridge(seal.left(), y, 1, 0, seal.width());
        for (int x = seal.left(); x <= seal.right(); ++x)
            bridge(x, seal.top(), 0, 1, seal.height());
    }
    for (const QRect& seal : seals) {
        for (int y = seal.top(); y <= seal.bottom(); ++y) {
            std::uint8_t* row = ink.MutableRow(y);
            for (int x = seal.left(); x <= seal.right(); ++x) {
                if (row[x] == kSeal) row[x] = 0;
                if (row[x] == kBridged) row[x] = 1;
            }
        }
    }
}

// Drops ink pixels without ink among their eight neighbours.
void DropLonePixels(BinaryMatrix& ink) {
    const int w = ink.Width(), h = ink.Height();
    std::vector<std::uint8_t> above(static_cast<size_t>(w), 0), current(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::copy_n(ink.Row(y), w, current.begin());
        const std::uint8_t* below = y + 1 < h ? ink.Row(y + 1) : nullptr;
        std::uint8_t* out = ink.MutableRow(y);
        for (int x = 0; x < w; ++x) {
            if (current[x] == 0) continue;
            int neighbours = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                const int xx = x + dx;
                if (xx < 0 || xx >= w) continue;
                neighbours += above[xx] + (dx != 0 ? current[xx] : 0) + (below ? below[xx] : 0);
            }
            if (neighbours == 0) out[x] = 0;
        }
        above.swap(current);
    }
}

}  // namespace

PaperSurvey SurveyPaper(const QImage& source) {
    PaperSurvey survey;
    QImage converted;
    const QImage& page = Readable(source, converted);
    const qint64 pixels = static_cast<qint64>(page.width()) * page.height();
    if (pixels == 0) return survey;
    const int step = std::max(1, static_cast<int>(std::ceil(std::sqrt(pixels / kSurveySamples))));

    std::array<int, 256> histogram{};
    std::vector<QRgb> samples;
    samples.reserve(static_cast<size_t>(pixels / (qint64{step} * step)) + page.width() + 1);
    for (int y = step / 2; y < page.height(); y += step) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = step / 2; x < page.width(); x += step) {
            samples.push_back(row[x]);
            ++histogram[Luminance(row[x])];
        }
    }
    if (samples.empty()) return survey;

    // The paper is the commonest grey level (smoothed over five levels).
    int level = 255, best = -1;
    for (int v = 0; v < 256; ++v) {
        int sum = 0;
        for (int d = -2; d <= 2; ++d)
            sum += (v + d >= 0 && v + d < 256) ? histogram[v + d] : 0;
        if (sum > best) {
            best = sum;
            level = v;
        }
    }
    // The paper's colour, and its noise from the median distance to its level.
    double r = 0, g = 0, b = 0;
    int near = 0, close = 0;
    std::array<int, kPaperReach + 1> deviations{};
    for (QRgb p : samples) {
        const int d = std::abs(Luminance(p) - level);
        if (d > kPaperReach) continue;
        ++deviations[d];
        ++close;
        if (d <= kPaperColourReach) {
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++near;
        }
    }
    survey.paper = near > 0
                       ? qRgb(static_cast<int>(r / near + 0.5), static_cast<int>(g / near + 0.5),
                              static_cast<int>(b / near + 0.5))
                       : qRgb(level, level, level);
    for (int d = 0, counted = 0; d <= kPaperReach; ++d) {
        counted += deviations[d];
        if (2 * counted > close) {
            survey.noise = 1.4826 * d;
            break;
        }
    }
    survey.paperFound = level >= kMinPaperLevel && survey.noise <= kMaxPaperNoise &&
                        close >= kPaperShare * static_cast<double>(samples.size());
    survey.threshold = std::clamp(static_cast<int>(std::lround(3.5 * survey.noise + 14)),
                                  kMinThreshold, kMaxThreshold);

    int inkSamples = 0, coloured = 0, disagreeing = 0, red = 0, flat = 0;
    // A tint: a sample of light ink whose neighbours a few pixels away on all four sides are
    // the same tint (a thin rule or the soft edge of a stroke has paper or darker ink there).
    const auto flatTint = [&](int x, int y) {
        const QRgb p = reinterpret_cast<const QRgb*>(page.constScanLine(y))[x];
        const int c = Contrast(survey.paper, p);
        if (c < survey.threshold || c >= kShadeContrast) return false;
        if (x < kFlatReach || y < kFlatReach || x + kFlatReach >= page.width() ||
            y + kFlatReach >= page.height())
            return false;
        const QRgb around[] = {
            reinterpret_cast<const QRgb*>(page.constScanLine(y))[x - kFlatReach],
            reinterpret_cast<const QRgb*>(page.constScanLine(y))[x + kFlatReach],
            reinterpret_cast<const QRgb*>(page.constScanLine(y - kFlatReach))[x],
            reinterpret_cast<const QRgb*>(page.constScanLine(y + kFlatReach))[x]};
        for (QRgb q : around) {
            if (std::abs(Contrast(survey.paper, q) - c) > kFlatSpread) return false;
        }
        return true;
    };
    // The samples in row order: only those of a tint's contrast are looked at around.
    {
        size_t i = 0;
        for (int y = step / 2; y < page.height(); y += step) {
            for (int x = step / 2; x < page.width(); x += step, ++i) {
                const int c = Contrast(survey.paper, samples[i]);
                if (c >= survey.threshold && c < kShadeContrast) flat += flatTint(x, y) ? 1 : 0;
            }
        }
    }
    for (QRgb p : samples) {
        const bool ink = Contrast(survey.paper, p) >= survey.threshold;
        const bool dark = Luminance(p) < 128;
        disagreeing += ink != dark ? 1 : 0;
        if (!ink) continue;
        ++inkSamples;
        const int spread =
            std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
        coloured += spread >= kColourful ? 1 : 0;
        red += SealRed(survey.paper, p) ? 1 : 0;
    }
    const double all = static_cast<double>(samples.size());
    survey.lightInk = disagreeing > std::max(30.0, kDisagreeing * all);
    // Red all over the page is no seal: red ink then is ink like any other.
    survey.redInk = red >= kMinRedSamples && red <= kMaxRedShare * all;
    survey.blackOnWhite = Luminance(survey.paper) >= kWhitePaper && survey.noise <= kCleanNoise &&
                          coloured <= std::max(30.0, kColouredInk * inkSamples) && !survey.redInk;
    survey.shaded = survey.noise <= kCleanNoise && survey.threshold < kShadeContrast &&
                    flat >= std::max<double>(kMinShadedSamples, kShadedShare * all);
    return survey;
}

void BuildInkMatrix(const QImage& source, const PaperSurvey& survey, BinaryMatrix& ink) {
    QImage converted;
    const QImage& page = Readable(source, converted);
    ink.Reset(page.width(), page.height());
    if (ink.Empty()) return;
    const PaperLevels levels = MeasurePaperLevels(page, Luminance(survey.paper));
    const int height = ink.Height();
    const qint64 pixels = static_cast<qint64>(ink.Width()) * height;
    bool done = false;
    if (pixels >= kMinPixelsForTwoThreads && std::thread::hardware_concurrency() != 1) {
        try {
            std::thread lower([&] { BinariseRows(page, survey, levels, ink, height / 2, height); });
            BinariseRows(page, survey, levels, ink, 0, height / 2);
            lower.join();
            done = true;
        } catch (const std::system_error&) {
            // No second thread to be had: do it all here.
        }
    }
    if (!done) BinariseRows(page, survey, levels, ink, 0, height);
    if (survey.redInk) BridgeSeals(ink, FindSeals(ink));
    if (survey.noise > kCleanNoise) DropLonePixels(ink);
}

long long CountFaintInk(const QImage& source, const PaperSurvey& survey, const BinaryMatrix& dark,
                        const QRect& window, int rowStep) {
    rowStep = std::max(rowStep, 1);
    QImage converted;
    const QImage& page = Readable(source, converted);
    const QRect r = window.intersected(
        QRect(0, 0, std::min(page.width(), dark.Width()), std::min(page.height(), dark.Height())));
    if (r.isEmpty()) return 0;
    std::vector<std::uint8_t> contrast(static_cast<size_t>(page.width()));
    long long faint = 0;
    const int last = dark.Width() - 1;
    for (int y = r.top(); y <= r.bottom(); y += rowStep) {
        BinariseRange(reinterpret_cast<const QRgb*>(page.constScanLine(y)), contrast.data(),
                      r.left(), r.right() + 1, survey.paper, survey.threshold);
        const std::uint8_t* row = dark.Row(y);
        const std::uint8_t* above = y > 0 ? dark.Row(y - 1) : row;
        const std::uint8_t* below = y + 1 < dark.Height() ? dark.Row(y + 1) : row;
        for (int x = r.left(); x <= r.right(); ++x) {
            // Most of the window is paper or dark ink that both see: eight pixels at a time.
            if (x + 8 <= r.right() + 1) {
                std::uint64_t ink, seen;
                std::memcpy(&ink, contrast.data() + x, sizeof ink);
                std::memcpy(&seen, row + x, sizeof seen);
                if ((ink & ~seen) == 0) {
                    x += 7;
                    continue;
                }
            }
            if (contrast[x] == 0 || row[x] != 0) continue;
            const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, last);
            bool nearDark = false;
            for (int i = x0; i <= x1 && !nearDark; ++i)
                nearDark = above[i] != 0 || row[i] != 0 || below[i] != 0;
            faint += nearDark ? 0 : 1;
        }
    }
    return faint;
}

}  // namespace analysis
