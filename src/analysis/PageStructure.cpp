#include "analysis/PageStructure.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

constexpr double kEdgeShare = 0.3;        // an outline's edge runs at least this share of the page
constexpr double kFrameShare = 0.5;       // a frame covers at least half the page each way
constexpr double kCornerBlockGap = 0.1;   // a corner block starts this share right of the left edge
constexpr double kStripStart = 0.55;      // a strip along the right edge lies right of this share
constexpr double kStripWidth = 0.45;      // and is at most this share wide
constexpr double kMinStripWidth = 0.03;   // and at least this share (not the gap of a double edge)
constexpr double kMinTableDepth = 0.015;  // of the outline's height: a bottom table's least depth
constexpr double kMinTableDepthPixels = 8;
constexpr int kMaxEdgeCandidates = 40;  // longest lines of each direction tried as edges
constexpr int kTraceReach = 6;          // pixels either side of a corner's edge the trace looks
constexpr int kMaxGap = 3;
constexpr int kStreakReach = 20;      // pixels under the frame a border is followed to see if
constexpr double kStreakShare = 0.8;  // it runs on that much of them (a scanner streak)
constexpr int kStreakOverrun = 6;     // pixels a line may run past the frame's edge

// A line's side: its outer boundary away from the outline's inside (-1 towards smaller
// coordinates, +1 towards larger).
Line Side(const Line& line, int side) {
    Line outer = line;
    outer.a += side * (line.thickness - 1) / 2;
    return outer;
}

Outline MakeOutline(const Line& top, const Line& bottom, const Line& left, const Line& right) {
    Outline o{top, bottom, left, right, {}, {}, {}, {}};
    const Line t = Side(top, -1), b = Side(bottom, 1), l = Side(left, -1), r = Side(right, 1);
    o.topLeft = Intersection(t, l);
    o.topRight = Intersection(t, r);
    o.bottomLeft = Intersection(b, l);
    o.bottomRight = Intersection(b, r);
    return o;
}

double Middle(const Line& line) {
    return (line.from + line.to) / 2.0;
}

// How far the ends of two meeting lines may miss each other.
double Slack(const Line& p, const Line& q) {
    return 6 + p.thickness + q.thickness;
}

// Whether the four lines close a rectangle: each edge runs from one corner to the other.
bool Closes(const Line& top, const Line& bottom, const Line& left, const Line& right) {
    const QPointF tl = Intersection(top, left), tr = Intersection(top, right);
    const QPointF bl = Intersection(bottom, left), br = Intersection(bottom, right);
    return top.from <= tl.x() + Slack(top, left) && top.to >= tr.x() - Slack(top, right) &&
           bottom.from <= bl.x() + Slack(bottom, left) &&
           bottom.to >= br.x() - Slack(bottom, right) && left.from <= tl.y() + Slack(left, top) &&
           left.to >= bl.y() - Slack(left, bottom) && right.from <= tr.y() + Slack(right, top) &&
           right.to >= br.y() - Slack(right, bottom);
}

std::vector<Line> LongestOf(std::vector<Line> lines, double minLength) {
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const Line& l) { return l.Length() < minLength; }),
                lines.end());
    std::sort(lines.begin(), lines.end(),
              [](const Line& p, const Line& q) { return p.Length() > q.Length(); });
    if (lines.size() > static_cast<size_t>(kMaxEdgeCandidates))
        lines.resize(static_cast<size_t>(kMaxEdgeCandidates));
    std::sort(lines.begin(), lines.end(), [](const Line& p, const Line& q) {
        return p.Across(Middle(p)) < q.Across(Middle(q));
    });
    return lines;
}

std::vector<Outline> Rectangles(const LongLines& lines, int width, int height) {
    const std::vector<Line> hs = LongestOf(lines.horizontal, kEdgeShare * width);
    const std::vector<Line> vs = LongestOf(lines.vertical, kEdgeShare * height);
    std::vector<Outline> found;
    for (size_t l = 0; l < vs.size(); ++l) {
        for (size_t r = l + 1; r < vs.size(); ++r) {
            for (size_t t = 0; t < hs.size(); ++t) {
                for (size_t b = t + 1; b < hs.size(); ++b) {
                    if (!Closes(hs[t], hs[b], vs[l], vs[r])) continue;
                    const Outline o = MakeOutline(hs[t], hs[b], vs[l], vs[r]);
                    if (o.Width() > 0 && o.Height() > 0) found.push_back(o);
                }
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Outline& p, const Outline& q) {
        return p.Width() * p.Height() > q.Width() * q.Height();
    });
    return found;
}

// Where the outline's left and right edges lie (outer sides) at row y.
double LeftAt(const Outline& o, double y) {
    return Side(o.left, -1).Across(y);
}
double RightAt(const Outline& o, double y) {
    return Side(o.right, 1).Across(y);
}

bool RowsInUpperHalf(const LongLines& lines, const Outline& o);

}  // namespace

