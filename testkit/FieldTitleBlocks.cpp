/*
 * Lays out a title block inside a drawing frame and returns its geometry and texts as data;
 * nothing is painted here. A layout first stacks base rows upwards from the frame's bottom edge,
 * then splits the width into parts, decides for each part which row rules it keeps, and divides
 * the resulting rows into cells. Finish turns this shared state into bars, a grid of cell
 * rectangles and the texts written in them. Everything is counted in whole pixels with both ends
 * included, so the thicknesses and clear widths must add up exactly to the frame's inside.
 */
#include "testkit/FieldTitleBlocks.h"
#include "testkit/FieldRandom.h"

#include "imaging/Rounding.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace testkit {

namespace {

using imaging::RoundToInt;

// Goes through Mm when used, so a compact block allows 7 mm.
constexpr double kMinCellMm = 10;     // narrowest cell
// Not reduced on a compact block, unlike the other two limits.
constexpr double kAlignMm = 2;        // dividers of neighbouring rows line up or keep this apart
constexpr double kMinTextCellMm = 9;  // cells narrower than this stay blank

// WriteTexts picks from these three tables with fixed index ranges (0 to 15, 0 to 11, 0 to 9), so
// a change of length needs the matching range changed too.
const std::array<const char16_t*, 16> kLabels = {
    u"设计", u"校对", u"审核", u"审定",   u"制图",     u"日期",     u"比例",     u"版次",
    u"会签", u"阶段", u"图别", u"工程号", u"专业负责", u"项目负责", u"建设单位", u"张次"};
const std::array<const char16_t*, 12> kValues = {u"王建国",     u"李明",       u"张华",  u"陈志强",
                                                 u"赵磊",       u"孙伟",       u"刘洋",  u"周强",
                                                 u"2023-05-12", u"2024-11-30", u"1:100", u"施工图"};
const std::array<const char16_t*, 10> kTitles = {
    u"一层平面图", u"基础平面布置图", u"屋面结构图", u"楼梯详图", u"墙身大样图",
    u"总平面图",   u"给排水系统图",   u"电气平面图", u"立面图",   u"地下室顶板配筋图"};

// A run of base rows merged into one because the part drops the rules between them; first equals
// last when nothing is merged.
struct Row {
    int first;  // base rows first .. last
    int last;
    std::vector<int> dividers;  // left columns of the dividers inside the part, left to right
};

// A vertical slice of the block with its own choice of rules, so that a tall cell can stand beside
// several low ones. Index 0 of keeps is never read, as rule 0 is the block's top.
struct Part {
    int left;                 // inside, from the column after its left bar
    int right;                // to the column before its right bar
    std::vector<bool> keeps;  // internal base rule i (1 .. n - 1) at index i
    std::vector<Row> rows;
};

// Widths that share `total` at random, none below `minimum` (fewer pieces when they do not fit).
std::vector<int> Split(std::mt19937& random, int total, int pieces, int minimum) {
    // Fewer pieces when the minimum would not fit: total 100, minimum 30 and 5 wanted gives 3. A
    // total below the minimum gives one piece of the whole total.
    pieces = std::max(1, std::min(pieces, total / std::max(minimum, 1)));
    std::vector<double> weights(static_cast<size_t>(pieces));
    for (double& w : weights)
        w = Uniform(random, 0.6, 1.4);
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    const int spare = total - pieces * minimum;
    std::vector<int> widths;
    int used = 0;
    for (int i = 0; i < pieces; ++i) {
        // Each piece gets the minimum plus its weighted part of the spare, rounded down. The last
        // takes what is left, so the sum is exactly total and the last is not below the minimum
        // either.
        const int w =
            i + 1 == pieces ? total - used : minimum + static_cast<int>(spare * weights[i] / sum);
        widths.push_back(w);
        used += w;
    }
    return widths;
}

// The calls build on each other: StackRows comes before MakeParts, which sizes keeps by the number
// of rules; Keep comes before DivideRows, which merges rows by it; Finish reads the result of them
// all. Parts, bars and texts are only appended to, so one Builder serves one Build.
class Builder {
  public:
    Builder(BlockLayout layout, const QRect& frame, int frameThickness, double unitsPerMm,
            const BlockRules& rules, std::mt19937& random)
        : frame_(frame), tf_(frameThickness), u_(unitsPerMm), rules_(rules), random_(random) {
        truth_.layout = layout;
    }

    TitleBlockTruth Build() {
        switch (truth_.layout) {
            case BlockLayout::BottomTable:
                BottomTable();
                break;
            case BlockLayout::CornerBlock:
                CornerBlock();
                break;
            case BlockLayout::EdgeStrip:
                EdgeStrip();
                break;
        }
        Finish();
        return truth_;
    }

