// The on-screen part of a canvas: a widget that shows the canvas's raster at one image pixel per
// screen pixel, sized to it, repainted when the canvas is refreshed. The preview of the main window
// and the page of the PDF export window both show their canvases through it; the viewport around
// it moves it, and only the exposed part is painted.
#pragma once

#include <QWidget>

namespace imaging {
class Canvas;
}

namespace widgets {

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

}  // namespace widgets
