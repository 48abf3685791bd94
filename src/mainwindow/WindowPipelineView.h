// What the per-file pipeline shows, shown with the main window's widgets: the adapter between
// the session and the window. It holds no state of its own beyond what it was given; laying the
// window out again is the window's, so it is handed in as a callback.
#pragma once

#include "processing/PipelineView.h"

#include <QStringList>

#include <functional>

namespace mainwindow {

class Dialogs;
struct Controls;

class WindowPipelineView final : public processing::PipelineView {
  public:
    // `controls` and `dialogs` must outlive the adapter; `relayout` lays the window out again.
    WindowPipelineView(const Controls& controls, Dialogs& dialogs, std::function<void()> relayout);

    // Where the names of the drawing list come from (the session's list); the view refills the
    // list widget from it whenever the session selects an entry of a list the widget does not
    // show yet.
    void SetDrawingNames(std::function<const QStringList&()> names) { names_ = std::move(names); }

    void SetHintText(const QString& text) override;
    void SetStatusText(const QString& text) override;
    void HideHighlights() override;
    void ShowHighlight(processing::Highlight which, const QRect& rect) override;
    void SetClassIndicators(bool frameClass, bool tableClass) override;
    void SetDrawingListEnabled(bool enabled) override;
    void SetStandardRegionListEnabled(bool enabled) override;
    void SetDrawingRegionListEnabled(bool enabled) override;
    void ShowSelectedDrawing(int index) override;
    void RevealBatchEntry(int index) override;
    void EnableSwapFrameOptions() override;
    void ShowWorkingCanvas() override;
    void ShowComposition() override;
    void Relayout() override;
    void ScrollToTitleBlock() override;
    void ScrollToPageNumberCorner(bool top, bool centered) override;
    void Yield() override;
    void Beep() override;
    void FocusDrawingList() override;
    void ShowMessage(const QString& text) override;

  private:
    void SyncDrawingNames();

    const Controls& c_;
    Dialogs& dialogs_;
    std::function<void()> relayout_;
    std::function<const QStringList&()> names_;
};

}  // namespace mainwindow
