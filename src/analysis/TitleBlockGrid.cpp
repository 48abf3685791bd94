#include "analysis/TitleBlockGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace analysis {

namespace {

constexpr int kRunGap = 2;               // pixels of paper a run along a rule may skip
constexpr int kMinPiece = 16;            // pixels: the shortest run that may be part of a rule
constexpr int kPieceGap = 3;             // pieces this close are one
constexpr int kEndReach = 3;             // columns either side of a piece's end looked at
constexpr int kMinStem = 6;              // rows a vertical line at a piece's end must run
constexpr int kStemSlack = 3;            // rows a divider may stop short of the next rule
constexpr int kEdgeSlack = 6;            // pixels a piece may stop short of the block's edge
constexpr double kRuleRowShare = 0.5;    // of the fullest row: a row of the rule itself
constexpr int kMinRuleGap = 3;           // rules closer than this are one rule
constexpr double kDividerShare = 0.9;    // rows of a band a divider (give or take a pixel) covers
constexpr int kSameDivider = 2;          // pixels between a divider's centres in two bands
constexpr double kCoreShare = 0.5;       // rows of a band a divider's own columns cover
constexpr int kDividerExcess = 3;        // pixels a divider may be thicker than the rules
constexpr double kClosingShare = 0.85;   // of a cell's width a rule below it covers to close it
constexpr double kGroupRowShare = 0.15;  // of the fullest row: a row of the same rule
constexpr int kGroupMargin = 2;  // rows either side of a rule's rows that a line's jitter reaches
constexpr double kSureShare = 0.2;      // of the block's width: a piece this long is surely a rule
constexpr double kRowRunShare = 0.05;   // of the block's width: a run that may start a rule
constexpr double kCleanShare = 0.6;     // of a rule's length with paper next to it
constexpr int kMinOverrun = 3;          // rows past a rule that make a divider a crossing stroke
constexpr int kStreakReach = 20;        // pixels past the frame's edge a streak is looked for
constexpr int kStreakGap = 2;           // pixels off the edge where the looking starts
constexpr int kStreakSlack = 2;         // pixels either side of the line that count as its own
constexpr double kStreakShare = 0.6;    // of the steps inked: the line runs on
constexpr int kMinStreakRoom = 5;       // steps the page must leave to tell
constexpr int kMaxRounds = 4;           // times rules are checked against the dividers
constexpr int kOutsideStem = 12;        // rows a line runs on out of the block to be foreign
constexpr double kOverrunShare = 0.25;  // and the share of the next band's height they must reach

struct Interval {
    int from, to;
    int Length() const { return to - from + 1; }
};

struct Rule {
    int top, bottom;  // rows (v), both included
    std::vector<Interval> pieces;
};

// The block in its own straight coordinates: u along its rules from its left boundary, v down
// from its top boundary.
class BlockFrame {
  public:
    BlockFrame(const BinaryMatrix& ink, QPointF origin, double slope)
        : ink_(ink), ox_(std::round(origin.x())), oy_(std::round(origin.y())) {
        const double angle = std::atan(slope);
        c_ = std::cos(angle);
        s_ = std::sin(angle);
        // With no lean the reads below land on whole pixels exactly: a row of the block is a
        // piece of a row of the matrix.
        level_ = s_ == 0 && c_ == 1;
    }

    int X(double u, double v) const { return static_cast<int>(std::lround(ox_ + u * c_ - v * s_)); }
    int Y(double u, double v) const { return static_cast<int>(std::lround(oy_ + u * s_ + v * c_)); }
    double U(QPointF p) const { return (p.x() - ox_) * c_ + (p.y() - oy_) * s_; }
    double V(QPointF p) const { return -(p.x() - ox_) * s_ + (p.y() - oy_) * c_; }

    // The row v from u0 to u1 as 0/1 bytes, read along the block's lean (nearest pixels).
    void ReadRow(int v, int u0, int u1, std::vector<std::uint8_t>& out) const {
        const int n = u1 - u0 + 1;
        out.resize(static_cast<size_t>(std::max(n, 0)));
        if (level_) {
            ReadLevelRow(static_cast<int>(oy_) + v, static_cast<int>(ox_) + u0, out);
            return;
        }
        const auto floor = [](double value) {
            const int i = static_cast<int>(value);
            return i - (value < i ? 1 : 0);
        };
        double x = ox_ + u0 * c_ - v * s_ + 0.5, y = oy_ + u0 * s_ + v * c_ + 0.5;
        const unsigned width = static_cast<unsigned>(ink_.Width());
        const unsigned height = static_cast<unsigned>(ink_.Height());
        for (int i = 0; i < n; ++i, x += c_, y += s_) {
            const int px = floor(x), py = floor(y);
            out[i] = static_cast<unsigned>(px) < width && static_cast<unsigned>(py) < height
                         ? ink_.Row(py)[px]
                         : 0;
        }
    }
    bool InkAt(int u, int v) const {
        const int x = level_ ? static_cast<int>(ox_) + u : X(u, v);
        const int y = level_ ? static_cast<int>(oy_) + v : Y(u, v);
        return x >= 0 && y >= 0 && x < ink_.Width() && y < ink_.Height() && ink_.Row(y)[x] != 0;
    }
    bool OnPage(int u, int v) const {
        const int x = level_ ? static_cast<int>(ox_) + u : X(u, v);
        const int y = level_ ? static_cast<int>(oy_) + v : Y(u, v);
        return x >= 0 && y >= 0 && x < ink_.Width() && y < ink_.Height();
    }

