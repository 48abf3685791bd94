#include "analysis/LongLines.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxLeanDegrees = 5.6;  // the steepest lean looked for
constexpr double kCoarseStep = 0.1;      // degrees between the coarse vote's angles
constexpr double kFineStep = 0.01;       // and the fine vote's, within a coarse step either way
constexpr int kSampleLines = 32;         // sample columns (and rows) across the page
constexpr int kMinSampleSpacing = 4;     // pixels
constexpr int kMinVotes = 4;             // sample lines a candidate must cross
constexpr int kMaxGap = 3;               // pixels a line may miss and still be one line
constexpr int kMaxCandidates = 400;      // candidates traced, most votes first
constexpr double kClusterGap = 2.0;      // pixels between neighbouring votes of one line
constexpr int kMinCleanSections = 8;     // cross-sections a refit needs

// A short run of ink that a sample column (or row) crosses: where a line may pass.
struct Vote {
    float along;   // the sample line's position (x of a column for horizontal lines)
    float across;  // the run's centre
    float run;     // its length
};

struct Votes {
    std::vector<Vote> horizontal;  // from the sample columns
    std::vector<Vote> vertical;    // from the sample rows
};

Votes CollectVotes(const BinaryMatrix& ink) {
    const int w = ink.Width(), h = ink.Height();
    const int maxRun = std::max(10, std::min(w, h) / 200);
    Votes votes;
    // Sample columns, read row by row so that each row is read once.
    const int sx = std::max(kMinSampleSpacing, w / kSampleLines);
    std::vector<int> columns;
    for (int x = sx / 2; x < w; x += sx)
        columns.push_back(x);
    std::vector<int> start(columns.size(), -1);
    for (int y = 0; y <= h; ++y) {
        const std::uint8_t* row = y < h ? ink.Row(y) : nullptr;
        for (size_t j = 0; j < columns.size(); ++j) {
            const bool dark = row != nullptr && row[columns[j]] != 0;
            if (dark && start[j] < 0) {
                start[j] = y;
            } else if (!dark && start[j] >= 0) {
                const int run = y - start[j];
                if (run <= maxRun)
                    votes.horizontal.push_back({static_cast<float>(columns[j]),
                                                static_cast<float>(start[j] + (run - 1) / 2.0),
                                                static_cast<float>(run)});
                start[j] = -1;
            }
        }
    }
    const int sy = std::max(kMinSampleSpacing, h / kSampleLines);
    for (int y = sy / 2; y < h; y += sy) {
        const std::uint8_t* row = ink.Row(y);
        int begin = -1;
        for (int x = 0; x <= w; ++x) {
            const bool dark = x < w && row[x] != 0;
            if (dark && begin < 0) {
                begin = x;
            } else if (!dark && begin >= 0) {
                const int run = x - begin;
                if (run <= maxRun)
                    votes.vertical.push_back({static_cast<float>(y),
                                              static_cast<float>(begin + (run - 1) / 2.0),
                                              static_cast<float>(run)});
                begin = -1;
            }
        }
    }
    return votes;
}

// How sharply the votes line up at an angle: the sum of the squared counts of their bins.
class AngleScore {
  public:
    AngleScore(const Votes& votes, int w, int h, double binWidth) : votes_(votes), bin_(binWidth) {
        const double reach = std::max(w, h) * std::tan(kMaxLeanDegrees * kPi / 180) + 2;
        low_ = -reach;
        bins_.resize(static_cast<size_t>((std::max(w, h) + 2 * reach) / bin_) + 2);
    }

    double Score(double degrees) {
        const double t = std::tan(degrees * kPi / 180);
        return Sum(votes_.horizontal, -t) + Sum(votes_.vertical, t);
    }

  private:
    double Sum(const std::vector<Vote>& votes, double t) {
        double score = 0;
        for (const Vote& v : votes) {
            const double rho = v.across + v.along * t;
            const auto i = static_cast<size_t>((rho - low_) / bin_);
            if (i < bins_.size()) {
                // Adding 2n + 1 keeps the running sum of n squared.
                score += 2.0 * bins_[i] + 1;
                ++bins_[i];
            }
        }
        // Empty the bins again by the votes that filled them (far fewer than bins on a page
        // without lines).
        for (const Vote& v : votes) {
            const auto i = static_cast<size_t>((v.across + v.along * t - low_) / bin_);
            if (i < bins_.size()) bins_[i] = 0;
        }
        return score;
    }

