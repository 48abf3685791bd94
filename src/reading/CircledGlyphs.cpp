#include "reading/CircledGlyphs.h"

#include "reading/InkCrop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace reading {

namespace {

constexpr double kLeastHeight = 0.6;  // of the line's height
constexpr double kAspectFrom = 0.55, kAspectTo = 1.3;  // a squeezed text style makes rings ovals
constexpr double kRingFrom = 0.85, kRingTo = 1.15;  // of the radius: where a ring's outside lies
constexpr double kBeyond = 1.6;                     // of the radius: a box's corners lie within
constexpr double kInsideTo = 0.70;                  // of the radius: inside the ring
constexpr double kTouchingInside = 0.45;            // a figure touching the ring reaches in here
constexpr int kRays = 48;
constexpr int kRaysMissed = 4;  // rays that may miss the ring (a gap where the pen lifted)
// From here to the ring a ring is hollow, but for a figure inside that touches it (small circled
// glyphs and bold ones touch along most rays): a disc (●) is not.
constexpr double kHollowFrom = 0.3;  // of the radius
constexpr int kRaysFilled = 44;
constexpr int kRaysTouched = 8;  // rays on which a touching neighbour may lie beyond the ring
constexpr double kPi = 3.14159265358979;

}  // namespace

std::vector<QRect> FindCircledGlyphs(const QImage& binary, const QRect& line) {
    const QRect area = line.intersected(binary.rect());
    std::vector<QRect> rings;
    if (area.height() < 8) return rings;
    std::vector<int> labels;
    const std::vector<InkComponent> components = InkComponents(binary, area, labels);
    const int w = area.width();
    // Whether the glyph `c` within `box` is a ring; `touching` when it touches a neighbour, which
    // may reach round it on one side.
    auto isRing = [&](const InkComponent& c, const QRect& box, bool touching) {
        const double cx = (box.left() + box.right()) / 2.0, cy = (box.top() + box.bottom()) / 2.0;
        const double rx = box.width() / 2.0, ry = box.height() / 2.0;
        auto labelAt = [&](double x, double y) {
            const int ix = int(std::lround(x)), iy = int(std::lround(y));
            if (ix < 0 || iy < 0 || ix >= w || iy >= area.height()) return 0;
            return labels[size_t(iy) * w + ix];
        };
        // A ray can slip between two pixels of a thin ring that touch only at their corners:
        // the pixel and the ones beside it count.
        auto onGlyph = [&](double x, double y) {
            return labelAt(x, y) == c.label || labelAt(x + 1, y) == c.label ||
                   labelAt(x, y + 1) == c.label;
        };
        // Along every ray from the centre the glyph's outermost ink lies near its radius: so it
        // does on a ring, where a box (口, 国, 面) reaches out further along the diagonals and an
        // 8 stays further in at its waist.
        int missed = 0, filled = 0;
        const double step = 0.5 / std::max(rx, ry);
        for (int k = 0; k < kRays; ++k) {
            const double a = 2 * kPi * k / kRays;
            double outermost = 0;
            for (double r = touching ? kRingTo + 0.25 : kBeyond; r >= kHollowFrom && outermost == 0;
                 r -= step)
                if (onGlyph(cx + r * rx * std::cos(a), cy + r * ry * std::sin(a))) outermost = r;
            bool in = false;
            for (double r = kHollowFrom; r < kRingFrom - 0.1 && !in; r += step)
                in = labelAt(cx + r * rx * std::cos(a), cy + r * ry * std::sin(a)) == c.label;
            missed += outermost < kRingFrom || outermost > kRingTo;
            filled += in;
        }
        if (missed > kRaysMissed + (touching ? kRaysTouched : 0) || filled > kRaysFilled)
            return false;
        // Ink inside the ring: a figure of its own, or one that touches the ring.
        bool holds = false;
        for (int y = box.top(); y <= box.bottom() && !holds; ++y) {
            for (int x = box.left(); x <= box.right() && !holds; ++x) {
                const int label = labels[size_t(y) * w + x];
                const double r = std::hypot((x - cx) / rx, (y - cy) / ry);
                holds = label && (label != c.label ? r < kInsideTo : r < kTouchingInside);
            }
        }
        return holds;
    };
    for (const InkComponent& c : components) {
        const QRect& box = c.box;
        if (box.height() < kLeastHeight * area.height() || box.height() < 9) continue;
        const double aspect = double(box.width()) / box.height();
        if (aspect >= kAspectFrom && aspect <= kAspectTo) {
            if (isRing(c, box, false)) rings.push_back(box.translated(area.topLeft()));
            continue;
        }
        if (aspect < kAspectTo) continue;
        // A ring joined to its neighbour: the glyph's ends, each about as wide as its own ink
        // there is tall.
        for (const bool leftEnd : {true, false}) {
            QRect end = box;
            for (int pass = 0; pass < 3; ++pass) {
                const int side = std::max(9, end.height());
                const int x1 = leftEnd ? box.left() : box.right() - side + 1;
                const int x2 = leftEnd ? box.left() + side - 1 : box.right();
                int top = box.bottom() + 1, bottom = box.top() - 1;
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = x1; x <= x2; ++x)
                        if (labels[size_t(y) * w + x] == c.label) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                if (bottom < top) break;
                end = QRect(QPoint(x1, top), QPoint(x2, bottom));
            }
            if (end.height() >= kLeastHeight * area.height() && end.height() >= 9 &&
                isRing(c, end, true))
                rings.push_back(end.translated(area.topLeft()));
        }
    }

    std::sort(rings.begin(), rings.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    return rings;
}

