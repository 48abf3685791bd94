// What a session shows, as calls on a view: the main window applies them to its widgets, the
// command line prints them, tests record them. Every call is made on the thread that owns the
// session.
//
// A pass shows itself through its report: PassStarted when it begins, PassFinished with the whole
// report when it has ended. Passes of a batch report only through PassFinished, in the order of
// the list.
#pragma once

#include "processing/Pass.h"

#include <QString>

namespace processing {

class SessionView {
  public:
    virtual ~SessionView() = default;
    // A pass began on `file`.
    virtual void PassStarted(const QString& file) = 0;
    // The pass ended: show its report (the session has filled in the status text).
    virtual void PassFinished(const PassReport& report) = 0;

    // The session moved the selection (start-up, a rebuilt list, the batch); -1 for none. The
    // view shows it without starting a pass of its own.
    virtual void SelectionMoved(int index) = 0;
    // A batch over `count` pages begins, reaches list entry `index` (the `done` + 1-th of its
    // pages), and ends (after its closing message and total).
    virtual void BatchStarted(int count) = 0;
    virtual void BatchProgress(int index, int done, int count) = 0;
    virtual void BatchFinished() = 0;
    // Whether a stopped batch may be continued (Session::ContinueBatch) from now on.
    virtual void BatchContinuable(bool) {}
    // The options of the frame-swap mode became usable (a standard frame was designated).
    virtual void SwapFrameOptionsEnabled() = 0;
    // The hint label (the page-number template's sample) and the status line outside a pass
    // (the batch's total).
    virtual void HintChanged(const QString& text) = 0;
    virtual void StatusChanged(const QString& text) = 0;

    // Something the user asked for was refused or bounded; `reason` says what.
    virtual void Beep(const QString& reason) = 0;
    // A message with a single OK button, titled with the program's name; returns when closed.
    virtual void ShowMessage(const QString& text) = 0;
    // A question with 确定 and 取消, titled with the program's name: true for 确定. `okIsDefault`
    // says which button Enter presses. Where no one can answer, the text is shown and the
    // answer is 确定.
    virtual bool Confirm(const QString& text, bool okIsDefault = true) {
        (void)okIsDefault;
        ShowMessage(text);
        return true;
    }
    // No page is selected any more (the folder holds no drawing): the preview, the highlights
    // and the class shown go, and the status line says `statusText`.
    virtual void NoPageToShow(const QString& statusText) { StatusChanged(statusText); }
};

// A view that shows nothing: for headless work where no one is watching.
class NullSessionView : public SessionView {
  public:
    void PassStarted(const QString&) override {}
    void PassFinished(const PassReport&) override {}
    void SelectionMoved(int) override {}
    void BatchStarted(int) override {}
    void BatchProgress(int, int, int) override {}
    void BatchFinished() override {}
    void SwapFrameOptionsEnabled() override {}
    void HintChanged(const QString&) override {}
    void StatusChanged(const QString&) override {}
    void Beep(const QString&) override {}
    void ShowMessage(const QString&) override {}
};

}  // namespace processing
