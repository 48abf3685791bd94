/*
 * Fills a single-selection list with file names, marks one row of it as reached and reports which
 * rows are in view. The mark is a row number, so it holds only until the names are replaced. The
 * delegate takes each row's height from Qt but not its width, which lets a long name be elided
 * instead of scrolled.
 */
#include "mainwindow/DrawingList.h"

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace mainwindow {

namespace {

// Rows as wide as the list, whatever their names: a name longer than that loses its middle
// (with an ellipsis) instead of running past the edge.
class FittingDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A width of 1 never exceeds the viewport, so the list lays the row out at its own width.
        return {1, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

}  // namespace

DrawingList::DrawingList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("drawingList"));
    setItemDelegate(new FittingDelegate(this));
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void DrawingList::SetNames(const QStringList& names) {
    // Reset together with the rows: a stale number would make SetProgressRow return early for the
    // same row of the new list and leave it unmarked.
    progressRow_ = -1;
    clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, this);
        item->setToolTip(name);  // the whole name, however the row shows it
    }
}

void DrawingList::SetProgressRow(int row) {
    if (row == progressRow_) return;
    if (QListWidgetItem* old = item(progressRow_)) {
        // Empty values take the row's own colour and font away, so it falls back on the list's.
        old->setData(Qt::BackgroundRole, QVariant());
        old->setData(Qt::FontRole, QVariant());
    }
    // Out of range counts as no mark: row 12 of 10 gives -1, for which item() returns null.
    progressRow_ = row >= 0 && row < count() ? row : -1;
    if (QListWidgetItem* reached = item(progressRow_)) {
        reached->setBackground(QColor(255, 236, 160));
        QFont bold = font();
        bold.setBold(true);
        reached->setFont(bold);
    }
}

int DrawingList::TopRow() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int DrawingList::VisibleRows() const {
    // An empty list has no row to measure, so the font's height stands in. With 20-pixel rows a
    // 410-pixel viewport holds 20.
    const int rowHeight = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    if (rowHeight <= 0) return 1;
    return std::max(1, viewport()->height() / rowHeight);
}

void DrawingList::mouseMoveEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QListWidget::mouseMoveEvent(event);
}

}  // namespace mainwindow
