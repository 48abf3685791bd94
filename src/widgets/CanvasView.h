// The on-screen part of a page: a widget that shows a picture at one image pixel per screen pixel,
// sized to it. It shows either a canvas, repainted whenever the canvas is refreshed (the page of
// the PDF export window), or a picture of its own that it is given (the preview of the main
// window, which shows the pictures that passes made). The viewport around it moves it, and only
// the exposed part is painted.
#pragma once

#include <QImage>
#include <QWidget>

namespace imaging {
class Canvas;
}

namespace widgets {

class CanvasView final : public QWidget {
    Q_OBJECT
  public:
    // Shows `canvas`, which must outlive the view.
    explicit CanvasView(imaging::Canvas& canvas, QWidget* parent = nullptr);
    // Shows the pictures it is given; white until the first.
    explicit CanvasView(QWidget* parent = nullptr);
    ~CanvasView() override;

    // Takes the canvas's size and repaints; call after the canvas got a new raster.
    void SyncToCanvas();
    // Shows `picture` (shared, not copied); the view takes `size`, or the picture's own size when
    // `size` is empty. Where the view reaches past the picture, it is white.
    void ShowPicture(const QImage& picture, QSize size = {});
    const QImage& Picture() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    imaging::Canvas* canvas_ = nullptr;
    QImage picture_;
};

}  // namespace widgets
