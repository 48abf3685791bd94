// The preview: a fixed viewport with a horizontal and a vertical scroll bar, holding the page view
// at one image pixel per screen pixel and the composition view (hidden except while it shows a
// composition on the standard frame), with the red rectangles (the marking rectangle and the
// three regions) laid over the page view, and the pointer readouts of the page view. It shows the
// pictures that passes made, as their reports hand them over; it never shows a picture a pass is
// still drawing.
//
// Coordinates of pictures and rectangles are page pixels. A view's position inside the viewport
// (its left and top) is 0 or negative while it is scrolled: the bars move the page view, and the
// composition view follows its bottom-right corner whether it is shown or not.
#pragma once

#include "mainwindow/WindowLayout.h"
#include "processing/PassReport.h"

#include <QFrame>
#include <QPoint>

#include <array>

class QScrollBar;

namespace widgets {
class CanvasView;
}

namespace mainwindow {

using widgets::CanvasView;
class HighlightFrame;

class Preview final : public QFrame {
    Q_OBJECT
  public:
    explicit Preview(QWidget* parent = nullptr);

    // W0 x H0: the area inside the border.
    QSize InnerSize() const;
    // The viewport's own layout: the horizontal bar along the bottom, the vertical bar along the
    // right of the inner area.
    void PlaceScrollBars();
    // Ranges, page steps and values of both bars for the working image in its current size and
    // position; a value beyond a new maximum comes down to it, and the image with it.
    void UpdateScrollBars();

    // Start-up: the page view at (0, 0), white, 10 pixels narrower and lower than the inner area.
    void PlacePageAtStart();
    // The page view shows `page` and is shown; the composition view is hidden.
    void ShowPage(const QImage& page);
    // The composition view shows `composition`, aligned on the bottom-right corner of the page
    // view, which takes the size of the page it was composed from and is hidden.
    void ShowComposition(const QImage& composition, QSize pageSize);
    // An empty page view (a folder without drawings).
    void Clear();

    // Both bars to their maximum: the bottom-right corner of the page, the title block, in view.
    void ScrollToTitleBlock();
    // Vertical bar to 0 (top) or its maximum; horizontal bar to half its maximum (centred) or
    // its maximum.
    void ScrollToPageNumberCorner(bool top, bool centered);

    void HideHighlights();
    // The red rectangles a pass reports, by what they show.
    void ShowHighlights(const processing::Highlights& highlights);
    // The marking rectangle the pointer draws.
    void ShowMark(const QRect& rect);

    QScrollBar* HorizontalBar() const { return horizontalBar_; }
    QScrollBar* VerticalBar() const { return verticalBar_; }
    CanvasView* PageView() const { return pageView_; }
    CanvasView* CompositionView() const { return compositionView_; }
    // The four red rectangles: the marking rectangle, then the drawing area, title and number (or
    // the first to third edited cell).
    enum class Frame { Mark, DrawingArea, Title, Number };
    HighlightFrame* Highlight(Frame which) const;
    QPoint AnchorPoint() const { return anchor_; }

  signals:
    // The pointer readout for the status line.
    void pointerReadout(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ApplyScrollPosition();
    void AlignComposition();
    void ShowFrame(Frame which, const QRect& rect);
    void PointerPressed(QMouseEvent* event);
    void PointerMoved(QMouseEvent* event);

    QWidget* client_;  // the inner area; clips the canvases at the border
    CanvasView* pageView_;
    CanvasView* compositionView_;
    QScrollBar* horizontalBar_;
    QScrollBar* verticalBar_;
    std::array<HighlightFrame*, 4> highlights_{};  // indexed by Frame
    ScrollBarSetup hSetup_;
    ScrollBarSetup vSetup_;
    QPoint anchor_;
};

// The two readouts of the pointer over the canvas.
QString PositionReadout(double x, double y);       // "  位置:(X=35,Y=7)"
QString RectangleReadout(const QRect& rectangle);  // "  位置:(100,80),宽20，高50"

}  // namespace mainwindow