  private:
    // Pixels x0 ... of matrix row y into `out`; paper outside the matrix.
    void ReadLevelRow(int y, int x0, std::vector<std::uint8_t>& out) const {
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        if (y < 0 || y >= ink_.Height()) return;
        const long from = std::max(0L, -long{x0});
        const long to = std::min(static_cast<long>(out.size()), long{ink_.Width()} - x0);
        if (to > from)
            std::copy(ink_.Row(y) + x0 + from, ink_.Row(y) + x0 + to, out.begin() + from);
    }

    const BinaryMatrix& ink_;
    double ox_, oy_, c_ = 1, s_ = 0;
    bool level_ = false;
};

// The first position from `i` on whose byte is not 0; the row's size when there is none. Blocks
// are mostly paper, so the row is skipped eight bytes at a time.
int NextInk(const std::vector<std::uint8_t>& row, int i) {
    const int size = static_cast<int>(row.size());
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, row.data() + i, sizeof word);
        if (word != 0) break;
    }
    while (i < size && row[i] == 0)
        ++i;
    return i;
}

// Runs of ink in a row, gaps of up to kRunGap bridged, at least kMinPiece long.
std::vector<Interval> LongRuns(const std::vector<std::uint8_t>& row, int u0) {
    std::vector<Interval> runs;
    const int size = static_cast<int>(row.size());
    int start = -1, last = -1;
    for (int i = NextInk(row, 0); i < size; i = NextInk(row, i + 1)) {
        if (start >= 0 && i - last - 1 > kRunGap) {
            if (last - start + 1 >= kMinPiece) runs.push_back({start + u0, last + u0});
            start = -1;
        }
        if (start < 0) start = i;
        last = i;
    }
    if (start >= 0 && last - start + 1 >= kMinPiece) runs.push_back({start + u0, last + u0});
    return runs;
}

// A vertical line at a piece's end that runs from the rule up to row `above` or down to row
// `below` (the next rules): a divider, not the stroke of a character, which stops in the open.
bool MeetsVertical(const BlockFrame& frame, int u, int top, int bottom, int above, int below) {
    const auto reaches = [&](int from, int target, int step) {
        const int needed = std::max(kMinStem, std::abs(target - from) + 1 - kStemSlack);
        int v = from;
        for (int rows = 0; rows < needed; ++rows, v += step) {
            bool any = false;
            for (int du = -kEndReach; du <= kEndReach && !any; ++du)
                any = frame.InkAt(u + du, v);
            if (!any) return false;
        }
        return true;
    };
    return reaches(top - 1, above, -1) || reaches(bottom + 1, below, 1);
}

// Whether a rule (rows top..bottom) meets a line at `u` that goes on only up or only down from
// it: the corner of a box.
bool InnerCorner(const BlockFrame& frame, int u, int top, int bottom) {
    const auto goesOn = [&](int from, int step) {
        for (int rows = 0, v = from; rows < kMinStem; ++rows, v += step) {
            bool any = false;
            for (int du = -kEndReach; du <= kEndReach && !any; ++du)
                any = frame.InkAt(u + du, v);
            if (!any) return false;
        }
        return true;
    };
    return goesOn(top - 1, -1) != goesOn(bottom + 1, 1);
}

// The piece cut back at either end to where `ends(u)` holds (a stroke running on from a rule's
// end is not the rule); nullopt when less than kMinPiece is left.
template <typename Ends>
std::optional<Interval> Trimmed(Interval piece, Ends ends) {
    while (piece.Length() >= kMinPiece && !ends(piece.from))
        ++piece.from;
    while (piece.Length() >= kMinPiece && !ends(piece.to))
        --piece.to;
    if (piece.Length() < kMinPiece) return std::nullopt;
    return piece;
}

// The share of a piece along which the rows just above and below the rule are paper: most of
// a rule's length, little of a stroke of text, whose character goes on above and below it.
double CleanShare(const BlockFrame& frame, const Interval& piece, int top, int bottom) {
    int clean = 0;
    for (int u = piece.from; u <= piece.to; ++u)
        clean += !frame.InkAt(u, top - 2) && !frame.InkAt(u, bottom + 2) ? 1 : 0;
    return double(clean) / piece.Length();
}

