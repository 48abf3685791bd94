#include "reading/NumberGlyphs.h"

#include "reading/InkCrop.h"

#include <algorithm>
#include <cmath>

namespace reading {

namespace {

constexpr int kLeastLineHeight = 5;  // pixels: lower lines are no text the J could match
// Pieces of the line: at least this share of the line's height (smaller ones are a dash, a dot, a
// part of a character) and at most the other share; their tops and bottoms within this share of
// the height from the line's.
constexpr double kTallShare = 0.6;
constexpr double kTallestShare = 1.3;
constexpr double kEdgeSlack = 0.3;
// A glyph's middle lies within this share of the height from the band; what lies further is
// another line or a stroke across.
constexpr double kMiddleSlack = 0.25;
// Before the first tall character: smaller pieces are specks or a stroke's end, and a piece this
// many heights away from the next is a mark of its own.
constexpr double kLeadingSmall = 0.5;
constexpr double kLeadingGap = 1.2;
// A CJK character is about as wide as it is high: its parts join up to this share of the height,
// while the joined part is narrower than the first share.
constexpr double kCjkNarrow = 0.75;
constexpr double kCjkWidest = 1.15;

struct Piece {
    QRect box;
    int label = 0;
};

int Median(std::vector<int> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The pieces that share the band of `seed`'s height with it.
std::vector<const Piece*> LineMembers(const std::vector<Piece>& pieces, const Piece& seed) {
    const int h = seed.box.height();
    std::vector<const Piece*> members;
    for (const Piece& p : pieces) {
        const int ph = p.box.height();
        if (ph < kTallShare * h || ph > kTallestShare * h) continue;
        if (p.box.top() < seed.box.top() - kEdgeSlack * h) continue;
        if (p.box.bottom() > seed.box.bottom() + kEdgeSlack * h) continue;
        members.push_back(&p);
    }
    return members;
}

}  // namespace

double StrokeWidth(const QImage& binary, const QRect& area) {
    const QRect a = area.intersected(binary.rect());
    if (a.isEmpty()) return 0;
    const auto ink = [&](int x, int y) { return binary.constScanLine(y)[x] == 0; };
    // The across run of each pixel, then the down run; the shorter counts.
    std::vector<int> across(size_t(a.width()) * a.height(), 0);
    for (int y = a.top(); y <= a.bottom(); ++y) {
        for (int x = a.left(); x <= a.right();) {
            if (!ink(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end <= a.right() && ink(end, y))
                ++end;
            for (int i = x; i < end; ++i)
                across[size_t(y - a.top()) * a.width() + (i - a.left())] = end - x;
            x = end;
        }
    }
    std::vector<int> runs;
    for (int x = a.left(); x <= a.right(); ++x) {
        for (int y = a.top(); y <= a.bottom();) {
            if (!ink(x, y)) {
                ++y;
                continue;
            }
            int end = y;
            while (end <= a.bottom() && ink(x, end))
                ++end;
            for (int i = y; i < end; ++i)
                runs.push_back(
                    std::min(end - y, across[size_t(i - a.top()) * a.width() + (x - a.left())]));
            y = end;
        }
    }
    if (runs.empty()) return 0;
    return Median(std::move(runs));
}

std::optional<NumberGlyphs> FindNumberGlyphs(const QImage& page, const QRect& box,
                                             bool firstIsCjk) {
    const QRect area = box.intersected(page.rect());
    if (area.isEmpty()) return std::nullopt;
    const QImage binary = BinarisedWithoutRules(page, area);
    if (binary.isNull()) return std::nullopt;
    std::vector<int> labels;
    const std::vector<InkComponent> components = InkComponents(binary, binary.rect(), labels);

    std::vector<Piece> pieces;
    for (const InkComponent& c : components) {
        const QRect& b = c.box;
        if (b.left() == 0 || b.top() == 0 || b.right() == binary.width() - 1 ||
            b.bottom() == binary.height() - 1)
            continue;
        pieces.push_back({b, c.label});
    }

    // The line: the band most pieces of one height share (a tie goes to the taller band, whose
    // glyphs are the number's rather than a short word's).
    const Piece* seed = nullptr;
    size_t most = 0;
    for (const Piece& p : pieces) {
        if (p.box.height() < kLeastLineHeight) continue;
        const size_t count = LineMembers(pieces, p).size();
        if (count > most || (count == most && seed && p.box.height() > seed->box.height())) {
            most = count;
            seed = &p;
        }
    }
    if (!seed) return std::nullopt;
    std::vector<int> tops, bottoms;
    for (const Piece* p : LineMembers(pieces, *seed)) {
        tops.push_back(p->box.top());
        bottoms.push_back(p->box.bottom());
    }
    const int top = Median(tops), bottom = Median(bottoms);
    const int h = bottom - top + 1;
    if (h < kLeastLineHeight) return std::nullopt;

    std::vector<Piece> glyphs;
    for (const Piece& p : pieces) {
        const double middle = (p.box.top() + p.box.bottom()) / 2.0;
        if (middle < top - kMiddleSlack * h || middle > bottom + kMiddleSlack * h) continue;
        if (p.box.height() > kTallestShare * h) continue;
        if (p.box.top() < top - kEdgeSlack * h || p.box.bottom() > bottom + kEdgeSlack * h)
            continue;
        glyphs.push_back(p);
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Piece& a, const Piece& b) { return a.box.left() < b.box.left(); });

    // Characters: pieces that overlap across.
    std::vector<QRect> characters;
    std::vector<std::vector<int>> labelsOf;
    for (const Piece& p : glyphs) {
        if (!characters.empty() && p.box.left() <= characters.back().right()) {
            characters.back() |= p.box;
            labelsOf.back().push_back(p.label);
        } else {
            characters.push_back(p.box);
            labelsOf.push_back({p.label});
        }
    }
    // What stands before the number's first character of its height.
    const auto tall = [&](const QRect& c) { return c.height() >= kLeadingSmall * h; };
    while (!characters.empty()) {
        const QRect& first = characters.front();
        const bool far = characters.size() > 1 &&
                         characters[1].left() - first.right() > kLeadingGap * h;
        if (tall(first) && !far) break;
        characters.erase(characters.begin());
        labelsOf.erase(labelsOf.begin());
    }
    if (characters.empty()) return std::nullopt;
    if (firstIsCjk) {
        while (characters.size() > 1 && characters[0].width() < kCjkNarrow * h &&
               (characters[0] | characters[1]).width() <= kCjkWidest * h) {
            characters[0] |= characters[1];
            labelsOf[0].insert(labelsOf[0].end(), labelsOf[1].begin(), labelsOf[1].end());
            characters.erase(characters.begin() + 1);
            labelsOf.erase(labelsOf.begin() + 1);
        }
    }

    // The stroke, measured on the characters' own pieces only.
    QImage own(binary.size(), QImage::Format_Grayscale8);
    own.fill(255);
    std::vector<char> kept(components.size() + 1, 0);
    for (const std::vector<int>& ls : labelsOf) {
        for (const int l : ls)
            kept[size_t(l)] = 1;
    }
    for (int y = 0; y < own.height(); ++y) {
        uchar* row = own.scanLine(y);
        for (int x = 0; x < own.width(); ++x) {
            if (kept[size_t(labels[size_t(y) * own.width() + x])]) row[x] = 0;
        }
    }

    NumberGlyphs found;
    // The glyphs alone: their ink and the pixel around it (the grey fringe of their strokes).
    found.alone = QImage(area.size(), QImage::Format_RGB32);
    found.alone.fill(Qt::white);
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < own.width() && ny < own.height() &&
                           own.constScanLine(ny)[nx] == 0;
                }
            }
            if (near) found.alone.setPixel(x, y, page.pixel(area.left() + x, area.top() + y));
        }
    }
    found.lineTop = area.top() + top;
    found.lineBottom = area.top() + bottom;
    for (const QRect& c : characters)
        found.characters.push_back(c.translated(area.topLeft()));
    found.stroke = StrokeWidth(own, own.rect());
    return found;
}

}  // namespace reading
