/*
 * Paints the exposed part of a canvas it only refers to, so the canvas must outlive the widget.
 */
#include "pdfexport/PageView.h"

#include "imaging/Canvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace pdfexport {

PageView::PageView(const imaging::Canvas& canvas, QWidget* parent)
    : QWidget(parent), canvas_(canvas) {
    // Qt no longer clears the background, so paintEvent must cover the whole exposed area, even
    // without a picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SyncToCanvas();
}

void PageView::SyncToCanvas() {
    const QSize size(canvas_.Width(), canvas_.Height());
    if (this->size() != size) resize(size);
    update();
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    const QImage& raster = canvas_.Raster();
    if (raster.isNull()) {
        painter.fillRect(area, Qt::white);
        return;
    }
    painter.drawImage(area.topLeft(), raster, area);
}

}  // namespace pdfexport
