#include "analysis/LongLines.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxLeanDegrees = 5.6;  // the steepest lean looked for
constexpr double kCoarseStep = 0.1;      // degrees between the coarse vote's angles
constexpr double kFineStep = 0.01;       // and the fine vote's, within a coarse step either way
constexpr int kSampleLines = 64;         // sample columns (and rows) across the page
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

inline std::uint8_t InkAt(const BinaryMatrix& ink, bool horizontal, int along, int across) {
    const int x = horizontal ? along : across, y = horizontal ? across : along;
    if (x < 0 || y < 0 || x >= ink.Width() || y >= ink.Height()) return 0;
    return ink.Row(y)[x];
}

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
        std::fill(bins_.begin(), bins_.end(), 0);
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
    int votes;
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
        const int distinct =
            static_cast<int>(std::unique(alongs.begin(), alongs.end()) - alongs.begin());
        if (distinct >= kMinVotes) {
            std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
            std::nth_element(rhos.begin(), rhos.begin() + rhos.size() / 2, rhos.end());
            candidates.push_back({rhos[rhos.size() / 2], runs[runs.size() / 2], distinct});
        }
        i = j;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& p, const Candidate& q) { return p.votes > q.votes; });
    if (candidates.size() > static_cast<size_t>(kMaxCandidates))
        candidates.resize(static_cast<size_t>(kMaxCandidates));
    return candidates;
}

// Lines of one direction from the candidates, without the ones another line already covers.
std::vector<Line> TraceCandidates(const BinaryMatrix& ink, bool horizontal,
                                  const std::vector<Candidate>& candidates, double b,
                                  int minLength) {
    const int alongEnd = (horizontal ? ink.Width() : ink.Height()) - 1;
    std::vector<Line> lines;
    for (const Candidate& c : candidates) {
        const int reach = static_cast<int>(std::ceil(c.thickness / 2)) + 2;
        for (Line& line :
             TraceLineStretches(ink, horizontal, c.a, b, reach, 0, alongEnd, kMaxGap, minLength)) {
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

}  // namespace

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
    const int limit = (horizontal ? ink.Width() : ink.Height()) - 1;
    from = std::max(from, 0);
    to = std::min(to, limit);
    if (from > to || ink.Empty()) return stretches;

    std::vector<double> alongs, centres, runs;
    int first = -1, last = -1;
    const auto close = [&] {
        if (first >= 0 && last - first + 1 >= minLength) {
            Line line;
            line.horizontal = horizontal;
            line.a = a;
            line.b = b;
            line.from = first;
            line.to = last;
            line.thickness = 2.0 * reach - 3;
            // Refit to the clean cross-sections of this stretch.
            std::vector<double> al, ce, ru;
            for (size_t i = 0; i < alongs.size(); ++i) {
                if (alongs[i] < first || alongs[i] > last) continue;
                al.push_back(alongs[i]);
                ce.push_back(centres[i]);
                ru.push_back(runs[i]);
            }
            if (al.size() >= static_cast<size_t>(kMinCleanSections)) {
                double fa = a, fb = b;
                if (Fit(al, ce, fa, fb)) {
                    // A refit that leaves the window is a fit to something else.
                    const bool inside = std::abs(fa + fb * first - (a + b * first)) <= reach &&
                                        std::abs(fa + fb * last - (a + b * last)) <= reach;
                    if (inside) {
                        line.a = fa;
                        line.b = fb;
                    }
                }
                std::nth_element(ru.begin(), ru.begin() + ru.size() / 2, ru.end());
                line.thickness = ru[ru.size() / 2];
            }
            stretches.push_back(line);
        }
        first = last = -1;
    };
    for (int along = from; along <= to; ++along) {
        const double centre = a + b * along;
        const int low = static_cast<int>(std::floor(centre - reach));
        const int high = static_cast<int>(std::ceil(centre + reach));
        int runs_ = 0, runStart = -1, runEnd = -1;
        bool any = false, inRun = false;
        for (int across = low; across <= high; ++across) {
            const bool dark = InkAt(ink, horizontal, along, across) != 0;
            if (dark) {
                any = true;
                if (!inRun) {
                    ++runs_;
                    runStart = across;
                    inRun = true;
                }
                runEnd = across;
            } else {
                inRun = false;
            }
        }
        if (!any) {
            if (first >= 0 && along - last - 1 > maxGap) close();
            continue;
        }
        if (first >= 0 && along - last - 1 > maxGap) close();
        if (first < 0) first = along;
        last = along;
        // A clean cross-section: one run that does not touch the window's ends.
        if (runs_ == 1 && runStart > low && runEnd < high) {
            alongs.push_back(along);
            centres.push_back((runStart + runEnd) / 2.0);
            runs.push_back(runEnd - runStart + 1);
        }
    }
    close();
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
