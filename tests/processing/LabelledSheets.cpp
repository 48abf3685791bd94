/*
 * Builds pictures of drawing sheets in memory and returns with them the block's place, the two
 * cells' references and their texts. A Design holds one title block as plain data, in page pixels.
 * DrawLabelledSheet picks a Design, copies the expected answers out of it, may then blank the two
 * value cells, and paints frame, drawing and cells in that order with one QPainter. The copying
 * has to come before the blanking, or the texts would be lost.
 */
#include "LabelledSheets.h"

#include <QFont>
#include <QPainter>

namespace fixtures {

namespace {

using analysis::TitleBlockLayout;

constexpr int kWidth = 2000;
constexpr int kHeight = 1400;
constexpr int kFrameLeft = 60, kFrameTop = 40, kFrameRight = 1939, kFrameBottom = 1359;
constexpr int kFrameEdge = 5;  // pixels
constexpr int kRule = 3;       // pixels
constexpr int kTextPixels = 26;

// A QRect made from two points contains both, so right() and bottom() give back the numbers passed
// in and the width is right - left + 1.
QRect Box(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void Bar(QPainter& painter, int x1, int y1, int x2, int y2) {
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), Qt::black);
}

void DrawCell(QPainter& painter, const DrawnCell& cell) {
    const QRect& b = cell.box;
    // One pixel on either side of the centre for a rule of 3: a centre at 360 paints 359 to 361.
    // An even kRule would come out one pixel too wide.
    const int h = kRule / 2;
    // The ends reach h past the corners so that the rules meet in full squares; neighbours with a
    // common border paint the same pixels twice.
    Bar(painter, b.left() - h, b.top() - h, b.right() + h, b.top() + h);
    Bar(painter, b.left() - h, b.bottom() - h, b.right() + h, b.bottom() + h);
    Bar(painter, b.left() - h, b.top() - h, b.left() + h, b.bottom() + h);
    Bar(painter, b.right() - h, b.top() - h, b.right() + h, b.bottom() + h);
    if (cell.text.isEmpty()) return;
    painter.setPen(Qt::black);
    painter.drawText(b.adjusted(6, 4, -6, -4), Qt::AlignCenter, cell.text);
}

// Something to draw: a floor plan's walls and a few rooms, and notes beside the block.
void DrawDrawing(QPainter& painter, const QRect& area) {
    painter.setPen(QPen(Qt::black, 3));
    // Leaves the right quarter and lower third of the area blank. Above the bottom band the area
    // is 100..1899 by 80..1140, which gives a plan of 325..1449 by 212..787.
    const QRect plan =
        area.adjusted(area.width() / 8, area.height() / 8, -area.width() / 4, -area.height() / 3);
    painter.drawRect(plan);
    for (int k = 1; k < 4; ++k) {
        const int x = plan.left() + k * plan.width() / 4;
        painter.drawLine(x, plan.top(), x, plan.bottom());
    }
    painter.drawLine(plan.left(), plan.center().y(), plan.right(), plan.center().y());
}

struct Design {
    TitleBlockLayout layout;
    QRect block;
    std::vector<DrawnCell> cells;
    // Row and column count from 1, unlike the indexes below.
    analysis::CellRef title, number;
    int titleCell = 0, numberCell = 0;  // indexes of the value cells in `cells`
};

Design BottomBand() {
    // The centre of the frame's 5-pixel edge: 1355 to 1359 has its middle at 1357, so the block's
    // outer rules vanish into the frame's line.
    const int t = 1180, m = 1270, b = kFrameBottom - 2;
    const int l = kFrameLeft + 2, r = kFrameRight - 2;
    // The first cell spans both rows and counts as column 1 in each, so A-01, the fourth cell to
    // begin in row 2, is {2, 5}.
    Design d{TitleBlockLayout::BottomTable, Box(l, t, r, b), {}, {1, 5}, {2, 5}};
    d.cells = {
        {Box(l, t, 360, b), QStringLiteral("某某设计院")},
        {Box(360, t, 500, m), QStringLiteral("设计")},
        {Box(500, t, 660, m), QStringLiteral("张华")},
        {Box(660, t, 800, m), QStringLiteral("图名")},
        {Box(800, t, 1300, m), QStringLiteral("一层平面图")},
        {Box(1300, t, 1440, m), QStringLiteral("比例")},
        {Box(1440, t, r, m), QStringLiteral("1:100")},
        {Box(360, m, 500, b), QStringLiteral("审核")},
        {Box(500, m, 660, b), QStringLiteral("李明")},
        {Box(660, m, 800, b), QStringLiteral("图号")},
        {Box(800, m, 1300, b), QStringLiteral("A-01")},
        {Box(1300, m, 1440, b), QStringLiteral("日期")},
        {Box(1440, m, r, b), QStringLiteral("2024-05-01")},
    };
    // Indexes follow the order of the list above; a cell inserted before one of them shifts it.
    d.titleCell = 4;
    d.numberCell = 10;
    return d;
}

Design CornerBlock() {
    const int l = 1200, r = kFrameRight - 2, b = kFrameBottom - 2;
    const int y[] = {1000, 1090, 1180, 1270, b};
    Design d{TitleBlockLayout::CornerBlock, Box(l, y[0], r, b), {}, {3, 2}, {4, 2}};
    d.cells = {
        {Box(l, y[0], 1420, y[1]), QStringLiteral("设计单位")},
        {Box(1420, y[0], r, y[1]), QStringLiteral("某某建筑设计研究院")},
        {Box(l, y[1], 1420, y[2]), QStringLiteral("工程名称")},
        {Box(1420, y[1], r, y[2]), QStringLiteral("某某花园住宅楼")},
        {Box(l, y[2], 1420, y[3]), QStringLiteral("图名")},
        {Box(1420, y[2], r, y[3]), QStringLiteral("二层平面图")},
        {Box(l, y[3], 1420, y[4]), QStringLiteral("图号")},
        {Box(1420, y[3], 1640, y[4]), QStringLiteral("S-02")},
        {Box(1640, y[3], 1760, y[4]), QStringLiteral("比例")},
        {Box(1760, y[3], r, y[4]), QStringLiteral("1:50")},
    };
    d.titleCell = 5;
    d.numberCell = 7;
    return d;
}

Design EdgeStrip(int left, int top, int right, int bottom) {
    const int split = left + 150;
    // Only the two ends come from the caller; the borders between are fixed, so top must be less
    // than 240 and bottom greater than 1180.
    const int y[] = {top, 240, 330, 420, 510, 600, 690, 780, 870, 1000, 1090, 1180, bottom};
    Design d{TitleBlockLayout::EdgeStrip, Box(left, top, right, bottom), {}, {9, 1}, {11, 1}};
    d.cells = {
        {Box(left, y[0], right, y[1]), QStringLiteral("会签栏")},
        {Box(left, y[1], split, y[2]), QStringLiteral("设计")},
        {Box(split, y[1], right, y[2]), QStringLiteral("张华")},
        {Box(left, y[2], split, y[3]), QStringLiteral("审核")},
        {Box(split, y[2], right, y[3]), QStringLiteral("李明")},
        {Box(left, y[3], right, y[4]), QStringLiteral("建设单位\nOwner")},
        {Box(left, y[4], right, y[5]), QStringLiteral("某某置业公司")},
        {Box(left, y[5], right, y[6]), QStringLiteral("工程名称\nProject")},
        {Box(left, y[6], right, y[7]), QStringLiteral("某某花园")},
        {Box(left, y[7], right, y[8]), QStringLiteral("图纸名称\nTitle")},
        {Box(left, y[8], right, y[9]), QStringLiteral("三层平面图")},
        {Box(left, y[9], split, y[10]), QStringLiteral("图号\nDwg. No.")},
        {Box(split, y[9], right, y[10]), QStringLiteral("比例\nScale")},
        {Box(left, y[10], split, y[11]), QStringLiteral("A-03")},
        {Box(split, y[10], right, y[11]), QStringLiteral("1:100")},
        {Box(left, y[11], split, y[12]), QStringLiteral("日期\nDate")},
        {Box(split, y[11], right, y[12]), QStringLiteral("2024.05")},
    };
    // Title and number stand under their labels here, not beside them: the title in row 9 below
    // its label in row 8, the number in row 11 below row 10.
    d.titleCell = 10;
    d.numberCell = 13;
    return d;
}

}  // namespace

