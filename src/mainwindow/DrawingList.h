// The drawing list: the image files of the working folder, one name per row. It takes the
// keyboard focus whenever the pointer moves over it, so that the arrow keys walk the pages at
// once after the pointer has been anywhere near it.
#pragma once

#include <QListWidget>

namespace mainwindow {

class DrawingList final : public QListWidget {
    Q_OBJECT
  public:
    explicit DrawingList(QWidget* parent = nullptr);

    // Index of the topmost visible row (0 when the list is empty), and how many whole rows the
    // list shows at its current height (at least 1).
    int TopRow() const;
    int VisibleRows() const;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace mainwindow