  private:
    int Px(double mm) const { return RoundToInt(mm * u_); }
    // Millimetres of a block, less on a compact one.
    double Mm(double mm) const { return rules_.compact ? 0.7 * mm : mm; }
    int InnerLeft() const { return frame_.left() + tf_; }
    // QRect's right() and bottom() are the last pixel inside the rectangle. A frame from column 10
    // to 109 with edges of 3 has its inside from 13 to 106, which is 94 columns.
    int InnerRight() const { return frame_.right() - tf_; }
    int BottomEdgeTop() const { return frame_.bottom() - tf_ + 1; }

    // Base rows stacked upwards from the frame's bottom edge under a top rule.
    void StackRows(const std::vector<int>& heights) {
        const int n = static_cast<int>(heights.size());
        ruleTop_.assign(static_cast<size_t>(n) + 1, 0);
        ruleBottom_.assign(static_cast<size_t>(n) + 1, 0);
        ruleTop_[n] = BottomEdgeTop();
        ruleBottom_[n] = frame_.bottom();
        for (int i = n - 1; i >= 0; --i) {
            const int thickness = i == 0 ? rules_.topRule : rules_.rule;
            // heights[i] is the clear space between rule i and rule i + 1. With the lower rule
            // starting at 1000, a height of 40 and a thickness of 2, the rule covers 958 and 959
            // and leaves 960 to 999 free.
            ruleBottom_[i] = ruleTop_[i + 1] - heights[i] - 1;
            ruleTop_[i] = ruleBottom_[i] - thickness + 1;
        }
    }

    std::vector<int> RowHeights(int count, double lowMm, double highMm, bool equal) {
        // Drawn even when the rows differ, so the engine advances by this draw in both cases.
        const double common = Uniform(random_, lowMm, highMm);
        std::vector<int> heights;
        for (int i = 0; i < count; ++i)
            heights.push_back(Px(equal ? common : Uniform(random_, lowMm, highMm)));
        return heights;
    }

    // Parts of the given widths (shares of the block's inside) between `left` and the frame's
    // right edge; the dividers between them are `rule` thick.
    void MakeParts(int left, const std::vector<double>& shares) {
        const int parts = static_cast<int>(shares.size());
        // The dividers are taken off before the shares are applied, and the shares are scaled by
        // their sum, so they need not add up to 1. For 1000 columns, 3 parts and a rule of 2, 996
        // are shared out.
        const int inside = InnerRight() - left + 1 - (parts - 1) * rules_.rule;
        const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
        int x = left;
        for (int k = 0; k < parts; ++k) {
            // The last part runs to the frame's edge and so takes up the rounding of the others.
            const int width =
                k + 1 == parts ? InnerRight() - x + 1 : RoundToInt(inside * shares[k] / sum);
            Part part;
            part.left = x;
            part.right = x + width - 1;
            part.keeps.assign(ruleTop_.size() - 1, false);
            parts_.push_back(part);
            // Skips the columns of the divider; Finish later draws the bar in this gap.
            x = part.right + 1 + rules_.rule;
        }
    }

    void Keep(Part& part, double share) {
        // A share of 1 keeps every internal rule without drawing from the engine; a smaller one
        // decides each rule on its own.
        for (size_t i = 1; i < part.keeps.size(); ++i)
            part.keeps[i] = share >= 1 || Chance(random_, share);
    }

    // Divides each row of the part into cells: `low` to `high` of them, or the same dividers in
    // every row when `aligned`.
    void DivideRows(Part& part, int low, int high, bool aligned) {
        const int n = static_cast<int>(ruleTop_.size()) - 1;
        for (int first = 0; first < n;) {
            int last = first;
            // Joins base rows for as long as the rule below is dropped. With 4 base rows and only
            // rule 2 kept, the part gets the rows 0-1 and 2-3.
            while (last + 1 < n && !part.keeps[last + 1])
                ++last;
            part.rows.push_back({first, last, {}});
            first = last + 1;
        }
        const int width = part.right - part.left + 1;
        // A piece from Split is a cell together with the divider after it, hence the added rule.
        const int minimum = Px(Mm(kMinCellMm)) + rules_.rule;
        std::vector<int> shared;
        for (size_t r = 0; r < part.rows.size(); ++r) {
            std::vector<int>& dividers = part.rows[r].dividers;
            if (aligned && r > 0) {
                dividers = shared;
                continue;
            }
            // The last cell has no divider after it, so one rule is added to the total to make the
            // pieces alike. A part of 100 with a rule of 2 splits 102, say into 34, 34 and 34:
            // three cells of 32 and two dividers of 2.
            const std::vector<int> widths =
                Split(random_, width + rules_.rule, UniformInt(random_, low, high), minimum);
            int x = part.left;
            for (size_t i = 0; i + 1 < widths.size(); ++i) {
                x += widths[i] - rules_.rule;
                // Compared with the row directly above only. A snapped divider also shifts those
                // after it, since x carries on from its new place.
                if (r > 0) x = Align(x, part.rows[r - 1].dividers);
                dividers.push_back(x);
                x += rules_.rule;
            }
            shared = dividers;
        }
    }

