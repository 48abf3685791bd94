#include "widgets/CanvasView.h"

#include "imaging/Canvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace widgets {

CanvasView::CanvasView(imaging::Canvas& canvas, QWidget* parent)
    : QWidget(parent), canvas_(canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_.SetRefreshCallback([this] { SyncToCanvas(); });
    SyncToCanvas();
}

CanvasView::~CanvasView() {
    canvas_.SetRefreshCallback({});
}

void CanvasView::SyncToCanvas() {
    const QSize size(canvas_.Width(), canvas_.Height());
    if (this->size() != size) resize(size);
    update();
}

void CanvasView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    const QImage& raster = canvas_.Raster();
    if (raster.isNull()) {
        painter.fillRect(area, Qt::white);
        return;
    }
    // Only the exposed part: a page is far larger than the screen.
    painter.drawImage(area.topLeft(), raster, area);
}

}  // namespace widgets
