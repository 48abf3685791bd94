/*
 * Turns a sheet's size, resolution and texts into pixel positions, then paints the sheet from
 * them. The layout is a plain calculation: the frame first, then the two table rows measured up
 * from its bottom edge, then the corner table and floor plan in the space above, and last the
 * dividers, placed by their shares of the frame's width. Drawing computes that layout again from
 * the design, so a caller that lays out the same design gets the rectangles that are painted.
 * Rectangles hold inclusive pixel edges, which is where the many +1 and -1 terms come from.
 */
#include "samples/FrameSheet.h"

#include "imaging/Rounding.h"

#include <algorithm>

namespace samples {

namespace {

using imaging::RoundToInt;

constexpr double kBindingMarginMm = 25;    // left: the sheets are bound on that side
constexpr double kMarginMm = 10;           // top, right and bottom
constexpr double kRowMm = 10;              // height of a table row
constexpr int kTopRule = 4;                // pixels: the table's top rule
constexpr int kRule = 3;                   // pixels: the other rules and dividers
constexpr double kCornerTableMm = 70;      // width of the small table in the top-right corner
constexpr int kCornerTableMaxWidth = 560;  // pixels; its left border must lie 300 to 600 left
constexpr double kCornerRowMm = 8;
constexpr double kContentGapMm = 12;   // between the plan and the rules around it
constexpr double kContentLeftMm = 20;  // keeps the plan clear of the frame's left edge

// Sizes are in pixels and grow with the resolution: 5 mm gives 30 pixels at 150 dpi, 3.5 mm gives
// 21. The switch has no default case, so a compiler can warn when a new role is left out.
TextStyle StyleOf(CellRole role, double unitsPerMm) {
    switch (role) {
        case CellRole::Title:
            return {QStringLiteral("黑体"), RoundToInt(5 * unitsPerMm), true};
        case CellRole::Number:
            return {QStringLiteral("Times New Roman"), RoundToInt(5 * unitsPerMm), true};
        case CellRole::Signature:
            return {QStringLiteral("楷体"), RoundToInt(5 * unitsPerMm), false};
        case CellRole::Label:
        case CellRole::Value:
            break;
    }
    return {QStringLiteral("宋体"), RoundToInt(3.5 * unitsPerMm), false};
}

// Centres the visible ink rather than the baseline or the advance width: subtracting the centre of
// the ink rectangle gives the text origin that puts the ink's middle on `centre`.
void TextCentred(DrawingSurface& surface, QPointF centre, const QString& text,
                 const TextStyle& style) {
    const QRectF ink = surface.TextInk(text, style);
    surface.Text(centre.x() - ink.center().x(), centre.y() - ink.center().y(), text, style);
}

// The first letter, a clear gap, then the rest: processing finds the letter by that gap.
void NumberCentred(DrawingSurface& surface, QPointF centre, const QString& number,
                   const TextStyle& style) {
    const QString letter = number.left(1), rest = number.mid(1);
    const QRectF letterInk = surface.TextInk(letter, style);
    const QRectF restInk = surface.TextInk(rest, style);
    // The 30-pixel number style of a 150 dpi sheet gets a gap of 10.5 pixels; the floor of 4 takes
    // over only for styles under 12 pixels.
    const double gap = std::max(4.0, 0.35 * style.pixelSize);
    const double left = centre.x() - (letterInk.width() + gap + restInk.width()) / 2;
    // One y for both parts, taken from their joint ink top and bottom, keeps the letter and the
    // digits on the same baseline. Centring each part alone would shift them against each other
    // when their heights differ.
    const double y = centre.y() - (std::min(letterInk.top(), restInk.top()) +
                                   std::max(letterInk.bottom(), restInk.bottom())) /
                                      2;
    // Taking off each part's left ink offset makes its ink start exactly at the computed place, so
    // the blank between the parts is `gap` and not `gap` plus the font's side bearings.
    surface.Text(left - letterInk.left(), y, letter, style);
    surface.Text(left + letterInk.width() + gap - restInk.left(), y, rest, style);
}

// right() and bottom() are the last pixels inside, so edges 10 and 13 give 11.5; QRect::center()
// would drop the half.
QPointF Centre(const QRect& rect) {
    return {(rect.left() + rect.right()) / 2.0, (rect.top() + rect.bottom()) / 2.0};
}

// Draws the left, bottom and inner rules only. The rectangle shares its top and right edges with
// the frame, whose bars close the table there.
void DrawTopRightTable(DrawingSurface& surface, const QRect& table, double unitsPerMm) {
    const int split = table.left() + table.width() / 3;
    const int middle = table.top() + table.height() / 2;
    surface.Bar(table.left(), table.top(), table.left() + kRule - 1, table.bottom());
    surface.Bar(table.left(), table.bottom() - kRule + 1, table.right(), table.bottom());
    surface.Bar(table.left(), middle - 1, table.right(), middle + 1);
    surface.Bar(split - 1, table.top(), split + 1, table.bottom());
    const TextStyle style{QStringLiteral("宋体"), RoundToInt(3 * unitsPerMm), false};
    // Three bounds for two rows: row r is centred between rows[r] and rows[r + 1].
    const int rows[] = {table.top(), middle, table.bottom()};
    const QString texts[2][2] = {{QStringLiteral("工程名称"), QStringLiteral("某某花园3#住宅楼")},
                                 {QStringLiteral("子项名称"), QStringLiteral("结构工程")}};
    for (int r = 0; r < 2; ++r) {
        const double y = (rows[r] + rows[r + 1]) / 2.0;
        TextCentred(surface, {(table.left() + split) / 2.0, y}, texts[r][0], style);
        TextCentred(surface, {(split + table.right()) / 2.0, y}, texts[r][1], style);
    }
}

// The table's left, right and bottom sides are the frame's own bars, so no rules are drawn for
// them. Needs dividerX[0] to hold at least the merged cell's divider, which LayOutFrameSheet
// pushes first.
void DrawTitleBlock(DrawingSurface& surface, const FrameSheetLayout& layout, double unitsPerMm) {
    const QRect& frame = layout.frame;
    const int mergedX = layout.dividerX[0].front();
    surface.Bar(frame.left(), layout.tableTop, frame.right(), layout.tableTop + kTopRule - 1);
    // Starting at the merged cell's divider, not at the frame's left edge, leaves the first cell
    // undivided over both rows.
    surface.Bar(mergedX, layout.middleRule, frame.right(), layout.middleRule + kRule - 1);
    surface.Bar(mergedX, layout.tableTop, mergedX + kRule - 1, frame.bottom());
    for (int row = 0; row < 2; ++row) {
        // Each divider stops inside the rules that bound its own row.
        const int top = row == 0 ? layout.tableTop : layout.middleRule;
        const int bottom = row == 0 ? layout.middleRule + kRule - 1 : frame.bottom();
        // Index 0 is the merged cell's divider, already drawn over the full height above.
        for (size_t i = 1; i < layout.dividerX[row].size(); ++i)
            surface.Bar(layout.dividerX[row][i], top, layout.dividerX[row][i] + kRule - 1, bottom);
    }

    const TitleBlockDesign& block = layout.titleBlock;
    const QRect merged = layout.CellInside(1, 1);
    const int lines = static_cast<int>(block.mergedLines.size());
    for (int i = 0; i < lines; ++i) {
        TextStyle style = StyleOf(CellRole::Label, unitsPerMm);
        // A single line is set at 7 mm, the first of several at 4 mm; later lines keep the 3.5 mm
        // label style.
        if (i == 0)
            style = {QStringLiteral("黑体"), RoundToInt((lines == 1 ? 7 : 4) * unitsPerMm), true};
        // n lines cut the height into n + 1 equal steps: one line sits at the half, two at one
        // third and two thirds.
        const double step = merged.height() / (lines + 1.0);
        TextCentred(surface, {Centre(merged).x(), merged.top() + step * (i + 1)},
                    block.mergedLines[i], style);
    }
    for (int row = 0; row < 2; ++row) {
        for (size_t i = 0; i < block.cells[row].size(); ++i) {
            const CellText& cell = block.cells[row][i];
            if (cell.text.isEmpty()) continue;
            // cells[row][0] belongs in column 2, since column 1 is the merged cell and CellInside
            // counts from 1.
            const QRect inside = layout.CellInside(row + 1, static_cast<int>(i) + 2);
            const TextStyle style = StyleOf(cell.role, unitsPerMm);
            if (cell.role == CellRole::Number)
                NumberCentred(surface, Centre(inside), cell.text, style);
            else
                TextCentred(surface, Centre(inside), cell.text, style);
        }
    }
}

}  // namespace

std::vector<int> TitleBlockDesign::CellsPerRow() const {
    // n dividers after the merged cell bound n + 1 cells, and the merged one makes n + 2: the ten
    // dividers in a drawing sheet's first row give 12 cells.
    return {static_cast<int>(dividers[0].size()) + 2, static_cast<int>(dividers[1].size()) + 2};
}

TitleBlockDesign DrawingTitleBlock(const QString& title, const QString& number, int scale,
                                   const QString& pageText) {
    TitleBlockDesign block;
    block.mergedWidth = 0.12;
    block.mergedLines = {QStringLiteral("某某建筑设计研究院"), QStringLiteral("A151000001")};
    // Row 2's dividers lie at least 1 % of the width away from row 1's.
    block.dividers[0] = {0.17, 0.23, 0.28, 0.34, 0.39, 0.45, 0.53, 0.80, 0.86, 0.93};
    // Position fixes the column: entry i lands in column i + 2, so the title at index 7 is in
    // column 9. FrameRecipe in SampleSet.cpp looks up title and number by fixed columns, so adding
    // or moving an entry means changing those too. A row needs one more entry than it has
    // dividers.
    block.cells[0] = {
        {QStringLiteral("项目负责"), CellRole::Label},
        {QStringLiteral("王建国")},
        {QStringLiteral("专业负责"), CellRole::Label},
        {QStringLiteral("李明")},
        {QStringLiteral("设计"), CellRole::Label},
        {QStringLiteral("张华")},
        {QStringLiteral("2021-06-18")},
        {title, CellRole::Title},
        {QStringLiteral("比例"), CellRole::Label},
        {QStringLiteral("1:%1").arg(scale)},
        {pageText},
    };
    block.dividers[1] = {0.18, 0.245, 0.30, 0.36, 0.415, 0.475, 0.56, 0.64, 0.82};
    block.cells[1] = {
        {QStringLiteral("审核"), CellRole::Label},
        {QStringLiteral("陈志强")},
        {QStringLiteral("校对"), CellRole::Label},
        {QStringLiteral("赵磊")},
        {QStringLiteral("制图"), CellRole::Label},
        {QStringLiteral("孙伟")},
        {QStringLiteral("2021-06-20")},
        {QStringLiteral("图号"), CellRole::Label},
        {number, CellRole::Number},
        {QStringLiteral("A版")},
    };
    return block;
}

TitleBlockDesign StandardTitleBlock() {
    TitleBlockDesign block;
    block.mergedWidth = 0.10;
    block.mergedLines = {QStringLiteral("竣工图")};
    block.dividers[0] = {0.16, 0.33, 0.57, 0.63, 0.77, 0.82, 0.88, 0.93};
    // The blank title and number entries hold their places: dropping one would move the cells
    // after it a column to the left.
    block.cells[0] = {
        {QStringLiteral("工程名称"), CellRole::Label},
        {QStringLiteral("某某花园3#住宅楼")},
        {QString(), CellRole::Title},
        {QStringLiteral("施工单位"), CellRole::Label},
        {QStringLiteral("某某建设集团有限公司")},
        {QStringLiteral("技术负责"), CellRole::Label},
        {QStringLiteral("孙伟")},
        {QStringLiteral("编制"), CellRole::Label},
        {QStringLiteral("刘洋"), CellRole::Signature},
    };
    block.dividers[1] = {0.17, 0.35, 0.41, 0.48, 0.55, 0.61, 0.67, 0.74, 0.80};
    block.cells[1] = {
        {QStringLiteral("监理单位"), CellRole::Label}, {QStringLiteral("某某工程监理有限公司")},
        {QStringLiteral("总监"), CellRole::Label},     {QStringLiteral("周强")},
        {QStringLiteral("编制日期"), CellRole::Label}, {QStringLiteral("2024-12-31")},
        {QStringLiteral("竣工日期"), CellRole::Label}, {QStringLiteral("2025-01-01")},
        {QStringLiteral("图号"), CellRole::Label},     {QString(), CellRole::Number},
    };
    return block;
}

QRect FrameSheetLayout::CellInside(int row, int column) const {
    if (row < 1 || row > 2) return {};
    const std::vector<int>& dividers = dividerX[row - 1];
    // dividerX includes the merged cell's divider, so one is added here where CellsPerRow adds
    // two.
    const int cells = static_cast<int>(dividers.size()) + 1;
    if (column < 1 || column > cells) return {};
    // Column c lies between dividers c - 2 and c - 1, and the frame's bars bound the outermost
    // columns. On an A3 drawing sheet at 150 dpi column 1 runs from 148 + 5 = 153 to 421 - 1 =
    // 420.
    const int left = column == 1 ? frame.left() + frameThickness : dividers[column - 2] + kRule;
    const int right = column == cells ? frame.right() - frameThickness : dividers[column - 1] - 1;
    const int top = column == 1 || row == 1 ? tableTop + kTopRule : middleRule + kRule;
    const int bottom = column == 1 || row == 2 ? frame.bottom() - frameThickness : middleRule - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

FrameSheetLayout LayOutFrameSheet(const FrameSheetDesign& design) {
    const double unitsPerMm = design.dotsPerInch / 25.4;
    auto px = [unitsPerMm](double mm) { return RoundToInt(mm * unitsPerMm); };
    FrameSheetLayout layout;
    layout.frame = QRect(
        QPoint(px(kBindingMarginMm), px(kMarginMm)),
        QPoint(design.page.width() - 1 - px(kMarginMm), design.page.height() - 1 - px(kMarginMm)));
    layout.frameThickness = design.frameThickness;
    const QRect& frame = layout.frame;
    // Measured from the inner side of the frame's bottom bar, so a thicker frame does not eat into
    // row 2. For A3 at 150 dpi the frame ends at 1694, its 5-pixel bar starts at 1690 and 10 mm is
    // 59 pixels: the middle rule starts at 1631 and the table at 1572.
    layout.middleRule = frame.bottom() - design.frameThickness + 1 - px(kRowMm);
    layout.tableTop = layout.middleRule - px(kRowMm);

    int contentTop = frame.top();
    if (design.drawing) {
        // The cap takes effect above about 203 dpi: 70 mm is 551 pixels at 200 dpi but would be
        // 827 at 300.
        const int width = std::min(px(kCornerTableMm), kCornerTableMaxWidth);
        layout.topRightTable = QRect(QPoint(frame.right() - width, frame.top()),
                                     QPoint(frame.right(), frame.top() + 2 * px(kCornerRowMm)));
        contentTop = layout.topRightTable.bottom();
        // The area starts below the corner table over its whole width, so the plan never has to
        // step around that corner.
        const QRect area(
            QPoint(frame.left() + px(kContentLeftMm), contentTop + px(kContentGapMm)),
            QPoint(frame.right() - px(kContentGapMm), layout.tableTop - px(kContentGapMm)));
        // Must come before the title block, which prints the scale chosen here.
        layout.plan = LayOutFloorPlan(area, design.dotsPerInch, design.seed);
        layout.titleBlock =
            DrawingTitleBlock(design.title, design.number, layout.plan.scale, design.pageText);
    } else {
        layout.titleBlock = StandardTitleBlock();
    }

    // Shares count from the frame's left edge, not the page's: with a frame 2273 pixels wide
    // starting at 148, a share of 0.12 gives 148 + 273 = 421. Dividers must be listed in ascending
    // order, as CellInside takes neighbours in the list for neighbours on the sheet.
    auto at = [&frame](double share) { return frame.left() + RoundToInt(share * frame.width()); };
    for (int row = 0; row < 2; ++row) {
        layout.dividerX[row].push_back(at(layout.titleBlock.mergedWidth));
        for (double share : layout.titleBlock.dividers[row])
            layout.dividerX[row].push_back(at(share));
    }
    return layout;
}

void DrawFrameSheet(DrawingSurface& surface, const FrameSheetDesign& design) {
    const FrameSheetLayout layout = LayOutFrameSheet(design);
    const double unitsPerMm = design.dotsPerInch / 25.4;
    const QRect& frame = layout.frame;
    const int t = design.frameThickness;
    // The bars grow inwards from the outer edges, so `frame` stays the outer outline at any
    // thickness.
    surface.Bar(frame.left(), frame.top(), frame.right(), frame.top() + t - 1);
    surface.Bar(frame.left(), frame.bottom() - t + 1, frame.right(), frame.bottom());
    surface.Bar(frame.left(), frame.top(), frame.left() + t - 1, frame.bottom());
    surface.Bar(frame.right() - t + 1, frame.top(), frame.right(), frame.bottom());
    DrawTitleBlock(surface, layout, unitsPerMm);
    // The layout fills in the corner table and the plan only for drawing sheets.
    if (!design.drawing) return;
    DrawTopRightTable(surface, layout.topRightTable, unitsPerMm);
    DrawFloorPlan(surface, layout.plan, design.title);
}

}  // namespace samples
