/*
 * Paints a canvas's raster or a stored image, both reached through Picture(), which prefers the
 * canvas when there is one. SyncToCanvas and ShowPicture fit the widget's size and ask for a
 * repaint, and paintEvent then draws the exposed part.
 */
#include "widgets/CanvasView.h"

#include "imaging/Canvas.h"

#include <QPaintEvent>
#include <QPainter>

namespace widgets {

CanvasView::CanvasView(imaging::Canvas& canvas, QWidget* parent)
    : QWidget(parent), canvas_(&canvas) {
    // Qt no longer clears the background with this set, so paintEvent has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_->SetRefreshCallback([this] { SyncToCanvas(); });
    SyncToCanvas();
}

CanvasView::CanvasView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CanvasView::~CanvasView() {
    // The callback captures this view, so a refresh after its end would call a dead object.
    if (canvas_) canvas_->SetRefreshCallback({});
}

void CanvasView::SyncToCanvas() {
    if (!canvas_) return;
    const QSize size(canvas_->Width(), canvas_->Height());
    if (this->size() != size) resize(size);
    update();
}

void CanvasView::ShowPicture(const QImage& picture, QSize size) {
    picture_ = picture;
    if (size.isEmpty()) size = picture.size();
    if (this->size() != size) resize(size);
    update();
}

const QImage& CanvasView::Picture() const {
    return canvas_ ? canvas_->Raster() : picture_;
}

void CanvasView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    const QImage& raster = Picture();
    // Only the exposed part: a page is far larger than the screen.
    if (!raster.rect().contains(area)) painter.fillRect(area, Qt::white);
    if (!raster.isNull()) painter.drawImage(area.topLeft(), raster, area);
}

}  // namespace widgets
