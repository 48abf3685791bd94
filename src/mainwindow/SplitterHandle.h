// The splitter between the left pane and the right pane: a grey 10-pixel bar with the
// horizontal-resize pointer that reports where the pointer is while the left button alone is
// held down on it. The window decides what a position means (WindowLayout, MainWindow).
#pragma once

#include <QLabel>

namespace mainwindow {

class SplitterHandle final : public QLabel {
    Q_OBJECT
  public:
    explicit SplitterHandle(QWidget* parent = nullptr);

  signals:
    // The pointer moved with the left button alone held; `offset` is its horizontal distance in
    // pixels from the splitter's left edge (negative to the left of it).
    void dragged(double offset);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace mainwindow