    // At 8 pixels per millimetre the limit is 16: a divider at 510 below one at 500 moves to 500,
    // while one at 516 stays. This avoids small steps between rows that a reader could take for
    // one line.
    int Align(int x, const std::vector<int>& above) const {
        for (int d : above) {
            if (d != x && std::abs(d - x) < Px(kAlignMm)) return d;
        }
        return x;
    }

    void BottomTable() {
        // Gives 2 rows in 50%, 3 in 35% and 4 in 15% of the tables.
        const int n = Chance(random_, 0.5) ? 2 : Chance(random_, 0.7) ? 3 : 4;
        StackRows(RowHeights(n, Mm(6), Mm(11), Chance(random_, 0.5)));
        std::vector<double> shares;
        // Runs in step with shares, one entry for each, because the loop below looks up the role
        // of parts_[k] at index k.
        std::vector<int> roles;  // 0 logo, 1 main, 2 title, 3 side
        if (Chance(random_, 0.7)) {
            shares.push_back(Uniform(random_, 0.08, 0.16));
            roles.push_back(0);
        }
        shares.push_back(Uniform(random_, 0.3, 0.5));
        roles.push_back(1);
        if (Chance(random_, 0.3)) {
            shares.push_back(Uniform(random_, 0.15, 0.25));
            roles.push_back(2);
            shares.push_back(Uniform(random_, 0.15, 0.3));
            roles.push_back(1);
        }
        if (Chance(random_, 0.35)) {
            shares.push_back(Uniform(random_, 0.12, 0.22));
            roles.push_back(3);
        }
        MakeParts(InnerLeft(), shares);
        for (size_t k = 0; k < parts_.size(); ++k) {
            Part& part = parts_[k];
            // The part's width in millimetres over a random typical cell width, at least 2. A main
            // part of 168 mm at 24 mm a cell gives 7, so its rows get 5 to 8 cells, or fewer if
            // Split cannot fit them.
            const int cells = std::max(
                2, RoundToInt((part.right - part.left) / u_ / Mm(Uniform(random_, 18, 30))));
            switch (roles[k]) {
                case 0:
                    // Without a call to Keep no internal rule is kept, so this part becomes a
                    // single cell over the whole table height.
                    DivideRows(part, 1, 1, false);
                    break;
                case 1:
                    Keep(part, 1);
                    DivideRows(part, std::max(1, cells - 2), cells + 1, false);
                    break;
                case 2:
                    Keep(part, 0.3);
                    DivideRows(part, 1, 1, false);
                    break;
                default:
                    Keep(part, 0.5);
                    DivideRows(part, 1, 2, false);
                    break;
            }
        }
        // The table's top rule runs from the frame's left edge.
        blockLeft_ = frame_.left();
    }

    void CornerBlock() {
        const int inner = InnerRight() - InnerLeft() + 1;
        // Limited to 60% of the frame's inside, so that a small sheet keeps room for the drawing
        // beside the block.
        const int width = std::min(Px(Mm(Uniform(random_, 130, 185))), inner * 6 / 10);
        const int n = UniformInt(random_, 3, 7);
        StackRows(RowHeights(n, Mm(6), Mm(9), Chance(random_, 0.7)));
        blockLeft_ = InnerRight() + 1 - width;
        std::vector<double> shares = {Uniform(random_, 0.35, 0.5)};
        const bool middle = Chance(random_, 0.5);
        if (middle) shares.push_back(Uniform(random_, 0.15, 0.3));
        shares.push_back(Uniform(random_, 0.3, 0.45));
        // The parts start after the block's own left bar, which has the thickness of the top rule;
        // Finish adds that bar.
        MakeParts(blockLeft_ + rules_.topRule, shares);
        Keep(parts_[0], 1);
        // The first part keeps all its rules and often repeats one set of dividers in every row,
        // which makes a regular table; the parts after it mix merged cells.
        DivideRows(parts_[0], 3, 5, Chance(random_, 0.7));
        for (size_t k = 1; k < parts_.size(); ++k) {
            Keep(parts_[k], k + 1 == parts_.size() ? 0.4 : 0.5);
            DivideRows(parts_[k], 1, 2, false);
        }
    }