// A few rows with long runs of ink, and two rows either side: a rule, or text, or a stroke.
struct Group {
    int first, last;               // rows (v)
    int u0;                        // the first column of the rows read
    std::vector<Interval> pieces;  // where any of the rows has ink, joined over short gaps
    std::vector<std::vector<std::uint8_t>> rows;  // the rows, first to last
};

std::vector<Group> FindGroups(const BlockFrame& frame, int v0, int v1, int uA, int uB) {
    const int longRun = std::max(kMinPiece, static_cast<int>(kRowRunShare * (uB - uA + 1)));
    // How much of each row long runs cover.
    std::vector<int> covered(static_cast<size_t>(v1 - v0 + 1), 0);
    std::vector<std::uint8_t> line;
    for (int v = v0; v <= v1; ++v) {
        frame.ReadRow(v, uA, uB, line);
        for (const Interval& r : LongRuns(line, uA))
            covered[v - v0] += r.Length() >= longRun ? r.Length() : 0;
    }
    // Runs of rows with long runs, one row without allowed inside (a line's jitter); within
    // each, the rows near its fullest: a rule, without the text that stands next to it.
    std::vector<std::pair<int, int>> spans;
    const int n = static_cast<int>(covered.size());
    for (int i = 0; i < n;) {
        if (covered[i] == 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && (covered[j + 1] > 0 || (j + 2 < n && covered[j + 2] > 0)))
            ++j;
        const int fullest = *std::max_element(covered.begin() + i, covered.begin() + j + 1);
        for (int k = i; k <= j;) {
            if (covered[k] < kGroupRowShare * fullest) {
                ++k;
                continue;
            }
            int m = k;
            while (m + 1 <= j && (covered[m + 1] >= kGroupRowShare * fullest ||
                                  (m + 2 <= j && covered[m + 2] >= kGroupRowShare * fullest)))
                ++m;
            spans.push_back({k, m});
            k = m + 1;
        }
        i = j + 1;
    }
    std::vector<Group> groups;
    for (const auto& [i, j] : spans) {
        Group group{v0 + i - kGroupMargin, v0 + j + kGroupMargin, uA, {}, {}};
        std::vector<int> any(static_cast<size_t>(uB - uA + 1), 0);
        for (int v = group.first; v <= group.last; ++v) {
            frame.ReadRow(v, uA, uB, line);
            for (size_t k = 0; k < line.size(); ++k)
                any[k] |= line[k];
            group.rows.push_back(line);
        }
        int start = -1, last = -1;
        for (int k = 0; k <= static_cast<int>(any.size()); ++k) {
            const bool dark = k < static_cast<int>(any.size()) && any[k] != 0;
            if (!dark) continue;
            if (start >= 0 && k - last - 1 > kPieceGap) {
                if (last - start + 1 >= kMinPiece) group.pieces.push_back({start + uA, last + uA});
                start = -1;
            }
            if (start < 0) start = k;
            last = k;
        }
        if (start >= 0 && last - start + 1 >= kMinPiece)
            group.pieces.push_back({start + uA, last + uA});
        groups.push_back(std::move(group));
    }
    return groups;
}

// The rule that the chosen pieces of a group make: its rows are those that carry at least half
// as much ink along the pieces as the fullest row.
Rule RuleOf(const Group& group, const std::vector<Interval>& pieces) {
    int fullest = 0;
    std::vector<int> covered;
    for (const std::vector<std::uint8_t>& row : group.rows) {
        int count = 0;
        for (const Interval& p : pieces) {
            for (int u = p.from; u <= p.to; ++u)
                count += row[u - group.u0];
        }
        covered.push_back(count);
        fullest = std::max(fullest, count);
    }
    Rule rule{-1, -1, pieces};
    for (size_t k = 0; k < covered.size(); ++k) {
        if (covered[k] < kRuleRowShare * fullest) continue;
        const int v = group.first + static_cast<int>(k);
        if (rule.top < 0) rule.top = v;
        rule.bottom = v;
    }
    return rule;
}

void AddRule(std::vector<Rule>& rules, Rule rule) {
    auto at = std::lower_bound(rules.begin(), rules.end(), rule,
                               [](const Rule& p, const Rule& q) { return p.top < q.top; });
    at = rules.insert(at, std::move(rule));
    // Rules closer than a few pixels are one rule.
    for (size_t i = 0; i + 1 < rules.size();) {
        if (rules[i + 1].top - rules[i].bottom - 1 < kMinRuleGap) {
            rules[i].bottom = std::max(rules[i].bottom, rules[i + 1].bottom);
            rules[i].pieces.insert(rules[i].pieces.end(), rules[i + 1].pieces.begin(),
                                   rules[i + 1].pieces.end());
            rules.erase(rules.begin() + static_cast<long>(i) + 1);
        } else {
            ++i;
        }
    }
}

struct Core {
    int from, to;  // columns (u) of a divider
    double Centre() const { return (from + to) / 2.0; }
    int Width() const { return to - from + 1; }
};

