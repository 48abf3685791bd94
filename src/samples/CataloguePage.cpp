/*
 * Draws one page of a ruled catalogue from a design that holds its size, texts, columns and
 * entries. LayOutCataloguePage turns page size and resolution into boxes without looking at the
 * texts. DrawCataloguePage starts by calling it, so a caller that asks for the layout gets the
 * same boxes the page is drawn with. The lines above the table come first, then the grid, then the
 * cells and the lines below, with all text going through TextIn, which measures ink on the same
 * surface before placing it.
 */
#include "samples/CataloguePage.h"

#include "imaging/Rounding.h"

#include <algorithm>
#include <array>

namespace samples {

namespace {

using imaging::RoundToInt;

constexpr double kSideMm = 45;    // table to the left and right page edges
constexpr double kTopMm = 50;     // to the top edge: room for the heading and the project line
constexpr double kBottomMm = 55;  // to the bottom edge: room for the signature and the number
constexpr int kBorder = 4;        // pixels
constexpr int kRule = 2;
constexpr int kMaxTextPixels = 44;

constexpr int kMinFittedPixels = 8;  // a fitted text gets no smaller

// Converts a height in paper millimetres to a font size in page pixels and caps it. At 150 dpi an
// 8 mm heading rounds to 47 pixels and is cut to 44, while 3.5 mm body text becomes 21. At 300 dpi
// a 4 mm text reaches the cap as well.
TextStyle Style(const QString& font, double mm, double unitsPerMm, bool bold = false) {
    return {font, std::min(kMaxTextPixels, RoundToInt(mm * unitsPerMm)), bold};
}

// Writes the text with its ink vertically centred in the box; horizontally at the box's left
// edge, its centre or its right edge (align -1, 0, 1). A fitted text too wide for the box is set
// smaller until it fits.
void TextIn(DrawingSurface& surface, const QRect& box, int align, const QString& text,
            TextStyle style, bool fit = false) {
    QRectF ink = surface.TextInk(text, style);
    // Each step measures again, because glyph widths need not shrink in proportion to the size. At
    // the minimum size the loop stops even if the text is still too wide, and it then runs past
    // the box. The style is a copy, so the caller's stays unchanged for the next cell.
    while (fit && ink.width() > box.width() && style.pixelSize > kMinFittedPixels) {
        --style.pixelSize;
        ink = surface.TextInk(text, style);
    }
    // The ink's own offset is taken off, so that ink and not the text cell meets the box. With a
    // box from 100 to 199 and ink from 2 to 42, x is 98 for left, 127.5 for centre and 157 for
    // right.
    const double x = align < 0   ? box.left() - ink.left()
                     : align > 0 ? box.right() - ink.right()
                                 : (box.left() + box.right()) / 2.0 - ink.center().x();
    surface.Text(x, (box.top() + box.bottom()) / 2.0 - ink.center().y(), text, style);
}

}  // namespace

std::vector<CatalogueColumn> ReceivedCatalogueColumns() {
    using F = CatalogueField;
    // The shares add up to 1. The last column ends at the table's right edge whatever its share
    // says, so a change to another share is taken from or given to it.
    return {{QStringLiteral("序号"), 0.06, F::Serial, {}},
            {QStringLiteral("图号"), 0.12, F::Number, {}},
            {QStringLiteral("图纸名称"), 0.38, F::Title, {}},
            {QStringLiteral("图幅"), 0.10, F::Paper, {}},
            {QStringLiteral("版次"), 0.08, F::Fixed, QStringLiteral("A")},
            {QStringLiteral("出图日期"), 0.12, F::Fixed, QStringLiteral("2021-06")},
            {QStringLiteral("备注"), 0.14, F::Fixed, {}}};
}

std::vector<CatalogueColumn> AsBuiltCatalogueColumns() {
    using F = CatalogueField;
    return {{QStringLiteral("序号"), 0.07, F::Serial, {}},
            {QStringLiteral("图号"), 0.18, F::Number, {}},
            {QStringLiteral("图名"), 0.47, F::Title, {}},
            {QStringLiteral("图幅"), 0.10, F::Paper, {}},
            {QStringLiteral("备注"), 0.18, F::Fixed, {}}};
}

CatalogueLayout LayOutCataloguePage(const CataloguePageDesign& design) {
    const double u = design.dotsPerInch / 25.4;
    auto px = [u](double mm) { return RoundToInt(mm * u); };
    const int w = design.page.width(), h = design.page.height();
    CatalogueLayout layout;
    layout.border = kBorder;
    // A QRect made from two points includes both corners, hence the extra 1 at the right and
    // bottom. A page of 1754 by 1240 pixels at 150 dpi gives a table from (266, 295) to (1487,
    // 914).
    layout.table =
        QRect(QPoint(px(kSideMm), px(kTopMm)), QPoint(w - 1 - px(kSideMm), h - 1 - px(kBottomMm)));
    const QRect& table = layout.table;
    layout.projectLine = QRect(QPoint(table.left() + px(2), table.top() - px(16)),
                               QPoint(table.left() + w * 2 / 5, table.top() - px(6)));
    layout.signature = QRect(QPoint(table.left() + px(6), table.bottom() + px(6)),
                             QPoint(w / 2, table.bottom() + px(16)));
    // Under the table's bottom-right corner, in the page's right fifth.
    layout.number = QRect(QPoint(table.right() - px(45), table.bottom() + px(6)),
                          QPoint(table.right() - px(2), table.bottom() + px(18)));
    return layout;
}

void DrawCataloguePage(DrawingSurface& surface, const CataloguePageDesign& design) {
    const CatalogueLayout layout = LayOutCataloguePage(design);
    const QRect& table = layout.table;
    const double u = design.dotsPerInch / 25.4;
    const QString song = QStringLiteral("宋体"), hei = QStringLiteral("黑体");

    const QRect headingBox(0, RoundToInt(12 * u), design.page.width(), RoundToInt(12 * u));
    TextIn(surface, headingBox, 0, QStringLiteral("图 纸 目 录"), Style(hei, 8, u, true));
    TextIn(surface, layout.projectLine, -1, design.projectLine, Style(song, 4.5, u));
    const QRect countBox(QPoint(table.center().x(), layout.projectLine.top()),
                         QPoint(table.right() - RoundToInt(2 * u), layout.projectLine.bottom()));
    TextIn(surface, countBox, 1,
           QStringLiteral("第%1页 共%2页").arg(design.sheet).arg(design.sheets), Style(song, 4, u));

    // The table: outer border, a rule under every row, a rule between every two columns.
    surface.Bar(table.left(), table.top(), table.right(), table.top() + kBorder - 1);
    surface.Bar(table.left(), table.bottom() - kBorder + 1, table.right(), table.bottom());
    surface.Bar(table.left(), table.top(), table.left() + kBorder - 1, table.bottom());
    surface.Bar(table.right() - kBorder + 1, table.top(), table.right(), table.bottom());
    const int rows = design.rows + 1;
    // Row 0 is the header. Each position is worked out from the full height, so rounding errors do
    // not add up: 620 pixels and 13 rows put row 1 at 48 and row 2 at 95 below the top.
    auto rowTop = [&](int r) {
        return table.top() + RoundToInt(table.height() * r / double(rows));
    };
    std::vector<int> columnLeft = {table.left()};
    double share = 0;
    for (const CatalogueColumn& column : design.columns) {
        share += column.share;
        columnLeft.push_back(table.left() + RoundToInt(table.width() * share));
    }
    // Closes any difference left by rounding or by shares that do not add up to 1.
    columnLeft.back() = table.right();
    for (int r = 1; r < rows; ++r) {
        const int y = rowTop(r);
        // The rule lies at the top of row r, and the one under the header is as thick as the
        // border. The last row needs none, since the bottom border closes it.
        surface.Bar(table.left(), y, table.right(), y + (r == 1 ? kBorder : kRule) - 1);
    }
    for (size_t c = 1; c + 1 < columnLeft.size(); ++c)
        surface.Bar(columnLeft[c], table.top(), columnLeft[c] + kRule - 1, table.bottom());

    auto cell = [&](int r, size_t c) {
        return QRect(QPoint(columnLeft[c] + kBorder, rowTop(r) + kBorder),
                     QPoint(columnLeft[c + 1] - 2, rowTop(r + 1) - 2));
    };
    const bool fit = design.fitText;
    for (size_t c = 0; c < design.columns.size(); ++c)
        TextIn(surface, cell(0, c), 0, design.columns[c].caption, Style(hei, 4, u, true), fit);
    const TextStyle body = Style(song, 3.5, u);
    // Entries beyond design.rows are left out silently. Rows without an entry stay ruled but
    // empty, fixed texts included.
    for (size_t i = 0; i < design.entries.size() && i < static_cast<size_t>(design.rows); ++i) {
        const CatalogueEntry& entry = design.entries[i];
        const int r = static_cast<int>(i) + 1;
        for (size_t c = 0; c < design.columns.size(); ++c) {
            const CatalogueColumn& column = design.columns[c];
            switch (column.field) {
                case CatalogueField::Serial:
                    TextIn(surface, cell(r, c), 0, QString::number(design.firstSerial + r - 1),
                           body, fit);
                    break;
                case CatalogueField::Number:
                    TextIn(surface, cell(r, c), 0, entry.number, body, fit);
                    break;
                case CatalogueField::Title:
                    // Only the left edge moves in, so a fitted title is measured against the
                    // narrowed cell.
                    TextIn(surface, cell(r, c).adjusted(RoundToInt(3 * u), 0, 0, 0), -1,
                           entry.title, body, fit);
                    break;
                case CatalogueField::Paper:
                    TextIn(surface, cell(r, c), 0, entry.paper, body, fit);
                    break;
                case CatalogueField::Fixed:
                    if (!column.fixed.isEmpty())
                        TextIn(surface, cell(r, c), 0, column.fixed, body, fit);
                    break;
            }
        }
    }

    if (!design.signature.isEmpty())
        TextIn(surface, layout.signature, -1, design.signature, Style(song, 4, u));
    // Ends the page here, so anything added further down would be missing from pages without a
    // number.
    if (design.number.isEmpty()) return;
    // The number: first letter, a clear gap, the rest; right-aligned in its box.
    const TextStyle numberStyle = Style(QStringLiteral("Times New Roman"), 6, u, true);
    const QString letter = design.number.left(1), rest = design.number.mid(1);
    const QRectF restInk = surface.TextInk(rest, numberStyle);
    const int gap = std::max(4, RoundToInt(0.35 * numberStyle.pixelSize));
    QRect restBox = layout.number;
    // Placed from the right: if the rest is 50 pixels wide and the gap is 12, restBox is 51 wide
    // and the letter's ink ends 63 pixels left of the box's right edge.
    restBox.setLeft(layout.number.right() - RoundToInt(restInk.width()));
    TextIn(surface, restBox, 1, rest, numberStyle);
    TextIn(surface, layout.number.adjusted(0, 0, -(restBox.width() + gap), 0), 1, letter,
           numberStyle);
}

}  // namespace samples
