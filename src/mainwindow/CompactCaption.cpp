#include "mainwindow/CompactCaption.h"

#include <QFontInfo>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace mainwindow {

namespace {

constexpr int kLineExtra = 2;  // pixels between lines beyond the font's pixel size

// Draws the lines of `caption` in bands of one line each; the block of bands stands at the top
// of `area` or is centred in it.
void DrawLines(QPainter& painter, const QWidget& widget, const QRect& area, const QString& caption,
               bool centred) {
    const QStringList lines = caption.split(QLatin1Char('\n'));
    const int step = QFontInfo(widget.font()).pixelSize() + kLineExtra;
    const int block = step * static_cast<int>(lines.size());
    int top = centred ? area.top() + (area.height() - block) / 2 : area.top();
    for (const QString& line : lines) {
        widget.style()->drawItemText(&painter, QRect(area.left(), top, area.width(), step),
                                     Qt::AlignLeft | Qt::AlignVCenter, widget.palette(),
                                     widget.isEnabled(), line, QPalette::WindowText);
        top += step;
    }
}

}  // namespace

void CompactCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    DrawLines(painter, *this, contents, caption, true);
}

void CompactLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    DrawLines(painter, *this, contentsRect().adjusted(margin() + 1, 0, 0, 0), text(), false);
}

}  // namespace mainwindow
