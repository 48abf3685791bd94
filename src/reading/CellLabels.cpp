/*
 * Pairs the captions of a title block with the cells that hold their values. Each cell is first
 * judged by the shape of its ink, and only what looks like a caption goes to the text reader; the
 * roles found are then matched to neighbouring cells by geometry. Roles and cells are tied by
 * index alone, so both steps must work on the same block with its cells in the same order.
 */
#include "reading/CellLabels.h"

#include "reading/InkCrop.h"

#include <algorithm>

namespace reading {

namespace {

constexpr int kMaxGap = 24;           // pixels between neighbouring insides: a rule and the insets
constexpr int kMaxLabelLines = 2;     // a Chinese caption, and the English one beneath it
constexpr double kMaxLineAspect = 9;  // a caption line is at most this many times as wide as high

int MiddleY(const QRect& r) {
    return (r.top() + r.bottom()) / 2;
}
int MiddleX(const QRect& r) {
    return (r.left() + r.right()) / 2;
}

// The cell next to `label` in the direction asked; -1 when there is none.
int Neighbour(const std::vector<analysis::TitleBlockCell>& cells, size_t label, bool right) {
    // The search starts one above the limit, so gaps of 1 to 24 pixels pass. Of two cells equally
    // near, the one earlier in the list stays, as a later one must be strictly nearer.
    const QRect& l = cells[label].inside;
    int best = -1, bestGap = kMaxGap + 1;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i == label) continue;
        const QRect& c = cells[i].inside;
        // Both corners belong to a rectangle, so cells that touch have a gap of 1; zero or less
        // means overlap or the wrong side.
        const int gap = right ? c.left() - l.right() : c.top() - l.bottom();
        const bool covers = right ? c.top() <= MiddleY(l) && MiddleY(l) <= c.bottom()
                                  : c.left() <= MiddleX(l) && MiddleX(l) <= c.right();
        if (gap > 0 && gap < bestGap && covers) {
            best = static_cast<int>(i);
            bestGap = gap;
        }
    }
    return best;
}

// Whether the cell's ink looks like a caption: one or two short lines.
bool LooksLikeCaption(const QImage& page, const QRect& box) {
    const QImage binary = BinarisedWithoutRules(page, box);
    if (binary.isNull()) return false;
    const std::vector<QRect> lines = TextLines(binary);
    if (lines.empty() || lines.size() > static_cast<size_t>(kMaxLabelLines)) return false;
    // Every line has to be short: at 20 pixels high it may be up to 180 wide, and one longer line
    // rules out the whole cell.
    return std::all_of(lines.begin(), lines.end(), [](const QRect& line) {
        return line.width() <= kMaxLineAspect * line.height();
    });
}

}  // namespace

LabelledCells ValueCellsOf(const analysis::TitleBlock& block, const std::vector<LabelRole>& roles) {
    const std::vector<analysis::TitleBlockCell> cells = block.Cells();
    LabelledCells found;
    // An index of -1 or one past the end of the roles counts as no label, so a short list of roles
    // is not overrun.
    const auto roleOf = [&](int i) {
        return i >= 0 && static_cast<size_t>(i) < roles.size() ? roles[i] : LabelRole::None;
    };
    for (size_t i = 0; i < cells.size(); ++i) {
        const LabelRole role = roleOf(static_cast<int>(i));
        if (role != LabelRole::None) ++found.labels;
        std::optional<analysis::CellRef>* wanted = role == LabelRole::Title    ? &found.title
                                                   : role == LabelRole::Number ? &found.number
                                                                               : nullptr;
        // The first label that finds a value keeps the field; one that found none leaves it open
        // for a later label of the same role.
        if (!wanted || *wanted) continue;
        // Right goes before below. In a heading row 图名 | 图号 the cell right of 图名 is itself a
        // label, so its value is taken from beneath.
        for (const bool right : {true, false}) {
            const int value = Neighbour(cells, i, right);
            if (value >= 0 && roleOf(value) == LabelRole::None) {
                *wanted = cells[value].start;
                break;
            }
        }
    }
    return found;
}

std::vector<LabelRole> ReadLabels(const QImage& page, const analysis::TitleBlock& block,
                                  TextReader& reader) {
    std::vector<LabelRole> roles;
    for (const analysis::TitleBlockCell& cell : block.Cells())
        roles.push_back(ReadLabel(page, cell.inside, reader));
    return roles;
}

LabelRole ReadLabel(const QImage& page, const QRect& inside, TextReader& reader) {
    const QRect box = inside.adjusted(3, 2, -3, -2);
    // The inset takes 6 pixels off the width and 4 off the height, so an inside under 10 by 8 is
    // never read. The size test has to come before the ink is looked at.
    if (box.width() < 4 || box.height() < 4 || !LooksLikeCaption(page, box)) return LabelRole::None;
    const Reading read = reader.Read(page, box, TextKind::Title);
    const LabelRole role = RoleOfLabelCell(read.text);
    // The raw text gets a second try only when the returned text names no field.
    return role != LabelRole::None ? role : RoleOfLabelCell(reader.LastRawText());
}

}  // namespace reading
