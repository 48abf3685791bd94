/*
 * Paints four red bands along the edges of a widget and leaves its middle unpainted, so what lies
 * beneath shows through.
 */
#include "mainwindow/HighlightFrame.h"

#include <QPainter>

#include <algorithm>

namespace mainwindow {

namespace {
constexpr int kOutlineWidth = 2;  // pixels, inside the rectangle
}

HighlightFrame::HighlightFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Hidden explicitly, so showing the parent does not show it too.
    hide();
}

void HighlightFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor red(0xFF, 0x00, 0x00);
    const int w = width();
    const int h = height();
    const int band = kOutlineWidth;
    // The clamps keep the bands inside a tiny widget: at height 1 both horizontal bands are 1
    // pixel high at y 0.
    painter.fillRect(0, 0, w, std::min(band, h), red);
    painter.fillRect(0, std::max(0, h - band), w, std::min(band, h), red);
    painter.fillRect(0, 0, std::min(band, w), h, red);
    painter.fillRect(std::max(0, w - band), 0, std::min(band, w), h, red);
}

}  // namespace mainwindow