    const Votes& votes_;
    double bin_;
    double low_ = 0;
    std::vector<int> bins_;
};

double BestAngle(AngleScore& score, double from, double to, double step) {
    double best = 0, bestScore = -1;
    const int steps = static_cast<int>(std::lround((to - from) / step));
    for (int i = 0; i <= steps; ++i) {
        const double angle = from + i * step;
        const double s = score.Score(angle);
        if (s > bestScore) {
            bestScore = s;
            best = angle;
        }
    }
    return best;
}

struct Candidate {
    double a;
    double thickness;
    std::vector<float> alongs;  // where its votes lie, in order
};

// Votes that line up at slope b (across = a + b along) grouped into candidate lines.
std::vector<Candidate> Candidates(const std::vector<Vote>& votes, double b) {
    struct Placed {
        double rho;
        float along, run;
    };
    std::vector<Placed> placed;
    placed.reserve(votes.size());
    for (const Vote& v : votes)
        placed.push_back({v.across - b * v.along, v.along, v.run});
    std::sort(placed.begin(), placed.end(),
              [](const Placed& p, const Placed& q) { return p.rho < q.rho; });
    std::vector<Candidate> candidates;
    std::vector<float> alongs, runs;
    std::vector<double> rhos;
    for (size_t i = 0; i < placed.size();) {
        size_t j = i + 1;
        while (j < placed.size() && placed[j].rho - placed[j - 1].rho <= kClusterGap)
            ++j;
        alongs.clear();
        runs.clear();
        rhos.clear();
        for (size_t k = i; k < j; ++k) {
            alongs.push_back(placed[k].along);
            runs.push_back(placed[k].run);
            rhos.push_back(placed[k].rho);
        }
        std::sort(alongs.begin(), alongs.end());
        alongs.erase(std::unique(alongs.begin(), alongs.end()), alongs.end());
        if (alongs.size() >= static_cast<size_t>(kMinVotes)) {
            std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
            std::nth_element(rhos.begin(), rhos.begin() + rhos.size() / 2, rhos.end());
            candidates.push_back({rhos[rhos.size() / 2], runs[runs.size() / 2], alongs});
        }
        i = j;
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& p, const Candidate& q) {
        return p.alongs.size() > q.alongs.size();
    });
    if (candidates.size() > static_cast<size_t>(kMaxCandidates))
        candidates.resize(static_cast<size_t>(kMaxCandidates));
    return candidates;
}

// Least-squares line through (along, across) pairs.
bool Fit(const std::vector<double>& along, const std::vector<double>& across, double& a,
         double& b) {
    const size_t n = along.size();
    if (n < 2) return false;
    double sx = 0, sy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += along[i];
        sy += across[i];
    }
    const double mx = sx / n, my = sy / n;
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sxx += (along[i] - mx) * (along[i] - mx);
        sxy += (along[i] - mx) * (across[i] - my);
    }
    if (sxx <= 0) return false;
    b = sxy / sxx;
    a = my - b * mx;
    return true;
}

// A clean cross-section of a line: one run of ink inside the window, away from its ends.
struct Section {
    double along, centre, run;
};

// Reads the line's window at `along`: whether it holds ink, and the clean cross-section it shows.
class Walker {
  public:
    Walker(const BinaryMatrix& ink, bool horizontal, double a, double b, int reach)
        : ink_(ink),
          horizontal_(horizontal),
          a_(a),
          b_(b),
          reach_(reach),
          acrossLimit_((horizontal ? ink.Height() : ink.Width()) - 1),
          alongLimit_((horizontal ? ink.Width() : ink.Height()) - 1) {}

    int AlongLimit() const { return alongLimit_; }