int MinLineLength(const BinaryMatrix& matrix) {
    return std::max(30, std::min(matrix.Width(), matrix.Height()) / 30);
}

double OutlineSlope(const Outline& o) {
    const Line* edges[] = {&o.top, &o.bottom, &o.left, &o.right};
    double sum = 0, weight = 0;
    for (const Line* e : edges) {
        const double w = e->Length();
        sum += w * (e->horizontal ? e->b : -e->b);
        weight += w;
    }
    return weight > 0 ? sum / weight : 0;
}

void StoreCorners(const Outline& o, double slope, CornerPoints& corners) {
    const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    corners.topLeft = QPoint(round(o.topLeft.x()) - 2, round(o.topLeft.y()) - 1);
    corners.bottomRight = QPoint(round(o.bottomRight.x()) + 2, round(o.bottomRight.y()) + 1);
    corners.bottomLeft = QPoint(round(o.bottomLeft.x()) - 2, round(o.bottomLeft.y()) + 1);
    const int x3 = round(o.topRight.x()) + 2;
    corners.topRight =
        QPoint(x3, corners.topLeft.y() + round(slope * (x3 - corners.topLeft.x())));
}

std::optional<Outline> OutlineFromCorners(const BinaryMatrix& ink, const CornerPoints& corners) {
    const QPointF tl = corners.topLeft + QPoint(2, 1), br = corners.bottomRight - QPoint(2, 1);
    const QPointF bl = corners.bottomLeft + QPoint(2, -1), tr = corners.topRight + QPoint(-2, 1);
    // Each edge: the outer side runs through its two corners; the trace looks around the centre
    // of an edge a few pixels thick.
    const auto edge = [&](QPointF p, QPointF q, bool horizontal,
                          int inward) -> std::optional<Line> {
        const double along0 = horizontal ? p.x() : p.y(), along1 = horizontal ? q.x() : q.y();
        const double across0 = horizontal ? p.y() : p.x(), across1 = horizontal ? q.y() : q.x();
        if (along1 - along0 < 2) return std::nullopt;
        const double b = (across1 - across0) / (along1 - along0);
        const double a = across0 + 2 * inward - b * along0;
        const int from = static_cast<int>(std::lround(along0));
        const int to = static_cast<int>(std::lround(along1));
        return TraceLine(ink, horizontal, a, b, kTraceReach, from, to, kMaxGap,
                         static_cast<int>(0.6 * (to - from)));
    };
    const std::optional<Line> top = edge(tl, tr, true, 1), bottom = edge(bl, br, true, -1);
    const std::optional<Line> left = edge(tl, bl, false, 1), right = edge(tr, br, false, -1);
    if (!top || !bottom || !left || !right) return std::nullopt;
    return MakeOutline(*top, *bottom, *left, *right);
}

namespace {

bool Inside(const Line& h, const Outline& o, double y) {
    const double top = o.top.Across(Middle(h)), bottom = o.bottom.Across(Middle(h));
    const double slack = Slack(h, o.left);
    return y > top + o.top.thickness / 2 + 2 && y < bottom - o.bottom.thickness / 2 - 2 &&
           h.from >= LeftAt(o, y) - slack && h.to <= RightAt(o, y) + slack;
}

bool EdgeToEdge(const Line& h, const Outline& o, double y) {
    return h.from <= LeftAt(o, y) + Slack(h, o.left) + o.left.thickness &&
           h.to >= RightAt(o, y) - Slack(h, o.right) - o.right.thickness;
}

double MidHeight(const Outline& o, double x) {
    return (o.top.Across(x) + o.bottom.Across(x)) / 2;
}

bool RowsInUpperHalf(const LongLines& lines, const Outline& o) {
    for (const Line& h : lines.horizontal) {
        const double y = h.Across(Middle(h));
        if (Inside(h, o, y) && y < MidHeight(o, Middle(h)) && EdgeToEdge(h, o, y)) return true;
    }
    return false;
}

}  // namespace