std::vector<Core> FindDividers(const BlockFrame& frame, int vt, int vb, int u0, int u1) {
    const int n = vb - vt + 1;
    std::vector<int> own(static_cast<size_t>(u1 - u0 + 1), 0), near(own.size(), 0);
    std::vector<std::uint8_t> line;
    for (int v = vt; v <= vb; ++v) {
        frame.ReadRow(v, u0, u1, line);
        const int size = static_cast<int>(line.size());
        const auto at = [&](int i) -> std::uint8_t { return i >= 0 && i < size ? line[i] : 0; };
        // Only ink and its neighbours add anything; each column is counted once per row.
        int counted = 0;
        for (int j = NextInk(line, 0); j < size; j = NextInk(line, j + 1)) {
            own[j] += line[j];
            const int last = std::min(j + 1, size - 1);
            for (int i = std::max(j - 1, counted); i <= last; ++i)
                near[i] += at(i - 1) | at(i) | at(i + 1);
            counted = last + 1;
        }
    }
    std::vector<Core> cores;
    const int size = static_cast<int>(own.size());
    for (int i = 0; i < size;) {
        if (near[i] < kDividerShare * n) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < size && near[j + 1] >= kDividerShare * n)
            ++j;
        // The divider's own columns: those inked over most rows, or for a line that wanders by
        // a pixel, the columns it keeps to most.
        int most = 0;
        for (int k = i; k <= j; ++k)
            most = std::max(most, own[k]);
        const double core = std::min(kCoreShare * n, kCoreShare * most);
        int first = -1, last = -1;
        for (int k = i; k <= j; ++k) {
            if (own[k] >= core && own[k] > 0) {
                if (first < 0) first = k;
                last = k;
            }
        }
        if (first >= 0) cores.push_back({first + u0, last + u0});
        i = j + 1;
    }
    return cores;
}

struct BandCells {
    int top, bottom;  // rows (v) inside the band
    int ruleBelow;    // index of the rule under the band
    std::vector<Core> dividers;
    std::vector<Core> foreign;  // lines through the band that belong to something else
};

double CoveredShare(const Rule& rule, int from, int to) {
    if (to <= from) return 1;
    int covered = 0;
    for (const Interval& p : rule.pieces)
        covered += std::max(0, std::min(to, p.to) - std::max(from, p.from) + 1);
    return double(covered) / (to - from);
}

}  // namespace

