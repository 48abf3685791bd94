/*
 * Turns mouse moves on a grey label into offsets for the window; the label never moves itself, so
 * the receiver must place it.
 */
#include "mainwindow/SplitterHandle.h"

#include <QMouseEvent>

namespace mainwindow {

SplitterHandle::SplitterHandle(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("splitter"));
    setCursor(Qt::SizeHorCursor);
    // Without this a child label would not paint its Window colour.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(palette);
}

void SplitterHandle::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::LeftButton) emit dragged(event->position().x());
    event->accept();
}

}  // namespace mainwindow