namespace {

// Traces a line given in the coordinates of the page looked at: the matrix as it is, or the
// matrix turned clockwise by quarter turns (the line is taken back to the matrix, traced there,
// and what was found turned again).
struct LineTracer {
    const BinaryMatrix& ink;
    int quarterTurns = 0;

    std::optional<Line> Trace(bool horizontal, double a, double b, int reach, int from, int to,
                              int maxGap, int minLength) const {
        if (quarterTurns % 4 == 0)
            return TraceLine(ink, horizontal, a, b, reach, from, to, maxGap, minLength);
        const int w = ink.Width(), h = ink.Height();
        const bool sideways = quarterTurns % 2 != 0;
        Line probe;
        probe.horizontal = horizontal;
        probe.a = a;
        probe.b = b;
        probe.from = from;
        probe.to = to;
        const Line back = TurnLine(probe, sideways ? h : w, sideways ? w : h, 4 - quarterTurns % 4);
        const std::optional<Line> found = TraceLine(ink, back.horizontal, back.a, back.b, reach,
                                                    back.from, back.to, maxGap, minLength);
        if (!found) return std::nullopt;
        return TurnLine(*found, w, h, quarterTurns);
    }
};

// The corner block's left border: a vertical line from the rule's left end down to `bottom`.
std::optional<Line> CornerBorder(const LineTracer& tracer, const Line& rule, const Line& bottomEdge,
                                 double slope, double bottom) {
    const double y = rule.Across(rule.from);
    const double x = rule.from + 2;
    const int reach = static_cast<int>(std::ceil(rule.thickness)) + 4;
    const double slack = Slack(rule, bottomEdge);
    std::optional<Line> border = tracer.Trace(
        false, x + slope * y, -slope, reach, static_cast<int>(y - slack),
        static_cast<int>(bottom + slack), kMaxGap, static_cast<int>(0.7 * (bottom - y)));
    if (!border || border->from > y + slack || border->to < bottom - slack) return std::nullopt;
    // A scanner streak runs on through the margin under the frame; the border stops at its edge.
    const int below = static_cast<int>(bottom + bottomEdge.thickness) + 3;
    if (tracer.Trace(false, border->a, border->b, reach, below, below + kStreakReach, kMaxGap,
                     static_cast<int>(kStreakShare * kStreakReach)))
        return std::nullopt;
    return border;
}

TitleBlockPlace FindBlock(const LineTracer& tracer, const LongLines& lines, const Outline& o) {
    TitleBlockPlace place;
    // A table along the bottom: its top rule is the highest edge-to-edge rule of the lower half.
    const Line* tableTop = nullptr;
    for (const Line& h : lines.horizontal) {
        const double y = h.Across(Middle(h));
        if (!Inside(h, o, y) || y <= MidHeight(o, Middle(h)) || !EdgeToEdge(h, o, y)) continue;
        // A rule just over the bottom edge is that edge doubled, not a table.
        const double depth = o.bottom.Across(Middle(h)) - y;
        if (depth < std::max(kMinTableDepthPixels, kMinTableDepth * o.Height())) continue;
        if (!tableTop || y < tableTop->Across(Middle(*tableTop))) tableTop = &h;
    }
    if (tableTop) {
        place.layout = TitleBlockLayout::BottomTable;
        place.top = *tableTop;
        place.left = o.left;
        return place;
    }

    // A strip along the right edge: the leftmost vertical line of the right part that runs from
    // the top edge to the bottom edge.
    const Line* strip = nullptr;
    for (const Line& v : lines.vertical) {
        const double x = v.Across(Middle(v));
        const double left = LeftAt(o, Middle(v)), right = RightAt(o, Middle(v));
        if (x < left + kStripStart * o.Width() || x > right - o.right.thickness - 2) continue;
        if (right - x > kStripWidth * o.Width() || right - x < kMinStripWidth * o.Width()) continue;
        const double top = o.top.Across(x), bottom = o.bottom.Across(x);
        const double slackTop = Slack(v, o.top) + o.top.thickness;
        const double slackBottom = Slack(v, o.bottom) + o.bottom.thickness;
        if (v.from > top + slackTop || v.to < bottom - slackBottom) continue;
        // Running on past the frame's edges into the margins, it is a scanner streak.
        if (v.from < top - slackTop - kStreakOverrun ||
            v.to > bottom + slackBottom + kStreakOverrun)
            continue;
        if (!strip || x < strip->Across(Middle(*strip))) strip = &v;
    }
    if (strip) {
        place.layout = TitleBlockLayout::EdgeStrip;
        place.top = o.top;
        place.left = *strip;
        return place;
    }

    // A block in the bottom-right corner: the highest rule of the lower half that reaches the
    // right edge and has a vertical line from its left end down to the bottom edge.
    std::vector<const Line*> rules;
    for (const Line& h : lines.horizontal) {
        const double y = h.Across(Middle(h));
        if (!Inside(h, o, y) || y <= MidHeight(o, Middle(h))) continue;
        if (h.to < RightAt(o, y) - Slack(h, o.right) - o.right.thickness) continue;
        if (h.from < LeftAt(o, y) + kCornerBlockGap * o.Width()) continue;
        rules.push_back(&h);
    }
    std::sort(rules.begin(), rules.end(), [](const Line* p, const Line* q) {
        return p->Across(Middle(*p)) < q->Across(Middle(*q));
    });
    const double slope = OutlineSlope(o);
    for (const Line* h : rules) {
        const double bottom = o.bottom.Across(h->from) - o.bottom.thickness / 2;
        if (const std::optional<Line> border = CornerBorder(tracer, *h, o.bottom, slope, bottom)) {
            place.layout = TitleBlockLayout::CornerBlock;
            place.top = *h;
            place.left = *border;
            return place;
        }
    }

    return place;
}

PageStructure Analyse(const LineTracer& tracer, const LongLines& lines, int width, int height) {
    PageStructure structure;
    const std::vector<Outline> rectangles = Rectangles(lines, width, height);
    if (rectangles.empty()) return structure;
    for (const Outline& o : rectangles) {
        const bool large = o.Width() >= kFrameShare * width && o.Height() >= kFrameShare * height;
        if (!large) break;
        if (RowsInUpperHalf(lines, o)) {
            structure.drawingClass = DrawingClass::TableClass;
            structure.ruledTable = true;
            structure.outline = o;
            structure.slope = OutlineSlope(o);
            return structure;
        }
        const TitleBlockPlace place = FindBlock(tracer, lines, o);
        if (place.layout != TitleBlockLayout::None) {
            structure.drawingClass = DrawingClass::FrameClass;
            structure.outline = o;
            structure.block = place;
            structure.slope = OutlineSlope(o);
            return structure;
        }
    }
    structure.drawingClass = DrawingClass::TableClass;
    structure.outline = rectangles.front();
    structure.slope = OutlineSlope(rectangles.front());
    return structure;
}

}  // namespace