QImage InsideOfRing(const QImage& binary, const QRect& ring) {
    const QRect area = ring.intersected(binary.rect());
    if (area.isEmpty()) return {};
    std::vector<int> labels;
    const std::vector<InkComponent> components = InkComponents(binary, area, labels);
    // The ring is the component that reaches furthest round the box; the figure inside is the
    // rest, and what of the ring's own component lies deep inside (a figure touching it).
    int ringLabel = 0, widest = 0;
    for (const InkComponent& c : components) {
        const int extent = c.box.width() + c.box.height();
        if (extent > widest) {
            widest = extent;
            ringLabel = c.label;
        }
    }
    const double cx = (area.width() - 1) / 2.0, cy = (area.height() - 1) / 2.0;
    const double rx = area.width() / 2.0, ry = area.height() / 2.0;
    const int w = area.width();
    auto figure = [&](int x, int y) {
        const int label = labels[size_t(y) * w + x];
        const double r = std::hypot((x - cx) / rx, (y - cy) / ry);
        return label && (label != ringLabel ? r < kInsideTo + 0.2 : r < kTouchingInside + 0.15);
    };
    int l = w, r = -1, t = area.height(), b = -1;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < w; ++x) {
            if (!figure(x, y)) continue;
            l = std::min(l, x);
            r = std::max(r, x);
            t = std::min(t, y);
            b = std::max(b, y);
        }
    }
    if (r < 0) return {};
    QImage inside(r - l + 1, b - t + 1, QImage::Format_Grayscale8);
    for (int y = t; y <= b; ++y) {
        uchar* out = inside.scanLine(y - t);
        for (int x = l; x <= r; ++x)
            out[x - l] = figure(x, y) ? 0 : 255;
    }
    return inside;
}

QString CircledForm(const QString& inside) {
    bool ok = false;
    const int n = inside.toInt(&ok);
    if (ok && n >= 1 && n <= 20 && !inside.startsWith(u'0'))
        return QString(QChar(char16_t(0x2460 + n - 1)));
    if (inside.size() == 1 && inside[0] >= u'A' && inside[0] <= u'Z')
        return QString(QChar(char16_t(0x24B6 + (inside[0].unicode() - u'A'))));
    return {};
}

}  // namespace reading