LabelledSheet DrawLabelledSheet(TitleBlockLayout layout, bool standard, bool withFrame) {
    // Layouts other than the corner block and the edge strip, None included, fall through to the
    // bottom band. Only the strip changes place without a frame, from 1640..1937 to 1700..1990.
    Design design =
        layout == TitleBlockLayout::CornerBlock ? CornerBlock()
        : layout == TitleBlockLayout::EdgeStrip
            ? (withFrame ? EdgeStrip(1640, kFrameTop + 2, kFrameRight - 2, kFrameBottom - 2)
                         : EdgeStrip(1700, 60, 1990, 1390))
            : BottomBand();
    LabelledSheet sheet;
    sheet.layout = design.layout;
    sheet.block = design.block;
    sheet.title = design.title;
    sheet.number = design.number;
    sheet.titleText = design.cells[design.titleCell].text;
    sheet.numberText = design.cells[design.numberCell].text;
    // The sheet keeps the texts copied above, so on a standard sheet they are filled although the
    // cells are drawn blank.
    if (standard) {
        design.cells[design.titleCell].text.clear();
        design.cells[design.numberCell].text.clear();
    }

    sheet.image = QImage(kWidth, kHeight, QImage::Format_RGB32);
    sheet.image.fill(Qt::white);
    QPainter painter(&sheet.image);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(kTextPixels);
    painter.setFont(font);
    if (withFrame) {
        Bar(painter, kFrameLeft, kFrameTop, kFrameRight, kFrameTop + kFrameEdge - 1);
        Bar(painter, kFrameLeft, kFrameBottom - kFrameEdge + 1, kFrameRight, kFrameBottom);
        Bar(painter, kFrameLeft, kFrameTop, kFrameLeft + kFrameEdge - 1, kFrameBottom);
        Bar(painter, kFrameRight - kFrameEdge + 1, kFrameTop, kFrameRight, kFrameBottom);
    }
    if (!standard) {
        // Keeps the drawing off the block: it ends at 1560 before the strip at 1640, and at 1140
        // above the band at 1180. The corner block needs no limit of its own, since the plan's
        // blank lower third ends it at 906, above the block's top of 1000.
        const QRect inside =
            Box(kFrameLeft + 40, kFrameTop + 40,
                layout == TitleBlockLayout::EdgeStrip ? 1560 : kFrameRight - 40,
                layout == TitleBlockLayout::BottomTable ? 1140 : kFrameBottom - 40);
        DrawDrawing(painter, inside);
    }
    for (const DrawnCell& cell : design.cells)
        DrawCell(painter, cell);
    return sheet;
}

}  // namespace fixtures
