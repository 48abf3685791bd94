// The drawing list: the image files of the working folder, one name per row, cut in the middle
// with an ellipsis where the list is too narrow for it (whole in its tool tip). It takes the
// keyboard focus whenever the pointer moves over it, so that the arrow keys walk the pages at
// once after the pointer has been anywhere near it.
#pragma once

#include <QListWidget>

namespace mainwindow {

class DrawingList final : public QListWidget {
    Q_OBJECT
  public:
    explicit DrawingList(QWidget* parent = nullptr);

    // The rows become `names`, in that order.
    void SetNames(const QStringList& names);

    // Marks the row a batch has reached (bold, on a pale yellow ground), apart from the
    // selection, which stays the user's; -1 clears the mark. The mark goes with SetNames.
    void SetProgressRow(int row);
    int ProgressRow() const { return progressRow_; }

    // Index of the topmost visible row (0 when the list is empty), and how many whole rows the
    // list shows at its current height (at least 1).
    int TopRow() const;
    int VisibleRows() const;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    int progressRow_ = -1;
};

}  // namespace mainwindow
