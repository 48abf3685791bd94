// A red rectangle laid over a canvas view (the marking rectangle, the regions found): a 2-pixel
// outline drawn inside its own rectangle, transparent inside and to the pointer. It is a widget
// of its own, so it is never part of the canvas's image and never saved.
#pragma once

#include <QWidget>

namespace mainwindow {

class HighlightFrame final : public QWidget {
    Q_OBJECT
  public:
    explicit HighlightFrame(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace mainwindow
