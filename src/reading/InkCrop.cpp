#include "reading/InkCrop.h"

#include <algorithm>
#include <array>

namespace reading {

namespace {

constexpr double kRuleRowShare = 0.6;
constexpr double kRuleColumnShare = 0.8;
// A line down the middle of the box, through nearly its whole height: a scanner's streak or a
// stamp's side crossing the cell. No stroke of a character runs from the cell's top to its bottom.
constexpr double kStreakShare = 0.92;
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

namespace {

// The cell's paper and ink: the grey most of it has, and the darkest grey of any amount.
constexpr double kPaperShare = 0.80;  // the paper is at least this light share of the cell...
constexpr double kInkShare = 0.005;   // ...and the ink at least this dark share, or this many
constexpr int kInkPixels = 200;       // pixels in a large cell (a strip's tall title cell)
constexpr int kLeastContrast = 48;    // grey levels between ink and paper: less is no ink
// A pixel is ink up to this share of the way from the ink's grey to the paper's; a pixel darker
// than a neighbour on each side (or as dark as one of them, darker than the other) is the middle
// of a thin stroke and is ink up to the second share: a 1-pixel stroke drawn anti-aliased
// between two columns is two columns of middle grey.
constexpr double kInkUpTo = 0.62;
constexpr double kThinStrokeUpTo = 0.85;
constexpr double kStandsOut = 0.2;  // of the contrast: how much lighter the paper beside it is

}  // namespace

CellPixels CellPixelsOf(const QImage& page, const QRect& box) {
    const QRect area = box.intersected(page.rect());
    if (area.isEmpty()) return {};
    QImage source = page;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32)
        source = page.copy(area).convertToFormat(QImage::Format_RGB32);
    const QPoint origin = source.size() == page.size() ? area.topLeft() : QPoint(0, 0);

    const int w = area.width(), h = area.height();
    CellPixels cell;
    cell.grey = QImage(w, h, QImage::Format_Grayscale8);
    std::array<int, 256> histogram{};
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(origin.y() + y));
        uchar* out = cell.grey.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[origin.x() + x];
            // The page analysis's weights, in integers: 0.299, 0.587, 0.114 of 1024.
            out[x] = static_cast<uchar>((qRed(p) * 306 + qGreen(p) * 601 + qBlue(p) * 117) >> 10);
            ++histogram[out[x]];
        }
    }
    const qint64 pixels = qint64(w) * h;
    int ink = 0, paper = 255;
    const double inkPixels = std::min(kInkShare * pixels, double(kInkPixels));
    for (qint64 seen = 0; ink < 255 && (seen += histogram[ink]) < inkPixels;)
        ++ink;
    for (qint64 seen = 0; paper > 0 && (seen += histogram[paper]) < (1 - kPaperShare) * pixels;)
        --paper;
    cell.binary = QImage(w, h, QImage::Format_Grayscale8);
    cell.binary.fill(255);
    if (paper - ink < kLeastContrast) {
        cell.grey.fill(255);
        return cell;
    }
    // Grey stretched so that the ink is black and the paper white.
    std::array<uchar, 256> stretched{};
    for (int g = 0; g < 256; ++g)
        stretched[g] = static_cast<uchar>(std::clamp((g - ink) * 255 / (paper - ink), 0, 255));
    const int inkBelow = ink + int(kInkUpTo * (paper - ink));
    const int thinBelow = ink + int(kThinStrokeUpTo * (paper - ink));
    // A stroke stands out from the paper beside it; the grain of a scan does not.
    const int standsOut = int(kStandsOut * (paper - ink));
    for (int y = 0; y < h; ++y) {
        const uchar* row = cell.grey.constScanLine(y);
        const uchar* above = cell.grey.constScanLine(std::max(0, y - 1));
        const uchar* below = cell.grey.constScanLine(std::min(h - 1, y + 1));
        uchar* out = cell.binary.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int g = row[x];
            if (g < inkBelow) {
                out[x] = 0;
            } else if (g < thinBelow) {
                const int left = row[std::max(0, x - 1)], right = row[std::min(w - 1, x + 1)];
                auto across = [&](int a, int b) {
                    return (a - g >= standsOut && b >= g) || (b - g >= standsOut && a >= g);
                };
                const bool acrossX = across(left, right);
                const bool acrossY = across(above[x], below[x]);
                if (acrossX || acrossY) out[x] = 0;
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        uchar* row = cell.grey.scanLine(y);
        for (int x = 0; x < w; ++x)
            row[x] = stretched[row[x]];
    }
    // A speck of one or two pixels is a scan's grain: it would stretch a line over the cell.
    const QImage before = cell.binary;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (before.constScanLine(y)[x]) continue;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((dx || dy) && x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h &&
                        !before.constScanLine(y + dy)[x + dx])
                        ++neighbours;
            if (neighbours <= 1) {
                cell.binary.scanLine(y)[x] = 255;
                cell.grey.scanLine(y)[x] = 255;
            }
        }
    }

    auto dark = [&cell](int x, int y) { return cell.binary.constScanLine(y)[x] == 0; };
    auto whiten = [&cell](int x, int y) {
        cell.binary.scanLine(y)[x] = 255;
        cell.grey.scanLine(y)[x] = 255;
    };
    for (int y = 0; y < h; ++y) {
        if (y >= h / 4 && y < h - h / 4) continue;
        const auto [start, length] = LongestRun(w, [&](int x) { return dark(x, y); });
        if (length >= kRuleRowShare * w) {
            // The rule's own grey fringe goes with it.
            for (int x = start; x < start + length; ++x) {
                whiten(x, y);
                for (const int fringe : {y - 1, y + 1})
                    if (fringe >= 0 && fringe < h && !dark(x, fringe)) whiten(x, fringe);
            }
        }
    }
    for (int x = 0; x < w; ++x) {
        const bool nearEdge = x < w / 8 || x >= w - w / 8;
        const auto [start, length] = LongestRun(h, [&](int y) { return dark(x, y); });
        if (length >= (nearEdge ? kRuleColumnShare : kStreakShare) * h) {
            for (int y = start; y < start + length; ++y) {
                whiten(x, y);
                for (const int fringe : {x - 1, x + 1})
                    if (fringe >= 0 && fringe < w && !dark(fringe, y)) whiten(fringe, y);
            }
        }
    }
    return cell;
}

QImage BinarisedWithoutRules(const QImage& page, const QRect& box) {
    return CellPixelsOf(page, box).binary;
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

std::vector<InkComponent> InkComponents(const QImage& binary, const QRect& area,
                                        std::vector<int>& labels) {
    const int w = area.width(), h = area.height();
    labels.assign(size_t(w) * h, 0);
    std::vector<InkComponent> components;
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (labels[size_t(y) * w + x] || binary.constScanLine(area.top() + y)[area.left() + x])
                continue;
            InkComponent component;
            component.label = int(components.size()) + 1;
            int l = x, r = x, t = y, b = y;
            stack.push_back({x, y});
            labels[size_t(y) * w + x] = component.label;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                l = std::min(l, p.x());
                r = std::max(r, p.x());
                t = std::min(t, p.y());
                b = std::max(b, p.y());
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        int& label = labels[size_t(ny) * w + nx];
                        if (label || binary.constScanLine(area.top() + ny)[area.left() + nx]) continue;
                        label = component.label;
                        stack.push_back({nx, ny});
                    }
                }
            }
            component.box = QRect(QPoint(l, t), QPoint(r, b));
            components.push_back(component);
        }
    }
    return components;
}

}  // namespace reading