namespace {

// The block's size and boundaries in its own coordinates.
struct Block {
    double tT, tL, tR, tB;  // thickness of the top, left, right and bottom boundaries
    double uR, vB;          // centres of the right and bottom boundaries (left and top at 0)
    int uA, uB;             // columns between the left and right boundaries
    int u0, u1;             // columns from just left of the left boundary to right of the right
    Core left, right;       // the boundaries as the outline has them
};

// A streak of a dirty scanner glass runs on through margin, frame and table alike; the block's
// own lines stop at the frame's edges. A streak is straight on the scan, so on a page straightened
// since it leans a little against the block: it is followed step by step, a line of ink no wider
// than it was, drifting at most half a pixel a step.
//
// `inked(along, across)` gives whether the position is on the page and whether it is ink. The
// line starts at `along`, centred at `centre` and `width` wide, and is followed by `step` until
// kStreakReach steps past `edge` (the outer side of the frame's edge plus a gap). Whether it runs
// on over most of those steps; nullopt when the page leaves too little room past the edge.
template <typename Inked>
std::optional<bool> RunsOn(int along, int step, int edge, double centre, int width, Inked inked) {
    int looked = 0, inkedSteps = 0, misses = 0;
    for (; step > 0 ? along < edge + kStreakReach : along > edge - kStreakReach; along += step) {
        const int near = static_cast<int>(std::lround(centre));
        int first = 0, last = -1;
        bool onPage = false;
        for (int across = near - width / 2 - kStreakSlack;
             across <= near + width / 2 + kStreakSlack; ++across) {
            const auto [page, ink] = inked(along, across);
            onPage = onPage || page;
            if (!ink) continue;
            if (last < first) first = across;
            last = across;
        }
        if (!onPage) break;
        const bool ink = last >= first;
        // Only a piece as narrow as the line moves it (not a rule it crosses).
        if (ink && last - first + 1 <= width + 2)
            centre += std::clamp((first + last) / 2.0 - centre, -0.5, 0.5);
        const bool past = step > 0 ? along >= edge : along <= edge;
        misses = ink ? 0 : misses + 1;
        if (past) {
            ++looked;
            inkedSteps += ink ? 1 : 0;
        } else if (misses > kStreakReach) {
            return false;  // the line ended inside the frame
        }
    }
    if (looked < kMinStreakRoom) return std::nullopt;
    return inkedSteps >= kStreakShare * looked;
}

// A divider (columns from..to of the band from `top` to `bottom`) that runs on past the frame's
// bottom edge and past the block's top into what lies above it, either where the page leaves
// room to tell: a signature stroke may cross one edge, a streak crosses them all.
bool StreakDivider(const BlockFrame& frame, const Block& block, const Core& d, int top,
                   int bottom) {
    const auto down = [&](int v, int u) {
        return std::pair{frame.OnPage(u, v), frame.InkAt(u, v)};
    };
    const int below = static_cast<int>(std::ceil(block.vB + block.tB / 2)) + kStreakGap;
    const int above = static_cast<int>(std::floor(-block.tT / 2)) - kStreakGap;
    const std::optional<bool> down_ = RunsOn(bottom, 1, below, d.Centre(), d.Width(), down);
    const std::optional<bool> up = RunsOn(top, -1, above, d.Centre(), d.Width(), down);
    return (down_ || up) && down_.value_or(true) && up.value_or(true);
}

// A rule (rows top..bottom, inked from `from` to `to`) that runs on past the frame's right edge
// and past the block's left boundary, either where the page leaves room to tell.
bool StreakRule(const BlockFrame& frame, const Block& block, int top, int bottom, int from,
                int to) {
    const auto along = [&](int u, int v) {
        return std::pair{frame.OnPage(u, v), frame.InkAt(u, v)};
    };
    const double centre = (top + bottom) / 2.0;
    const int width = bottom - top + 1;
    const int right = static_cast<int>(std::ceil(block.uR + block.tR / 2)) + kStreakGap;
    const int left = static_cast<int>(std::floor(-block.tL / 2)) - kStreakGap;
    const std::optional<bool> onRight = RunsOn(to, 1, right, centre, width, along);
    const std::optional<bool> onLeft = RunsOn(from, -1, left, centre, width, along);
    return (onRight || onLeft) && onRight.value_or(true) && onLeft.value_or(true);
}

bool EndsAtDivider(int end, const std::vector<Core>& dividers, const Block& block) {
    if (end <= block.uA + kEdgeSlack || end >= block.uB - kEdgeSlack) return true;
    for (const Core& d : dividers) {
        if (end >= d.from - kEndReach && end <= d.to + kEndReach) return true;
    }
    return false;
}

int MedianThickness(const std::vector<Rule>& rules, int fallback) {
    std::vector<int> inner;
    for (size_t i = 1; i + 1 < rules.size(); ++i)
        inner.push_back(rules[i].bottom - rules[i].top + 1);
    if (inner.empty()) return fallback;
    std::nth_element(inner.begin(), inner.begin() + inner.size() / 2, inner.end());
    return inner[inner.size() / 2];
}

std::vector<BandCells> Bands(const BlockFrame& frame, const Block& block,
                             const std::vector<Rule>& rules) {
    const int ruleThickness =
        MedianThickness(rules, static_cast<int>(std::min(block.tL, block.tR)));
    std::vector<BandCells> bands;
    for (size_t i = 0; i + 1 < rules.size(); ++i) {
        BandCells band{rules[i].bottom + 3, rules[i + 1].top - 2, static_cast<int>(i + 1), {}, {}};
        if (band.bottom < band.top) continue;
        // The boundaries as the band shows them, or as the outline has them.
        Core l = block.left, r = block.right;
        for (const Core& core : FindDividers(frame, band.top, band.bottom, block.u0, block.u1)) {
            if (StreakDivider(frame, block, core, band.top, band.bottom)) {
                band.foreign.push_back(core);
                continue;
            }
            if (std::abs(core.Centre() - block.left.Centre()) <= block.tL / 2 + 3) {
                l = core;
            } else if (std::abs(core.Centre() - block.right.Centre()) <= block.tR / 2 + 3) {
                r = core;
            } else if (core.Centre() > block.left.to + 3 && core.Centre() < block.right.from - 3) {
                // A line through the band thicker than the table's is something else's.
                if (core.Width() <= ruleThickness + kDividerExcess)
                    band.dividers.push_back(core);
                else
                    band.foreign.push_back(core);
            }
        }
        band.dividers.insert(band.dividers.begin(), l);
        band.dividers.push_back(r);
        bands.push_back(band);
    }

    // A divider ends on a rule at either end, or runs on through the band there (a line of text
    // in a merged cell fills a band's height without touching a rule).
    const auto crosses = [](const Rule& rule, const Core& d) {
        for (const Interval& p : rule.pieces) {
            if (p.from <= d.from + 1 && p.to >= d.to - 1) return true;
        }
        return false;
    };
    // Rows of ink beyond the rule at one end, in the divider's own columns: a steep stroke that
    // crosses the band and the rule goes on for a while, a divider stops there or runs through
    // the whole band (a stroke that only meets the divider at the rule soon leaves its columns).
    // Out of the block (past its top rule, or its bottom edge) a table's line does not go on at
    // all: one that does is a stamp's side. So is one that runs through the whole next band where
    // a stamp's side was found there: a stamp's box crosses the table's rules, the table's own
    // lines meet them.
    const auto foreignIn = [](const BandCells* band, const Core& d) {
        if (!band) return false;
        for (const Core& e : band->foreign) {
            if (e.from <= d.to + 1 && e.to >= d.from - 1) return true;
        }
        return false;
    };
    const auto overruns = [&](const Core& d, int from, int step, const BandCells* band) {
        const int limit = band ? band->bottom - band->top + 1 : kOutsideStem;
        int rows = 0;
        for (int v = from; rows < limit; v += step, ++rows) {
            bool any = false;
            for (int u = d.from; u <= d.to && !any; ++u)
                any = frame.InkAt(u, v);
            if (!any) break;
        }
        // A stroke crossing the edge leaves the divider's columns soon; a stamp's side does not.
        if (!band) return rows >= limit;
        if (rows >= kDividerShare * limit) return foreignIn(band, d);
        return rows >= std::max<double>(kMinOverrun, kOverrunShare * limit);
    };
    const auto continues = [](const BandCells* band, const Core& d) {
        if (!band) return false;
        for (const Core& e : band->dividers) {
            if (std::abs(e.Centre() - d.Centre()) <= kSameDivider) return true;
        }
        return false;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t b = 0; b < bands.size(); ++b) {
            std::vector<Core>& dividers = bands[b].dividers;
            const BandCells* above = b > 0 ? &bands[b - 1] : nullptr;
            const BandCells* below = b + 1 < bands.size() ? &bands[b + 1] : nullptr;
            for (size_t d = 1; d + 1 < dividers.size();) {
                const Rule& ruleAbove = rules[bands[b].ruleBelow - 1];
                const Rule& ruleBelow = rules[bands[b].ruleBelow];
                const bool overTop = overruns(dividers[d], ruleAbove.top - 1, -1, above);
                const bool overBottom = overruns(dividers[d], ruleBelow.bottom + 1, 1, below);
                const bool top =
                    (crosses(ruleAbove, dividers[d]) && !overTop) || continues(above, dividers[d]);
                const bool bottom = (crosses(ruleBelow, dividers[d]) && !overBottom) ||
                                    continues(below, dividers[d]);
                if (top && bottom) {
                    ++d;
                } else {
                    if (overTop || overBottom) bands[b].foreign.push_back(dividers[d]);
                    dividers.erase(dividers.begin() + static_cast<long>(d));
                    changed = true;
                }
            }
        }
    }
    return bands;
}

