// The PDF export window: lists the PDF files of the working folder, shows one page of the selected
// file at a chosen or fitted zoom and writes a range of pages as numbered images into that folder.
//
// The window is opened by the main window, which hides meanwhile. The user leaves it by "退出" or
// by the frame's close command (the same thing): the window then emits left(), so that the main
// window shows itself again and rebuilds its list, and deletes itself. It never touches the
// clipboard. Its controls are made and placed by ExportControls.h; the window binds them to the
// open document and to the export job. Zoom in percent, sizes and positions in pixels, pages
// count from 1.
//
// Exporting runs on the user-interface thread and lets the window handle events after each page;
// pressing "停止" (the export button while it runs) stops it after the page in hand, unless the
// press is the second click of a double click on "导出" (within the system's double-click
// interval of the press that started it). Enter exports, wherever the keyboard is in the window.
// An export keeps its own document, range, zoom and type: choosing another file, page or zoom
// meanwhile changes what the window shows, not what is written.
#pragma once

#include "imaging/Canvas.h"
#include "pdfexport/ExportControls.h"
#include "pdfexport/ExportJob.h"

#include <QWidget>

#include <memory>
#include <optional>

class QScrollBar;

namespace pdfexport {

class PdfDocument;

class ExportWindow final : public QWidget {
    Q_OBJECT
  public:
    // Lists the PDF files of `workingFolder` and opens the first one, if any.
    explicit ExportWindow(const QString& workingFolder, QWidget* parent = nullptr);
    ~ExportWindow() override;
    Q_DISABLE_COPY_MOVE(ExportWindow)

    // Replaces the open document by the file at `path` and prepares the page bar and the range
    // boxes. Returns the page count; 0 when the file cannot be opened.
    int OpenPdf(const QString& path);

    // Shows page `page` of the open document at the zoom bar's zoom, centred in the viewport. A
    // zoom whose canvas could not be rendered is lowered first (the zoom bar follows). Does nothing
    // without an open document or for a page outside it.
    void ShowPdfPage(int page);

  signals:
    // The user left the window; it closes and deletes itself right after.
    void left();
    // An export ended (or wrote nothing): what it did, in words.
    void outcome(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct ShownPage {
        const PdfDocument* document = nullptr;
        int page = 0;
        int zoom = 0;
    };

    // Where an export stands: the button's caption and whether a click starts or stops one.
    enum class ExportState {
        Idle,
        Running,
        Stopping,  // asked to stop; finishing the page in hand
    };

    void ConnectControls();
    void SetExportState(ExportState state);
    void PlacePage();
    void ClearPage();
    void SetViewportBar(QScrollBar* bar, int maximum, int value, int visible);

    QString SelectedFileName() const;
    bool FileSelected() const;

    void OnFileClicked();
    void OnZoomChanged(int zoom);
    void OnFitClicked();
    void OnPageChanged(int page);
    void OnViewportMoved();
    void OnStartChanged();
    void OnEndChanged();
    void SetStartText(const QString& text);
    void SetEndText(const QString& text);
    class WindowExport;
    void OnExportClicked();
    void RunExport();
    // The page as the window shows it, when the window still shows the export's document at
    // its zoom; a null image otherwise (the export renders it itself).
    QImage ExportPicture(const std::shared_ptr<PdfDocument>& document, int page, int zoom);
    void ShowMessage(const QString& text);
    static QString ExportOutcomeText(const ExportSummary& summary, bool documentOpen,
                                     const ExportRequest& request);
    void ShowOutcome(const QString& text);

    const QString workingFolder_;
    std::shared_ptr<PdfDocument> document_;  // shared with a running export
    imaging::Canvas pageCanvas_;             // the page on show
    ShownPage shown_;                        // what pageCanvas_ holds
    ExportControls c_;

    bool fitZoomChange_ = false;  // a fit option is setting the zoom
    bool quietZoom_ = false;      // the zoom bar is being corrected, not chosen
    bool quietPage_ = false;      // the page bar is being set by code that renders itself
    ExportState exportState_ = ExportState::Idle;
    bool leaveAfterExport_ = false;
    // The export button's last press by the mouse (the window system's time, milliseconds), not
    // yet answered by a click; and the press that started the last export (none when the
    // keyboard or the program started it).
    std::optional<quint64> mousePress_;
    std::optional<quint64> startPress_;
    bool leftEmitted_ = false;
};

}  // namespace pdfexport
