#include "mainwindow/DrawingList.h"

#include <QMouseEvent>

#include <algorithm>

namespace mainwindow {

DrawingList::DrawingList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("drawingList"));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int DrawingList::TopRow() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int DrawingList::VisibleRows() const {
    const int rowHeight = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    if (rowHeight <= 0) return 1;
    return std::max(1, viewport()->height() / rowHeight);
}

void DrawingList::mouseMoveEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QListWidget::mouseMoveEvent(event);
}

}  // namespace mainwindow
