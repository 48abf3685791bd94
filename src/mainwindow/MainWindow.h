// The main window: the drawing list, the options and commands of the upper band, and the
// preview, as a thin layer over a processing::Session. The window holds widgets and forwards
// what the user does; what a pass shows comes back through a WindowSessionView.
//
// Its pieces: Controls (the controls, named by their role), WindowLayout (the formulas that place
// them), OptionControls and OptionBinding (which control shows which option, and the rules between
// controls), Preview (viewport, canvases, red rectangles, pointer readouts) and Dialogs (message
// and input boxes, replaceable in tests).
#pragma once

#include "mainwindow/Controls.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QListWidgetItem;
class QTimer;
class QSettings;

namespace processing {
struct RememberedFolder;
class Session;
class WorkerRunner;
enum class RegionList;
}  // namespace processing

namespace pdfexport {
class ExportWindow;
}

namespace mainwindow {

class AsBuiltAction;
class Dialogs;
class OptionBinding;
class QtDialogs;
class WindowSessionView;

class MainWindow final : public QWidget {
    Q_OBJECT
  public:
    // Starts up on `workingFolder`: lists the drawings and processes the first one, all before
    // the window is first shown. `dialogs` (kept, not owned) answers the message and input boxes;
    // nullptr uses the real ones. `settings` (kept, not owned), when given, is where the options
    // and the standard frame of each folder are remembered: restored when the folder is opened,
    // stored when it is left, when a batch starts and when the window closes.
    explicit MainWindow(const QString& workingFolder, Dialogs* dialogs = nullptr,
                        QSettings* settings = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    const Controls& controls() const { return controls_; }
    processing::Session& session() { return *session_; }
    // The splitter's left edge as a fraction of the inner width (0.18 at start).
    double SplitterFraction() const { return splitterFraction_; }

    // Places every control for the current size and splitter, and sets the preview's scroll
    // bars; does nothing while the window is minimised.
    void LayOut();

    // Works in another folder from now on (as a start-up on it); false while a pass or batch
    // runs, or when it is not a folder.
    bool OpenFolder(const QString& folder);

  signals:
    // The window began working in `folder` (at start-up or when another was opened).
    void folderOpened(const QString& folder);
    // A pass began on `file` (on a worker; its report is shown when it ends).
    void passStarted(const QString& file);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BatchClicked();
    // The results in OK bound into one PDF, and their catalogue written, with progress in the
    // status line and a message naming what was written.
    void PackResults();
    void CatalogueResults();
    // Runs long work of the window's own on a worker; `done` on the window's thread.
    void RunJob(std::function<void()> work, std::function<void()> done);
    bool Busy() const;
    void AskForFolder();
    // Stores what there is to remember of the folder the window works in.
    void RememberFolder();
    std::optional<processing::RememberedFolder> Recall(const QString& folder) const;
    void ShowFolderInTitle();
    void SplitterDragged(double offset);
    void DrawingSelected(int row);
    void EditRegionEntry(processing::RegionList which, QListWidgetItem* item);
    void OpenPdfExport();

    QSettings* settings_;  // nullptr: nothing is remembered
    std::unique_ptr<QtDialogs> ownDialogs_;
    Dialogs& dialogs_;
    Controls controls_;
    std::unique_ptr<WindowSessionView> view_;
    std::unique_ptr<processing::WorkerRunner> runner_;
    std::unique_ptr<processing::Session> session_;
    OptionBinding* binding_ = nullptr;
    // The working folder, watched: pages another program (the PDF export among them) writes or
    // removes show in the list without F5. Changes come in bursts; they are read once it pauses.
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* rereadTimer_ = nullptr;
    void WatchFolder();
    QPointer<pdfexport::ExportWindow> exportWindow_;  // while the PDF export window is open
    AsBuiltAction* asBuilt_ = nullptr;                // a PDF set to its as-built set
    double splitterFraction_;
    bool jobRunning_ = false;  // binding the results or writing their catalogue
};

}  // namespace mainwindow