    void EdgeStrip() {
        const int inner = InnerRight() - InnerLeft() + 1;
        const int width = std::min(Px(Uniform(random_, 40, 75)), inner * 3 / 10);
        const int n = UniformInt(random_, 5, 12);
        const int top = frame_.top() + tf_;  // the first row under the frame's top edge
        // The clear height to share out: the frame's inside less the n - 1 rules between the rows.
        // Rule 0 and rule n are the frame's own edges here and are not subtracted.
        const int height = BottomEdgeTop() - top - (n - 1) * rules_.rule;
        std::vector<double> weights;
        for (int i = 0; i < n; ++i)
            weights.push_back(Uniform(random_, 1, 3) * (Chance(random_, 0.15) ? 4 : 1));
        const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
        std::vector<int> heights;
        int used = 0;
        for (int i = 0; i < n; ++i) {
            // The last row takes the remainder, so that the stack, built from the bottom, ends
            // exactly under the frame's top edge.
            heights.push_back(i + 1 == n ? height - used : RoundToInt(height * weights[i] / sum));
            used += heights.back();
        }
        // This gives rule 0 the thickness of a block's top rule; the lines after it replace that
        // with the frame's top edge, so that cells and dividers in the first row meet the frame.
        StackRows(heights);
        // The strip hangs from the frame's top edge, not from a rule of its own.
        ruleTop_[0] = frame_.top();
        ruleBottom_[0] = top - 1;
        blockLeft_ = InnerRight() + 1 - width;
        if (Chance(random_, 0.8)) {
            MakeParts(blockLeft_ + rules_.topRule, {1});
            Keep(parts_[0], 1);
            DivideRows(parts_[0], 1, 2, false);
        } else {
            MakeParts(blockLeft_ + rules_.topRule, {0.35, 0.65});
            Keep(parts_[0], 1);
            DivideRows(parts_[0], 1, 1, false);
            Keep(parts_[1], 0.6);
            DivideRows(parts_[1], 1, 2, false);
        }
    }

    void Finish() {
        const int n = static_cast<int>(ruleTop_.size()) - 1;
        const bool strip = truth_.layout == BlockLayout::EdgeStrip;
        // A strip begins at the frame's top edge; the other layouts begin at their own top rule.
        truth_.outer = QRect(QPoint(blockLeft_, strip ? frame_.top() : ruleTop_[0]),
                             QPoint(frame_.right(), frame_.bottom()));
        // A strip gets no top bar because the frame's edge serves as one, and a bottom table gets
        // no left bar for the same reason.
        if (!strip)
            truth_.bars.push_back({blockLeft_, ruleTop_[0], frame_.right(), ruleBottom_[0]});
        if (truth_.layout != BlockLayout::BottomTable)
            truth_.bars.push_back(
                {blockLeft_, truth_.outer.top(), blockLeft_ + rules_.topRule - 1, frame_.bottom()});

        struct Found {
            QRect inside;
            int first, last;
        };
        std::vector<Found> cells;
        for (size_t k = 0; k < parts_.size(); ++k) {
            const Part& part = parts_[k];
            const int barLeft = part.left - (k == 0 ? 0 : rules_.rule);
            if (k > 0)
                truth_.bars.push_back({barLeft, ruleTop_[0], part.left - 1, frame_.bottom()});
            // A kept rule starts at the bar on the part's left and runs across the divider on its
            // right, so that the lines join without gaps at the corners.
            const int leftEdge = k == 0 ? blockLeft_ : barLeft;
            for (int i = 1; i < n; ++i) {
                if (part.keeps[i])
                    truth_.bars.push_back({leftEdge, ruleTop_[i],
                                           std::min(part.right + rules_.rule, frame_.right()),
                                           ruleBottom_[i]});
            }
            for (const Row& row : part.rows) {
                // A merged row reaches from below its first rule to above the rule after its last
                // base row, so the rectangle is the clear inside of the cell.
                const int top = ruleBottom_[row.first] + 1;
                const int bottom = ruleTop_[row.last + 1] - 1;
                int left = part.left;
                for (int d : row.dividers) {
                    // The divider covers the rules above and below its row as well, which closes
                    // the crossings.
                    truth_.bars.push_back(
                        {d, ruleTop_[row.first], d + rules_.rule - 1, ruleBottom_[row.last + 1]});
                    cells.push_back(
                        {QRect(QPoint(left, top), QPoint(d - 1, bottom)), row.first, row.last});
                    left = d + rules_.rule;
                }
                cells.push_back(
                    {QRect(QPoint(left, top), QPoint(part.right, bottom)), row.first, row.last});
            }
        }

        std::vector<std::vector<QRect>> grid(static_cast<size_t>(n));
        for (int b = 0; b < n; ++b) {
            for (const Found& cell : cells) {
                // A merged cell is entered in each base row it covers, so the same rectangle
                // appears several times in the grid.
                if (cell.first <= b && b <= cell.last) grid[b].push_back(cell.inside);
            }
            std::sort(grid[b].begin(), grid[b].end(),
                      [](const QRect& a, const QRect& c) { return a.left() < c.left(); });
            truth_.columns = std::max(truth_.columns, static_cast<int>(grid[b].size()));
        }
        truth_.rows = n;
        // Stored row by row, padded to the longest row with null rectangles. With 8 columns, row
        // 1, column 2 is at index 10; a null rectangle there means that the row has no such cell.
        truth_.cells.assign(static_cast<size_t>(n) * truth_.columns, QRect());
        for (int b = 0; b < n; ++b) {
            for (size_t c = 0; c < grid[b].size(); ++c)
                truth_.cells[static_cast<size_t>(b) * truth_.columns + c] = grid[b][c];
        }

        // Works on the list of distinct cells rather than the grid, so a merged cell gets one text
        // at most.
        WriteTexts(cells.size(), [&](size_t i) { return cells[i].inside; });
    }