TitleBlockPlace FindTitleBlock(const BinaryMatrix& ink, const LongLines& lines, const Outline& o) {
    return FindBlock(LineTracer{ink, 0}, lines, o);
}

PageStructure AnalysePageStructure(const BinaryMatrix& ink, const LongLines& lines) {
    return Analyse(LineTracer{ink, 0}, lines, ink.Width(), ink.Height());
}

PageStructure AnalyseTurnedStructure(const BinaryMatrix& ink, const LongLines& turnedLines,
                                     int quarterTurns) {
    const bool sideways = quarterTurns % 2 != 0;
    return Analyse(LineTracer{ink, quarterTurns}, turnedLines,
                   sideways ? ink.Height() : ink.Width(), sideways ? ink.Width() : ink.Height());
}

QRect BlockBounds(const PageStructure& s) {
    if (s.block.layout == TitleBlockLayout::None) return {};
    const Outline& o = s.outline;
    const double left = std::min(o.topLeft.x(), o.bottomLeft.x());
    const double right = std::max(o.topRight.x(), o.bottomRight.x());
    const double top = std::min(o.topLeft.y(), o.topRight.y());
    const double bottom = std::max(o.bottomLeft.y(), o.bottomRight.y());
    const Line& rule = s.block.top;
    const Line& border = s.block.left;
    QRectF r(QPointF(left, top), QPointF(right, bottom));
    if (s.block.layout != TitleBlockLayout::EdgeStrip)
        r.setTop(std::min(rule.Across(rule.from), rule.Across(rule.to)) - rule.thickness / 2);
    if (s.block.layout != TitleBlockLayout::BottomTable)
        r.setLeft(std::min(border.Across(border.from), border.Across(border.to)) -
                  border.thickness / 2);
    return r.toAlignedRect();
}

}  // namespace analysis
