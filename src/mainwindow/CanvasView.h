// The on-screen part of a canvas: a widget that shows the canvas's raster at one image pixel per
// screen pixel, sized to it, repainted when the canvas is refreshed.
#pragma once

#include <QWidget>

namespace imaging {
class Canvas;
}

namespace mainwindow {

class CanvasView final : public QWidget {
    Q_OBJECT
  public:
    explicit CanvasView(imaging::Canvas& canvas, QWidget* parent = nullptr);
    ~CanvasView() override;

    // Takes the canvas's size and repaints; call after the canvas got a new raster.
    void SyncToCanvas();

    imaging::Canvas& canvas() { return canvas_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    imaging::Canvas& canvas_;
};

}  // namespace mainwindow