    bool Inked(int along, std::vector<Section>& sections) const {
        if (along < 0 || along > alongLimit_) return false;
        const double centre = a_ + b_ * along;
        const int low = static_cast<int>(std::floor(centre - reach_));
        const int high = static_cast<int>(std::ceil(centre + reach_));
        const int from = std::max(low, 0), to = std::min(high, acrossLimit_);
        int runs = 0, runStart = -1, runEnd = -1;
        bool inRun = false;
        for (int across = from; across <= to; ++across) {
            const bool dark =
                (horizontal_ ? ink_.Row(across)[along] : ink_.Row(along)[across]) != 0;
            if (dark) {
                if (!inRun) {
                    ++runs;
                    runStart = across;
                    inRun = true;
                }
                runEnd = across;
            } else {
                inRun = false;
            }
        }
        if (runs == 0) return false;
        if (runs == 1 && runStart > low && runEnd < high)
            sections.push_back(
                {double(along), (runStart + runEnd) / 2.0, double(runEnd - runStart + 1)});
        return true;
    }

    // The last inked position walking from `start` by `step` until more than `maxGap` positions
    // without ink (or `end`); `start` itself when nothing further is inked.
    int Walk(int start, int step, int end, int maxGap, std::vector<Section>& sections) const {
        int last = start, gap = 0;
        for (int along = start + step; step > 0 ? along <= end : along >= end; along += step) {
            if (Inked(along, sections)) {
                last = along;
                gap = 0;
            } else if (++gap > maxGap) {
                break;
            }
        }
        return last;
    }

    // The stretch from `first` to `last` as a line, refitted to its clean cross-sections.
    Line Stretch(int first, int last, const std::vector<Section>& sections) const {
        Line line;
        line.horizontal = horizontal_;
        line.a = a_;
        line.b = b_;
        line.from = first;
        line.to = last;
        line.thickness = 2.0 * reach_ - 3;
        std::vector<double> al, ce, ru;
        for (const Section& s : sections) {
            if (s.along < first || s.along > last) continue;
            al.push_back(s.along);
            ce.push_back(s.centre);
            ru.push_back(s.run);
        }
        if (al.size() < static_cast<size_t>(kMinCleanSections)) return line;
        double fa = a_, fb = b_;
        // A refit that leaves the window is a fit to something else.
        if (Fit(al, ce, fa, fb) && std::abs(fa + fb * first - (a_ + b_ * first)) <= reach_ &&
            std::abs(fa + fb * last - (a_ + b_ * last)) <= reach_) {
            line.a = fa;
            line.b = fb;
        }
        std::nth_element(ru.begin(), ru.begin() + ru.size() / 2, ru.end());
        line.thickness = ru[ru.size() / 2];
        return line;
    }

  private:
    const BinaryMatrix& ink_;
    bool horizontal_;
    double a_, b_;
    int reach_;
    int acrossLimit_, alongLimit_;
};

// Lines of one direction from the candidates, without the ones another line already covers.
// Each candidate is walked from its votes outwards, so that the work follows the ink.
std::vector<Line> TraceCandidates(const BinaryMatrix& ink, bool horizontal,
                                  const std::vector<Candidate>& candidates, double b,
                                  int minLength) {
    std::vector<Line> lines;
    std::vector<Section> sections;
    for (const Candidate& c : candidates) {
        const int reach = static_cast<int>(std::ceil(c.thickness / 2)) + 2;
        const Walker walker(ink, horizontal, c.a, b, reach);
        int covered = -1;
        for (const float vote : c.alongs) {
            const int start = static_cast<int>(vote);
            if (start <= covered) continue;
            sections.clear();
            if (!walker.Inked(start, sections)) continue;
            const int first = walker.Walk(start, -1, 0, kMaxGap, sections);
            const int last = walker.Walk(start, 1, walker.AlongLimit(), kMaxGap, sections);
            covered = last;
            if (last - first + 1 < minLength) continue;
            const Line line = walker.Stretch(first, last, sections);
            const double middle = (line.from + line.to) / 2.0;
            bool known = false;
            for (const Line& other : lines) {
                const int overlap =
                    std::min(other.to, line.to) - std::max(other.from, line.from) + 1;
                if (overlap < std::min(other.Length(), line.Length()) / 2) continue;
                const double apart = std::abs(other.Across(middle) - line.Across(middle));
                if (apart <= (other.thickness + line.thickness) / 2 + 2) {
                    known = true;
                    break;
                }
            }
            if (!known) lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end(), [](const Line& p, const Line& q) {
        return p.Across((p.from + p.to) / 2.0) < q.Across((q.from + q.to) / 2.0);
    });
    return lines;
}

}  // namespace

