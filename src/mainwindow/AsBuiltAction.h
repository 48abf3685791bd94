// The drawing list's "PDF图纸生成竣工图": a PDF drawing set of the working folder turned into its
// as-built set in PDF terms (vector/AsBuiltJob.h), with the window's current options and standard
// frame; the result goes to OK/<name>.pdf.
//
// The job runs in the window's thread on worker processes and lets the window work between
// pages: the status line shows "竣工图PDF k / N", and while it runs the action reads
// "停止生成竣工图PDF", which stops it after the page in hand (nothing is written then). A set of
// several PDFs asks which one; a set with a password asks for it. It composes on the standard
// frame whatever the window's box says, as morvane-cli asbuilt does; without a designated frame
// it asks first, and it asks before it replaces a PDF in OK. A message names what was written and
// every page skipped, with its reason; a run that converted no page writes nothing and says so.
#pragma once

#include <QObject>

#include <atomic>

class QAction;
class QWidget;

namespace processing {
class Session;
}

namespace mainwindow {

class Dialogs;
class ElidedLabel;

class AsBuiltAction final : public QObject {
    Q_OBJECT
  public:
    // Adds the action to `list`'s context menu.
    AsBuiltAction(QWidget& list, processing::Session& session, ElidedLabel& statusLine,
                  Dialogs& dialogs);

    bool Running() const { return running_; }
    // Stops a running job after the page in hand.
    void Stop() { stop_ = true; }

  private:
    void Triggered();
    void Run(const QString& pdf);

    QAction* action_;
    processing::Session& session_;
    ElidedLabel& statusLine_;
    Dialogs& dialogs_;
    bool running_ = false;
    std::atomic<bool> stop_ = false;
};

}  // namespace mainwindow
