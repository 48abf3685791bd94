#include "analysis/PageOrientation.h"

#include "analysis/PageStructure.h"
#include "analysis/TextDirection.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace analysis {

namespace {

constexpr double kBindingRatio = 1.6;    // the left margin at least this many times the right one
constexpr double kBindingExcess = 0.01;  // and wider by this share of the page's width
constexpr double kSameRegion = 0.5;      // blocks overlapping this much are one block
constexpr double kSameFrame = 0.9;       // outlines of this share of the largest one's area

// A rectangle of the page turned clockwise by `turns` (width x height before the turns), taken
// back to the page as it stands.
QRect TurnBack(QRect r, int width, int height, int turns) {
    // Undo one quarter turn at a time: the turned page's (x', y') was the page's (y', h - 1 - x').
    int w = width, h = height;
    for (int i = 1; i < turns; ++i)
        std::swap(w, h);
    for (int i = 0; i < turns; ++i) {
        // Before this quarter turn the page was w x h; after it, h x w.
        r = QRect(QPoint(r.top(), h - 1 - r.right()), QPoint(r.bottom(), h - 1 - r.left()));
        std::swap(w, h);
    }
    return r;
}

struct Candidate {
    int turns = 0;
    PageStructure structure;
    QRect block;  // the title block's place on the page as it stands
    bool binding = false;
    bool strong = false;  // a bottom table or an edge strip
};

// The left margin is the widest of the four by far: a binding margin.
bool HasBindingMargin(const Outline& o, int width, int height) {
    const double left = std::min(o.topLeft.x(), o.bottomLeft.x());
    const double right = width - 1 - std::max(o.topRight.x(), o.bottomRight.x());
    const double top = std::min(o.topLeft.y(), o.topRight.y());
    const double bottom = height - 1 - std::max(o.bottomLeft.y(), o.bottomRight.y());
    const double others = std::max({right, top, bottom, 0.0});
    return left >= kBindingRatio * others && left - others >= kBindingExcess * width;
}

double Overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    if (both.isEmpty()) return 0;
    const double shared = double(both.width()) * both.height();
    return shared / std::min(double(a.width()) * a.height(), double(b.width()) * b.height());
}

// The text direction over the candidates' blocks, each block counted once.
TextDirection BlocksText(const BinaryMatrix& ink, const std::vector<Candidate>& candidates) {
    std::vector<QRect> read;
    TextDirection sum;
    for (const Candidate& c : candidates) {
        bool seen = false;
        for (const QRect& r : read)
            seen = seen || Overlap(r, c.block) >= kSameRegion;
        if (seen) continue;
        read.push_back(c.block);
        const TextDirection d = FindTextDirection(ink, c.block);
        sum.alongRows += d.alongRows;
        sum.alongColumns += d.alongColumns;
    }
    sum.Decide();
    return sum;
}

// Keeps the candidates that pass `test`, when any does.
template <typename Test>
void PreferThose(std::vector<Candidate>& candidates, Test test) {
    std::vector<Candidate> kept;
    for (const Candidate& c : candidates) {
        if (test(c)) kept.push_back(c);
    }
    if (!kept.empty()) candidates.swap(kept);
}

}  // namespace

PageOrientation FindPageOrientation(const BinaryMatrix& ink, const LongLines& lines) {
    PageOrientation orientation;
    const int width = ink.Width(), height = ink.Height();
    if (ink.Empty()) return orientation;

    std::vector<Candidate> candidates;
    QRect largest;  // the table of a ruled table page as it stands, for a page without candidates
    for (int turns = 0; turns < 4; ++turns) {
        const bool sideways = turns % 2 != 0;
        const int w = sideways ? height : width;
        const PageStructure s =
            AnalyseTurnedStructure(ink, TurnLines(lines, width, height, turns), turns);
        if (turns == 0 && s.ruledTable) {
            const Outline& o = s.outline;
            largest = QRectF(o.topLeft, o.bottomRight).toAlignedRect();
        }
        if (s.drawingClass != DrawingClass::FrameClass) continue;
        Candidate c;
        c.turns = turns;
        c.structure = s;
        c.block = TurnBack(BlockBounds(s), width, height, turns);
        c.binding = HasBindingMargin(s.outline, w, sideways ? width : height);
        c.strong = s.block.layout != TitleBlockLayout::CornerBlock;
        candidates.push_back(c);
    }

    // The frame is the largest rectangle that holds a block, in any turn: a box inside it (a
    // building's outer walls, a notes box) that holds something like a block only when seen
    // turned does not compete with it.
    double frameArea = 0;
    for (const Candidate& c : candidates)
        frameArea = std::max(frameArea, c.structure.outline.Width() * c.structure.outline.Height());
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const Candidate& c) {
                                        const Outline& o = c.structure.outline;
                                        return o.Width() * o.Height() < kSameFrame * frameArea;
                                    }),
                     candidates.end());

    // One candidate, no turn: an upright page whose block nothing else resembles. Or the only one
    // with its binding margin on the left: the text need not be read.
    if (candidates.size() == 1 && candidates.front().turns == 0) return orientation;
    int binding = 0;
    for (const Candidate& c : candidates)
        binding += c.binding ? 1 : 0;
    if (binding == 1 && std::any_of(candidates.begin(), candidates.end(),
                                    [](const Candidate& c) { return c.binding && c.turns == 0; }))
        return orientation;

    const TextDirection text =
        candidates.empty() ? (largest.isEmpty() ? TextDirection{} : FindTextDirection(ink, largest))
                           : BlocksText(ink, candidates);
    // Text sure of its direction rules out the turns it contradicts: a quarter turn for text down
    // the columns, none or a half turn for text along the rows.
    if (text.Sure()) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const Candidate& c) {
                                            return (c.turns % 2 != 0) !=
                                                   (text.run == TextRun::Columns);
                                        }),
                         candidates.end());
    }
    if (candidates.empty()) {
        // No frame stands upright in a way the text allows: the page stays as it is, unless its
        // text runs down the columns, which says it is turned without saying which way.
        orientation.known = !(text.Sure() && text.run == TextRun::Columns);
        return orientation;
    }
    PreferThose(candidates, [](const Candidate& c) { return c.binding; });
    // Too few lines of text to be sure of still lean one way or the other.
    if (text.alongRows != text.alongColumns) {
        PreferThose(candidates, [&](const Candidate& c) {
            return (c.turns % 2 != 0) == (text.alongColumns > text.alongRows);
        });
    }
    PreferThose(candidates, [](const Candidate& c) { return c.strong; });
    // Nothing says the page is turned: it is taken as it comes.
    PreferThose(candidates, [](const Candidate& c) { return c.turns == 0; });
    if (candidates.size() > 1) {
        orientation.known = false;
        return orientation;
    }
    orientation.quarterTurns = candidates.front().turns;
    return orientation;
}

}  // namespace analysis
