// The preview: a fixed viewport with a horizontal and a vertical scroll bar, holding the working
// canvas's view at one image pixel per screen pixel and the scratch canvas's view (hidden except
// while it shows a composition), with the red rectangles (the marking rectangle and the three
// regions) laid over the working view, and the pointer readouts of the working view.
//
// Coordinates of canvases and rectangles are canvas pixels. A canvas's position inside the
// viewport (its left and top) is 0 or negative while it is scrolled: the bars move the working
// view, and the scratch view follows its bottom-right corner whether it is shown or not.
#pragma once

#include "mainwindow/WindowLayout.h"
#include "processing/PassReport.h"

#include <QFrame>
#include <QPoint>

#include <array>

class QScrollBar;

namespace imaging {
class Canvas;
}

namespace widgets {
class CanvasView;
}

namespace mainwindow {

using widgets::CanvasView;
class HighlightFrame;

class Preview final : public QFrame {
    Q_OBJECT
  public:
    Preview(imaging::Canvas& working, imaging::Canvas& scratch, QWidget* parent = nullptr);

    // W0 x H0: the area inside the border.
    QSize InnerSize() const;
    // The viewport's own layout: the horizontal bar along the bottom, the vertical bar along the
    // right of the inner area.
    void PlaceScrollBars();
    // Ranges, page steps and values of both bars for the working image in its current size and
    // position; a value beyond a new maximum comes down to it, and the image with it.
    void UpdateScrollBars();

    // Start-up: the working view at (0, 0), its canvas 10 pixels narrower and lower than the
    // inner area.
    void PlaceWorkingCanvasAtStart();
    // The working view takes its canvas's (new) size and is shown; the scratch view is hidden.
    void ShowWorkingCanvas();
    // The scratch view takes its canvas's size, is aligned on the working view's bottom-right
    // corner and shown; the working view is hidden.
    void ShowComposition();

    // Both bars to their maximum: the bottom-right corner of the page, the title block, in view.
    void ScrollToTitleBlock();
    // Vertical bar to 0 (top) or its maximum; horizontal bar to half its maximum (centred) or
    // its maximum.
    void ScrollToPageNumberCorner(bool top, bool centered);

    void HideHighlights();
    void ShowHighlight(processing::Highlight which, const QRect& rect);

    QScrollBar* HorizontalBar() const { return horizontalBar_; }
    QScrollBar* VerticalBar() const { return verticalBar_; }
    CanvasView* WorkingView() const { return workingView_; }
    CanvasView* ScratchView() const { return scratchView_; }
    HighlightFrame* Highlight(processing::Highlight which) const;
    QPoint AnchorPoint() const { return anchor_; }
    const ScrollBarSetup& HorizontalSetup() const { return hSetup_; }
    const ScrollBarSetup& VerticalSetup() const { return vSetup_; }

  signals:
    // The pointer readout for the status line.
    void pointerReadout(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ApplyScrollPosition();
    void AlignScratch();
    void PointerPressed(QMouseEvent* event);
    void PointerMoved(QMouseEvent* event);

    QWidget* client_;  // the inner area; clips the canvases at the border
    CanvasView* workingView_;
    CanvasView* scratchView_;
    QScrollBar* horizontalBar_;
    QScrollBar* verticalBar_;
    std::array<HighlightFrame*, 4> highlights_{};  // indexed by processing::Highlight
    ScrollBarSetup hSetup_;
    ScrollBarSetup vSetup_;
    QPoint anchor_;
};

// The two readouts of the pointer over the canvas.
QString PositionReadout(double x, double y);       // "  位置:(X=35,Y=7)"
QString RectangleReadout(const QRect& rectangle);  // "  位置:(100,80),宽20，高50"

}  // namespace mainwindow
