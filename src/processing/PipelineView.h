// What the per-file pipeline shows, as calls on a view instead of on widgets.
//
// The main window implements this with its widgets (through a small adapter), the tests with a
// recording fake, the command line by printing. Rectangles are in canvas pixels of the working
// canvas. Every call is made on the thread that runs the session.
#pragma once

#include <QRect>
#include <QString>

namespace processing {

// In a content edit, Region0 to Region2 mark the cells of the first to the third edit.
enum class Highlight : int {
    Mark = 0,     // the marking rectangle: frame or table outline, compiled-by region, user drag
    Region0 = 1,  // drawing area
    Region1 = 2,  // title
    Region2 = 3,  // drawing number
};

class PipelineView {
  public:
    virtual ~PipelineView() = default;

    // Status line: the hint label (analysis time, page-number sample) and the outcome label.
    virtual void SetHintText(const QString& text) = 0;
    virtual void SetStatusText(const QString& text) = 0;

    // Red outlines laid over the working canvas; never part of the image.
    virtual void HideHighlights() = 0;
    virtual void ShowHighlight(Highlight which, const QRect& rect) = 0;

    // Class indicators (frame class, table class).
    virtual void SetClassIndicators(bool frameClass, bool tableClass) = 0;

    // The drawing list (disabled while a pass runs), the standard frame's region list and the
    // drawing's region list.
    virtual void SetDrawingListEnabled(bool enabled) = 0;
    virtual void SetStandardRegionListEnabled(bool enabled) = 0;
    virtual void SetDrawingRegionListEnabled(bool enabled) = 0;
    // The selection of the drawing list moved by the session (start-up, batch run); `index` is
    // -1 for none. The view shows it without starting a pass of its own.
    virtual void ShowSelectedDrawing(int index) = 0;
    // The batch run reached entry `index`: scroll the list when the entry would fall below the
    // visible rows, so that it becomes the top row.
    virtual void RevealBatchEntry(int index) = 0;
    // The options of the frame-swap mode became usable (a standard frame was designated).
    virtual void EnableSwapFrameOptions() = 0;

    // The working canvas got a new raster: show it (scratch canvas hidden) and lay out again.
    virtual void ShowWorkingCanvas() = 0;
    // Show the scratch canvas (the composition), aligned on the working canvas's bottom-right
    // corner, in place of the working canvas.
    virtual void ShowComposition() = 0;
    // The working canvas changed size (after a rotation): lay out again.
    virtual void Relayout() = 0;
    // Scroll the preview: both bars to their maximum (the title block in view).
    virtual void ScrollToTitleBlock() = 0;
    // Scroll the preview to a page-number corner: vertical bar to 0 (top) or its maximum,
    // horizontal bar to half its maximum (centred) or its maximum.
    virtual void ScrollToPageNumberCorner(bool top, bool centered) = 0;

    // Let the window system process pending events.
    virtual void Yield() = 0;
    virtual void Beep() = 0;
    // Keyboard focus to the drawing list (ignored when it cannot be given).
    virtual void FocusDrawingList() = 0;
    // A message with a single OK button, titled with the program's name; returns when closed.
    virtual void ShowMessage(const QString& text) = 0;
};

// A view that shows nothing: for headless work where no one is watching.
class NullPipelineView : public PipelineView {
  public:
    void SetHintText(const QString&) override {}
    void SetStatusText(const QString&) override {}
    void HideHighlights() override {}
    void ShowHighlight(Highlight, const QRect&) override {}
    void SetClassIndicators(bool, bool) override {}
    void SetDrawingListEnabled(bool) override {}
    void SetStandardRegionListEnabled(bool) override {}
    void SetDrawingRegionListEnabled(bool) override {}
    void ShowSelectedDrawing(int) override {}
    void RevealBatchEntry(int) override {}
    void EnableSwapFrameOptions() override {}
    void ShowWorkingCanvas() override {}
    void ShowComposition() override {}
    void Relayout() override {}
    void ScrollToTitleBlock() override {}
    void ScrollToPageNumberCorner(bool, bool) override {}
    void Yield() override {}
    void Beep() override {}
    void FocusDrawingList() override {}
    void ShowMessage(const QString&) override {}
};

}  // namespace processing