namespace {

// One clockwise quarter turn of a page `height` pixels high.
Line TurnOnce(const Line& line, int height) {
    Line turned = line;
    turned.horizontal = !line.horizontal;
    turned.b = -line.b;
    if (line.horizontal) {
        // y = a + b x becomes x' = (height - 1 - a) - b y' over the same stretch.
        turned.a = height - 1 - line.a;
    } else {
        // x = a + b y, with y = height - 1 - x', becomes y' = a + b (height - 1) - b x'.
        turned.a = line.a + line.b * (height - 1);
        turned.from = height - 1 - line.to;
        turned.to = height - 1 - line.from;
    }
    return turned;
}

}  // namespace

Line TurnLine(const Line& line, int width, int height, int quarterTurns) {
    Line turned = line;
    for (int i = 0; i < ((quarterTurns % 4) + 4) % 4; ++i) {
        turned = TurnOnce(turned, height);
        std::swap(width, height);
    }
    return turned;
}

LongLines TurnLines(const LongLines& lines, int width, int height, int quarterTurns) {
    LongLines turned = lines;
    for (int i = 0; i < ((quarterTurns % 4) + 4) % 4; ++i) {
        LongLines next;
        next.slope = turned.slope;
        for (const Line& v : turned.vertical)
            next.horizontal.push_back(TurnOnce(v, height));
        for (const Line& h : turned.horizontal)
            next.vertical.push_back(TurnOnce(h, height));
        turned = std::move(next);
        std::swap(width, height);
    }
    return turned;
}

QPointF Line::At(double along) const {
    return horizontal ? QPointF(along, Across(along)) : QPointF(Across(along), along);
}

QPointF Intersection(const Line& horizontal, const Line& vertical) {
    const double x = (vertical.a + vertical.b * horizontal.a) / (1 - vertical.b * horizontal.b);
    return {x, horizontal.a + horizontal.b * x};
}

std::vector<Line> TraceLineStretches(const BinaryMatrix& ink, bool horizontal, double a, double b,
                                     int reach, int from, int to, int maxGap, int minLength) {
    std::vector<Line> stretches;
    if (ink.Empty()) return stretches;
    const Walker walker(ink, horizontal, a, b, reach);
    from = std::max(from, 0);
    to = std::min(to, walker.AlongLimit());
    std::vector<Section> sections;
    for (int along = from; along <= to; ++along) {
        if (!walker.Inked(along, sections)) continue;
        const int last = walker.Walk(along, 1, to, maxGap, sections);
        if (last - along + 1 >= minLength)
            stretches.push_back(walker.Stretch(along, last, sections));
        sections.clear();
        along = last;
    }
    return stretches;
}

std::optional<Line> TraceLine(const BinaryMatrix& ink, bool horizontal, double a, double b,
                              int reach, int from, int to, int maxGap, int minLength) {
    std::optional<Line> best;
    for (const Line& line :
         TraceLineStretches(ink, horizontal, a, b, reach, from, to, maxGap, minLength)) {
        if (!best || line.Length() > best->Length()) best = line;
    }
    return best;
}

LongLines FindLongLines(const BinaryMatrix& ink, int minLength) {
    LongLines lines;
    const int w = ink.Width(), h = ink.Height();
    if (w < 2 * kMinSampleSpacing || h < 2 * kMinSampleSpacing) return lines;
    const Votes votes = CollectVotes(ink);
    if (votes.horizontal.empty() && votes.vertical.empty()) return lines;

    const double coarseBin = std::max(4.0, std::round(0.0009 * std::max(w, h)));
    AngleScore coarse(votes, w, h, coarseBin);
    const double rough = BestAngle(coarse, -kMaxLeanDegrees, kMaxLeanDegrees, kCoarseStep);
    AngleScore fine(votes, w, h, 2.0);
    const double angle = BestAngle(fine, rough - kCoarseStep, rough + kCoarseStep, kFineStep);
    lines.slope = std::tan(angle * kPi / 180);

    lines.horizontal = TraceCandidates(ink, true, Candidates(votes.horizontal, lines.slope),
                                       lines.slope, minLength);
    lines.vertical = TraceCandidates(ink, false, Candidates(votes.vertical, -lines.slope),
                                     -lines.slope, minLength);
    return lines;
}

}  // namespace analysis
