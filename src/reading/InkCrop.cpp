#include "reading/InkCrop.h"

#include <algorithm>

namespace reading {

namespace {

constexpr int kDarkBelow = 128;  // luma; as the page analysis binarises
constexpr double kRuleRowShare = 0.6;
constexpr double kRuleColumnShare = 0.8;
constexpr double kLineShare = 0.4;  // of the tallest band: smaller bands are parts of a line

// The longest run of `dark` cells in a line of `count` cells, and where it starts.
template <typename DarkAt>
std::pair<int, int> LongestRun(int count, DarkAt dark) {
    int best = 0, bestStart = 0, run = 0;
    for (int i = 0; i < count; ++i) {
        run = dark(i) ? run + 1 : 0;
        if (run > best) {
            best = run;
            bestStart = i - run + 1;
        }
    }
    return {bestStart, best};
}

}  // namespace

QImage BinarisedWithoutRules(const QImage& page, const QRect& box) {
    const QRect area = box.intersected(page.rect());
    if (area.isEmpty()) return {};
    QImage source = page;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32)
        source = page.copy(area).convertToFormat(QImage::Format_RGB32);
    const QPoint origin = source.size() == page.size() ? area.topLeft() : QPoint(0, 0);

    const int w = area.width(), h = area.height();
    QImage binary(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(origin.y() + y));
        uchar* out = binary.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[origin.x() + x];
            // The page analysis's weights, in integers: 0.299, 0.587, 0.114 of 1024.
            const int luma = (qRed(p) * 306 + qGreen(p) * 601 + qBlue(p) * 117) >> 10;
            out[x] = luma < kDarkBelow ? 0 : 255;
        }
    }

    auto dark = [&binary](int x, int y) { return binary.constScanLine(y)[x] == 0; };
    for (int y = 0; y < h; ++y) {
        if (y >= h / 4 && y < h - h / 4) continue;
        const auto [start, length] = LongestRun(w, [&](int x) { return dark(x, y); });
        if (length >= kRuleRowShare * w) {
            uchar* row = binary.scanLine(y);
            std::fill(row + start, row + start + length, uchar(255));
        }
    }
    for (int x = 0; x < w; ++x) {
        if (x >= w / 8 && x < w - w / 8) continue;
        const auto [start, length] = LongestRun(h, [&](int y) { return dark(x, y); });
        if (length >= kRuleColumnShare * h) {
            for (int y = start; y < start + length; ++y)
                binary.scanLine(y)[x] = 255;
        }
    }
    return binary;
}

std::vector<QRect> TextLines(const QImage& binary) {
    struct Band {
        int top, bottom;
    };
    std::vector<Band> bands;
    const int w = binary.width(), h = binary.height();
    std::vector<int> left(h, w), right(h, -1);
    for (int y = 0; y < h; ++y) {
        const uchar* row = binary.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (row[x] != 0) continue;
            left[y] = std::min(left[y], x);
            right[y] = x;
        }
        if (right[y] < 0) continue;
        if (!bands.empty() && bands.back().bottom == y - 1)
            bands.back().bottom = y;
        else
            bands.push_back({y, y});
    }
    if (bands.empty()) return {};

    // Small bands join the nearer neighbour until every band is a line.
    for (;;) {
        int tallest = 0;
        for (const Band& band : bands)
            tallest = std::max(tallest, band.bottom - band.top + 1);
        auto small = std::find_if(bands.begin(), bands.end(), [&](const Band& band) {
            return band.bottom - band.top + 1 < kLineShare * tallest;
        });
        if (small == bands.end() || bands.size() == 1) break;
        const auto i = static_cast<size_t>(small - bands.begin());
        const int gapAbove = i > 0 ? small->top - bands[i - 1].bottom : h;
        const int gapBelow = i + 1 < bands.size() ? bands[i + 1].top - small->bottom : h;
        if (gapAbove <= gapBelow) {
            bands[i - 1].bottom = small->bottom;
        } else {
            bands[i + 1].top = small->top;
        }
        bands.erase(small);
    }

    std::vector<QRect> lines;
    for (const Band& band : bands) {
        int l = w, r = -1;
        for (int y = band.top; y <= band.bottom; ++y) {
            l = std::min(l, left[y]);
            r = std::max(r, right[y]);
        }
        lines.push_back(QRect(QPoint(l, band.top), QPoint(r, band.bottom)));
    }
    return lines;
}

}  // namespace reading
