// What the session shows, shown with the main window's widgets: the adapter between the session
// and the window. It applies each pass's report, with the picture the pass made, to the widgets
// when the pass has ended; laying the window out again is the window's, so it is handed in as a
// callback. Calls arrive on the window's thread.
#pragma once

#include "processing/SessionView.h"

#include <QImage>
#include <QStringList>

#include <functional>

namespace mainwindow {

class Dialogs;
struct Controls;

class WindowSessionView final : public processing::SessionView {
  public:
    // `controls` and `dialogs` must outlive the adapter; `relayout` lays the window out again,
    // `passStarted` tells the window that a pass began.
    WindowSessionView(const Controls& controls, Dialogs& dialogs, std::function<void()> relayout,
                      std::function<void(const QString&)> passStarted = {});

    // Where the names of the drawing list come from (the session's list); the view refills the
    // list widget from it whenever the session selects an entry of a list the widget does not
    // show yet.
    void SetDrawingNames(std::function<const QStringList&()> names) { names_ = std::move(names); }

    void PassStarted(const QString& file) override;
    void PassFinished(const processing::PassReport& report) override;
    void SelectionMoved(int index) override;
    void BatchStarted(int count) override;
    void BatchProgress(int index, int done, int count) override;
    void BatchFinished() override;
    void BatchContinuable(bool continuable) override;
    void SwapFrameOptionsEnabled() override;
    void HintChanged(const QString& text) override;
    void StatusChanged(const QString& text) override;
    void Beep(const QString& reason) override;
    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text, bool okIsDefault) override;
    void NoPageToShow(const QString& statusText) override;

    // The user picked a page while a batch runs: the preview shows `picture` (the page's result,
    // or the page itself) and keeps it; the batch's reports go on only into the status line and
    // the list's mark.
    void LookAtDuringBatch(const QImage& picture);

  private:
    void SyncDrawingNames();
    void ShowClass(const processing::PassReport& report);
    void Relayout();

    const Controls& c_;
    Dialogs& dialogs_;
    std::function<void()> relayout_;
    std::function<void(const QString&)> passStarted_;
    std::function<const QStringList&()> names_;
    QString batchPosition_;  // "3 / 20" while a batch runs
    // The preview shows each page the batch finishes, until the user picks one to look at.
    bool followingBatch_ = false;
};

}  // namespace mainwindow
