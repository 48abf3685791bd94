// The page picture of the export window on screen: a widget that shows a canvas at one image
// pixel per screen pixel, sized to it. The viewport moves it; only the exposed part is painted.
#pragma once

#include <QWidget>

namespace imaging {
class Canvas;
}

namespace pdfexport {

class PageView final : public QWidget {
    Q_OBJECT
  public:
    PageView(const imaging::Canvas& canvas, QWidget* parent);

    // Takes the canvas's size and repaints; call after the canvas got a new picture.
    void SyncToCanvas();

    const imaging::Canvas& canvas() const { return canvas_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const imaging::Canvas& canvas_;
};

}  // namespace pdfexport