// The block's rules and the bands between them.
struct Rows {
    std::vector<Rule> rules;
    std::vector<BandCells> bands;
};

// First the rules that surely are rules (long, or from edge to edge), then shorter pieces that
// run from divider to divider of the bands the first ones make.
Rows Measure(const BlockFrame& frame, const Block& block) {
    const int v0 = static_cast<int>(std::floor(-block.tT / 2 - 3));
    const int v1 = static_cast<int>(std::ceil(block.vB + block.tB / 2 + 3));
    std::vector<Group> groups = FindGroups(frame, v0, v1, block.uA, block.uB);
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&](const Group& g) {
                                    const Rule rows = RuleOf(g, g.pieces);
                                    return rows.top >= 0 && !g.pieces.empty() &&
                                           StreakRule(frame, block, rows.top, rows.bottom,
                                                      g.pieces.front().from, g.pieces.back().to);
                                }),
                 groups.end());
    const double width = block.uB - block.uA + 1;
    std::vector<Rule> rules;
    struct Doubt {
        const Group* group;
        std::vector<Interval> pieces;
    };
    std::vector<Doubt> doubtful;
    // Rules from edge to edge first: a divider at the end of a shorter rule reaches one of them
    // (or a shorter rule between, which the second stage below finds).
    std::vector<std::pair<int, int>> spanning = {{v0, v0}, {v1, v1}};
    for (const Group& group : groups) {
        const Rule rows = RuleOf(group, group.pieces);
        for (const Interval& p : group.pieces) {
            if (p.from <= block.uA + kEdgeSlack && p.to >= block.uB - kEdgeSlack &&
                CleanShare(frame, p, rows.top, rows.bottom) >= kCleanShare)
                spanning.push_back({group.first, group.last});
        }
    }
    std::sort(spanning.begin(), spanning.end());
    for (const Group& group : groups) {
        int above = v0, below = v1;
        for (const auto& [first, last] : spanning) {
            if (last < group.first) above = std::max(above, last);
            if (first > group.last) below = std::min(below, first);
        }
        std::vector<Interval> sure, unsure;
        const Rule rows = RuleOf(group, group.pieces);
        for (const Interval& p : group.pieces) {
            if (CleanShare(frame, p, rows.top, rows.bottom) < kCleanShare) continue;
            const std::optional<Interval> ended = Trimmed(p, [&](int u) {
                return u <= block.uA + kEdgeSlack || u >= block.uB - kEdgeSlack ||
                       MeetsVertical(frame, u, group.first, group.last, above, below);
            });
            if (!ended) continue;
            const bool fromEdge = ended->from <= block.uA + kEdgeSlack;
            const bool toEdge = ended->to >= block.uB - kEdgeSlack;
            // A corner inside the block is a box's of its own (a stamp's): the table's rules
            // meet its lines in a T or cross them.
            if ((!fromEdge && InnerCorner(frame, ended->from, rows.top, rows.bottom)) ||
                (!toEdge && InnerCorner(frame, ended->to, rows.top, rows.bottom)))
                continue;
            if ((fromEdge && toEdge) || ended->Length() >= kSureShare * width)
                sure.push_back(*ended);
            else
                unsure.push_back(p);
        }
        if (!sure.empty()) AddRule(rules, RuleOf(group, sure));
        if (!unsure.empty()) doubtful.push_back({&group, unsure});
    }
    const auto boundary = [&](double centre, double thickness) {
        return Rule{static_cast<int>(std::lround(centre - (thickness - 1) / 2)),
                    static_cast<int>(std::lround(centre + (thickness - 1) / 2)),
                    {{block.uA, block.uB}}};
    };
    if (rules.empty() || rules.front().top > block.tT / 2 + 4)
        AddRule(rules, boundary(0, block.tT));
    if (rules.back().bottom < block.vB - block.tB / 2 - 4)
        AddRule(rules, boundary(block.vB, block.tB));
    // Nothing above the top boundary or under the bottom one belongs to the block.
    while (rules.size() > 1 && rules[1].bottom <= block.tT / 2 + 4)
        rules.erase(rules.begin());
    while (rules.size() > 1 && rules[rules.size() - 2].top >= block.vB - block.tB / 2 - 4)
        rules.pop_back();

    std::vector<BandCells> bands = Bands(frame, block, rules);
    std::vector<Rule> more;
    for (const Doubt& doubt : doubtful) {
        // The dividers of the band the pieces lie in, or of the bands on either side of the rule
        // they lie on.
        std::vector<Core> dividers;
        for (const BandCells& band : bands) {
            if (band.top - 4 <= doubt.group->last + 1 && band.bottom + 4 >= doubt.group->first - 1)
                dividers.insert(dividers.end(), band.dividers.begin(), band.dividers.end());
        }
        std::vector<Interval> pieces;
        for (const Interval& p : doubt.pieces) {
            const std::optional<Interval> ended =
                Trimmed(p, [&](int u) { return EndsAtDivider(u, dividers, block); });
            if (ended) pieces.push_back(*ended);
        }
        if (!pieces.empty()) more.push_back(RuleOf(*doubt.group, pieces));
    }
    if (!more.empty()) {
        for (Rule& rule : more)
            AddRule(rules, std::move(rule));
        bands = Bands(frame, block, rules);
    }
    // A rule between the block's edges ends on dividers of the bands it divides; what ends in
    // the open once the dividers are known (the rows of a stamp whose sides were no dividers)
    // goes, and the bands are made again without it.
    for (int round = 0; round < kMaxRounds; ++round) {
        bool changed = false;
        for (size_t i = 1; i + 1 < rules.size();) {
            std::vector<Core> dividers;
            for (const BandCells& band : bands) {
                if (band.ruleBelow == static_cast<int>(i) ||
                    band.ruleBelow == static_cast<int>(i) + 1)
                    dividers.insert(dividers.end(), band.dividers.begin(), band.dividers.end());
            }
            std::vector<Interval>& pieces = rules[i].pieces;
            const auto open = [&](const Interval& p) {
                return !EndsAtDivider(p.from, dividers, block) ||
                       !EndsAtDivider(p.to, dividers, block);
            };
            const size_t before = pieces.size();
            pieces.erase(std::remove_if(pieces.begin(), pieces.end(), open), pieces.end());
            changed = changed || pieces.size() != before;
            if (pieces.empty()) {
                rules.erase(rules.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        if (!changed) break;
        bands = Bands(frame, block, rules);
    }
    return {std::move(rules), std::move(bands)};
}

}  // namespace

void BuildTitleBlockGrid(const BinaryMatrix& ink, const Outline& outline,
                         const TitleBlockPlace& place, CellGrid& grid) {
    grid.Clear();
    if (place.layout == TitleBlockLayout::None || ink.Empty()) return;
    const BlockFrame frame(ink, Intersection(place.top, place.left), OutlineSlope(outline));
    Block block;
    block.tT = place.top.thickness;
    block.tL = place.left.thickness;
    block.tR = outline.right.thickness;
    block.tB = outline.bottom.thickness;
    block.uR = frame.U(Intersection(place.top, outline.right));
    block.vB = frame.V(Intersection(outline.bottom, place.left));
    if (block.uR < 4 * kMinPiece || block.vB < 8) return;
    block.uA = static_cast<int>(std::ceil(block.tL / 2 + 1));
    block.uB = static_cast<int>(std::floor(block.uR - block.tR / 2 - 1));
    block.u0 = static_cast<int>(std::floor(-block.tL / 2)) - 3;
    block.u1 = static_cast<int>(std::ceil(block.uR + block.tR / 2)) + 3;
    block.left = {static_cast<int>(std::lround(-(block.tL - 1) / 2)),
                  static_cast<int>(std::lround((block.tL - 1) / 2))};
    block.right = {static_cast<int>(std::lround(block.uR - (block.tR - 1) / 2)),
                   static_cast<int>(std::lround(block.uR + (block.tR - 1) / 2))};

    Rows rows = Measure(frame, block);
    const std::vector<Rule>& rules = rows.rules;
    std::vector<BandCells>& bands = rows.bands;
    if (bands.empty()) return;

    // A divider that runs on through the next band is one line: give it one width.
    for (size_t b = 0; b + 1 < bands.size(); ++b) {
        for (Core& p : bands[b].dividers) {
            for (Core& q : bands[b + 1].dividers) {
                if (std::abs(p.Centre() - q.Centre()) > kSameDivider) continue;
                const Core joined{std::min(p.from, q.from), std::max(p.to, q.to)};
                p = q = joined;
            }
        }
    }

    // The cells, in page coordinates, and their spans along the rules.
    struct Span {
        int from, to;
    };
    std::vector<std::vector<Cell>> cells(bands.size());
    std::vector<std::vector<Span>> spans(bands.size());
    size_t columns = 1;
    for (size_t b = 0; b < bands.size(); ++b) {
        const BandCells& band = bands[b];
        const double vMid = (band.top + band.bottom) / 2.0;
        for (size_t d = 0; d + 1 < band.dividers.size(); ++d) {
            const int from = band.dividers[d].to + 3, to = band.dividers[d + 1].from - 2;
            if (to < from) continue;
            const double uMid = (from + to) / 2.0;
            cells[b].push_back({frame.X(from, vMid), frame.Y(uMid, band.top), frame.X(to, vMid),
                                frame.Y(uMid, band.bottom)});
            spans[b].push_back({from, to});
        }
        columns = std::max(columns, cells[b].size());
    }
    grid.rows = static_cast<int>(bands.size());
    grid.columns = static_cast<int>(columns);
    grid.cells.assign(static_cast<size_t>(grid.rows) * grid.columns, Cell{});
    for (size_t b = 0; b < bands.size(); ++b) {
        for (size_t c = 0; c < cells[b].size(); ++c)
            grid.At(static_cast<int>(b), static_cast<int>(c)) = cells[b][c];
    }

    // A cell that no rule closes below merges with the cell under it (the one between the same
    // dividers), marked as BuildCellGrid marks merged cells: the first of the group with -top,
    // those under it with the group's top, all with -(the group's bottom).
    std::vector<std::vector<bool>> taken(bands.size());
    for (size_t b = 0; b < bands.size(); ++b)
        taken[b].assign(cells[b].size(), false);
    for (size_t k = 0; k < bands.size(); ++k) {
        for (size_t c = 0; c < cells[k].size(); ++c) {
            if (taken[k][c]) continue;
            const Span span = spans[k][c];
            std::vector<std::pair<size_t, size_t>> group = {{k, c}};
            for (size_t m = k; m + 1 < bands.size(); ++m) {
                if (CoveredShare(rules[bands[m].ruleBelow], span.from, span.to) > kClosingShare)
                    break;
                const size_t next = m + 1;
                size_t below = cells[next].size();
                for (size_t d = 0; d < cells[next].size(); ++d) {
                    if (std::abs(spans[next][d].from - span.from) <= kSameDivider) below = d;
                }
                if (below == cells[next].size()) break;
                group.push_back({next, below});
            }
            if (group.size() < 2) continue;
            const int top = cells[k][c].top;
            const int bottom = cells[group.back().first][group.back().second].bottom;
            for (size_t i = 0; i < group.size(); ++i) {
                Cell& cell =
                    grid.At(static_cast<int>(group[i].first), static_cast<int>(group[i].second));
                cell.top = i == 0 ? -top : top;
                cell.bottom = -bottom;
                taken[group[i].first][group[i].second] = true;
            }
        }
    }
}

bool GridsAgree(const CellGrid& a, const CellGrid& b, int tolerance) {
    if (a.rows != b.rows || a.columns != b.columns) return false;
    for (size_t i = 0; i < a.cells.size(); ++i) {
        const Cell& p = a.cells[i];
        const Cell& q = b.cells[i];
        if ((p.left > 0) != (q.left > 0)) return false;
        if (p.left <= 0) continue;
        if (std::abs(p.left - q.left) > tolerance || std::abs(p.right - q.right) > tolerance ||
            std::abs(std::abs(p.top) - std::abs(q.top)) > tolerance ||
            std::abs(std::abs(p.bottom) - std::abs(q.bottom)) > tolerance)
            return false;
    }
    return true;
}

}  // namespace analysis
