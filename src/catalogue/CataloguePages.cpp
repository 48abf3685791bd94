#include "catalogue/CataloguePages.h"

#include "imaging/FontTable.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace catalogue {

namespace {

constexpr int kDpi = 150;
constexpr double kPageWidthMm = 420, kPageHeightMm = 297;
constexpr double kSideMm = 45, kTopMm = 50, kBottomMm = 55;
constexpr int kBorder = 4;  // pixels: the table's outer border and the rule under the header
constexpr int kRule = 2;    // pixels: the other rules
constexpr int kMaxTextPixels = 44;

struct Column {
    const char16_t* caption;
    double share;  // of the table's width
};
constexpr std::array kColumns = {
    Column{u"序号", 0.07}, Column{u"图号", 0.18}, Column{u"图名", 0.47},
    Column{u"图幅", 0.10}, Column{u"备注", 0.18},
};

int Px(double mm) {
    return static_cast<int>(std::lround(mm * kDpi / 25.4));
}

QFont Font(const QString& name, double mm, bool bold) {
    QFont font = imaging::MakeFont(name, std::min(kMaxTextPixels, Px(mm)), bold);
    // Pure black and white, as every page the program writes.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Writes the text with its ink centred vertically in the box; at the box's left edge, centred or
// at its right edge (align -1, 0, 1). Text too wide for the box is set smaller until it fits.
void TextIn(QPainter& painter, const QRect& box, int align, const QString& text, QFont font) {
    QFontMetricsF metrics(font);
    QRectF ink = metrics.tightBoundingRect(text);
    while (ink.width() > box.width() && font.pixelSize() > 8) {
        font.setPixelSize(font.pixelSize() - 1);
        metrics = QFontMetricsF(font);
        ink = metrics.tightBoundingRect(text);
    }
    const double x = align < 0   ? box.left() - ink.left()
                     : align > 0 ? box.right() - ink.right()
                                 : (box.left() + box.right()) / 2.0 - ink.center().x();
    const double y = (box.top() + box.bottom()) / 2.0 - ink.center().y();
    painter.setFont(font);
    painter.drawText(QPointF(x, y), text);
}

QImage DrawPage(const std::vector<CatalogueRow>& rows, size_t first, int sheet, int sheets,
                const QString& projectName) {
    QImage page(Px(kPageWidthMm), Px(kPageHeightMm), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::black);
    const QString song = QStringLiteral("宋体"), hei = QStringLiteral("黑体");
    const QRect table(QPoint(Px(kSideMm), Px(kTopMm)),
                      QPoint(page.width() - 1 - Px(kSideMm), page.height() - 1 - Px(kBottomMm)));
    auto bar = [&painter](int x1, int y1, int x2, int y2) {
        painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), Qt::black);
    };

    TextIn(painter, QRect(0, Px(12), page.width(), Px(12)), 0, QStringLiteral("图 纸 目 录"),
           Font(hei, 8, true));
    const QRect lineAbove(QPoint(table.left() + Px(2), table.top() - Px(16)),
                          QPoint(table.right() - Px(2), table.top() - Px(6)));
    if (!projectName.isEmpty()) {
        TextIn(painter, lineAbove.adjusted(0, 0, -lineAbove.width() / 3, 0), -1,
               QStringLiteral("工程名称：") + projectName, Font(song, 4.5, false));
    }
    TextIn(painter, lineAbove.adjusted(lineAbove.width() * 2 / 3, 0, 0, 0), 1,
           QStringLiteral("第%1页 共%2页").arg(sheet).arg(sheets), Font(song, 4, false));

    bar(table.left(), table.top(), table.right(), table.top() + kBorder - 1);
    bar(table.left(), table.bottom() - kBorder + 1, table.right(), table.bottom());
    bar(table.left(), table.top(), table.left() + kBorder - 1, table.bottom());
    bar(table.right() - kBorder + 1, table.top(), table.right(), table.bottom());
    const int tableRows = kRowsPerPage + 1;
    auto rowTop = [&](int r) {
        return table.top() + static_cast<int>(std::lround(table.height() * r / double(tableRows)));
    };
    std::vector<int> columnLeft = {table.left()};
    double share = 0;
    for (const Column& column : kColumns) {
        share += column.share;
        columnLeft.push_back(table.left() + static_cast<int>(std::lround(table.width() * share)));
    }
    columnLeft.back() = table.right();
    for (int r = 1; r < tableRows; ++r)
        bar(table.left(), rowTop(r), table.right(), rowTop(r) + (r == 1 ? kBorder : kRule) - 1);
    for (size_t c = 1; c + 1 < columnLeft.size(); ++c)
        bar(columnLeft[c], table.top(), columnLeft[c] + kRule - 1, table.bottom());

    auto cell = [&](int r, size_t c) {
        return QRect(QPoint(columnLeft[c] + kBorder + Px(1.5), rowTop(r) + kBorder),
                     QPoint(columnLeft[c + 1] - 2 - Px(1.5), rowTop(r + 1) - 2));
    };
    for (size_t c = 0; c < kColumns.size(); ++c)
        TextIn(painter, cell(0, c), 0, QString::fromUtf16(kColumns[c].caption), Font(hei, 4, true));
    const QFont body = Font(song, 3.5, false);
    for (int r = 1; r <= kRowsPerPage && first + r - 1 < rows.size(); ++r) {
        const CatalogueRow& row = rows[first + r - 1];
        TextIn(painter, cell(r, 0), 0, QString::number(row.serial), body);
        TextIn(painter, cell(r, 1), 0, row.number, body);
        TextIn(painter, cell(r, 2), -1, row.title, body);
        TextIn(painter, cell(r, 3), 0, row.sheet, body);
    }
    return page;
}

}  // namespace

std::vector<QImage> DrawCataloguePages(const std::vector<CatalogueRow>& rows,
                                       const QString& projectName) {
    const int sheets =
        std::max(1, static_cast<int>((rows.size() + kRowsPerPage - 1) / kRowsPerPage));
    std::vector<QImage> pages;
    for (int sheet = 1; sheet <= sheets; ++sheet)
        pages.push_back(DrawPage(rows, static_cast<size_t>(sheet - 1) * kRowsPerPage, sheet, sheets,
                                 projectName));
    return pages;
}

}  // namespace catalogue