    template <typename InsideOf>
    void WriteTexts(size_t count, InsideOf insideOf) {
        const int minWidth = Px(Mm(kMinTextCellMm));
        // The title goes into the widest cell, the number into the lowest cell on the right.
        size_t title = count, number = count;
        for (size_t i = 0; i < count; ++i) {
            const QRect r = insideOf(i);
            if (r.width() < minWidth || r.height() < Px(Mm(4))) continue;
            // Compares areas, not widths alone; on a tie the earlier cell stays.
            if (title == count ||
                r.width() * r.height() > insideOf(title).width() * insideOf(title).height())
                title = i;
        }
        for (size_t i = 0; i < count; ++i) {
            const QRect r = insideOf(i);
            // Asks for 20 mm of width (14 on a compact block) and passes over the title cell, so
            // the two roles never share a cell. Among cells with the same bottom, the one further
            // right wins.
            if (i == title || r.width() < Px(Mm(20)) || r.height() < Px(Mm(4))) continue;
            if (number == count || r.bottom() > insideOf(number).bottom() ||
                (r.bottom() == insideOf(number).bottom() && r.right() > insideOf(number).right()))
                number = i;
        }
        for (size_t i = 0; i < count; ++i) {
            const QRect r = insideOf(i);
            if (r.width() < minWidth || r.height() < Px(Mm(4))) continue;
            if (i == title) {
                truth_.texts.push_back(
                    {r, QString::fromUtf16(kTitles[UniformInt(random_, 0, 9)]), CellRole::Title});
            } else if (i == number) {
                const QChar letter = QLatin1Char("SJAEW"[UniformInt(random_, 0, 4)]);
                // The number is padded to two digits, as in S-07.
                truth_.texts.push_back({r,
                                        QStringLiteral("%1-%2").arg(letter).arg(
                                            UniformInt(random_, 1, 60), 2, 10, QLatin1Char('0')),
                                        CellRole::Number});
            } else if (Chance(random_, 0.8)) {
                const bool label = Chance(random_, 0.5);
                truth_.texts.push_back(
                    {r,
                     QString::fromUtf16(label ? kLabels[UniformInt(random_, 0, 15)]
                                              : kValues[UniformInt(random_, 0, 11)]),
                     label ? CellRole::Label : CellRole::Value});
            }
        }
    }

    QRect frame_;
    int tf_;
    double u_;
    BlockRules rules_;
    // A reference, so each draw advances the caller's engine, which has to outlive the Builder.
    std::mt19937& random_;
    TitleBlockTruth truth_;
    std::vector<int> ruleTop_, ruleBottom_;  // rule i lies above base row i; rule n is the edge
    std::vector<Part> parts_;
    int blockLeft_ = 0;
};

}  // namespace

TitleBlockTruth LayOutTitleBlock(BlockLayout layout, const QRect& frame, int frameThickness,
                                 double unitsPerMm, const BlockRules& rules, std::mt19937& random) {
    return Builder(layout, frame, frameThickness, unitsPerMm, rules, random).Build();
}

}  // namespace testkit
