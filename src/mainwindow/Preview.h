// The preview Pic0: a fixed viewport with a horizontal and a vertical scroll bar, holding the
// working canvas view Pic1 at one image pixel per screen pixel and the scratch canvas view Pic2
// (hidden except while it shows a composition), with the red rectangles Shp1 and Shp(0..2) laid
// over Pic1 and the pointer readouts of Pic1.
//
// Coordinates of canvases and rectangles are canvas pixels. A canvas's position inside the
// viewport (its left and top) is 0 or negative while it is scrolled: the bars move Pic1, and Pic2
// follows Pic1's bottom-right corner whether it is shown or not.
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
    // The viewport's own layout: HS along the bottom, VS along the right of the inner area.
    void PlaceScrollBars();
    // Ranges, page steps and values of both bars for the working image in its current size and
    // position; a value beyond a new maximum comes down to it, and the image with it.
    void UpdateScrollBars();

    // Start-up: Pic1 at (0, 0), its canvas 10 pixels narrower and lower than the inner area.
    void PlaceWorkingCanvasAtStart();
    // Pic1 takes its canvas's (new) size and is shown; Pic2 is hidden.
    void ShowWorkingCanvas();
    // Pic2 takes its canvas's size, is aligned on Pic1's bottom-right corner and shown; Pic1 is
    // hidden.
    void ShowComposition();

    // Both bars to their maximum: the bottom-right corner of the page, the title block, in view.
    void ScrollToTitleBlock();
    // Vertical bar to 0 (top) or its maximum; horizontal bar to half its maximum (centred) or
    // its maximum.
    void ScrollToPageNumberCorner(bool top, bool centered);

    void HideHighlights();
    void ShowHighlight(processing::Highlight which, const QRect& rect);

    QScrollBar* HorizontalBar() const { return hs_; }
    QScrollBar* VerticalBar() const { return vs_; }
    CanvasView* WorkingView() const { return pic1_; }
    CanvasView* ScratchView() const { return pic2_; }
    HighlightFrame* Highlight(processing::Highlight which) const;
    QPoint AnchorPoint() const { return anchor_; }
    const ScrollBarSetup& HorizontalSetup() const { return hSetup_; }
    const ScrollBarSetup& VerticalSetup() const { return vSetup_; }

  signals:
    // The pointer readout for the status line (Lab(4)).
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
    CanvasView* pic1_;
    CanvasView* pic2_;
    QScrollBar* hs_;
    QScrollBar* vs_;
    std::array<HighlightFrame*, 4> shapes_{};  // indexed by processing::Highlight
    ScrollBarSetup hSetup_;
    ScrollBarSetup vSetup_;
    QPoint anchor_;
};

// The two readouts of the pointer over the canvas.
QString PositionReadout(double x, double y);       // "  位置:(X=35,Y=7)"
QString RectangleReadout(const QRect& rectangle);  // "  位置:(100,80),宽20，高50"

}  // namespace mainwindow
