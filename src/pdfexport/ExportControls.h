// The controls of the PDF export window, each named by its role, the one routine that creates them
// with their captions, colours and fonts, and the one that places them (ExportLayout.h gives the
// rectangles). Every control's objectName is its member's name ("fileList", "zoomBar",
// "exportButton", ...).
//
// Nothing here reacts to a control: the window (ExportWindow) binds them to the open document and
// to the export job.
#pragma once

#include <QListWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace imaging {
class Canvas;
}

namespace widgets {
class CanvasView;
}

namespace pdfexport {

// The file list, which also reports a click on the file already selected: that opens it again
// (back to page 1), as a click on any file does.
class FileList final : public QListWidget {
  public:
    using QListWidget::QListWidget;
    std::function<void()> onReclick;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

struct ExportControls {
    QLabel* fileLabel = nullptr;
    FileList* fileList = nullptr;
    QLabel* zoomLabel = nullptr;
    QScrollBar* zoomBar = nullptr;
    QRadioButton* fitWidthButton = nullptr;
    QRadioButton* fitHeightButton = nullptr;
    QButtonGroup* fitGroup = nullptr;
    QLabel* pageLabel = nullptr;
    QScrollBar* pageBar = nullptr;
    // The export settings: the zoom to write at, the range of pages and the file type.
    QLabel* settingsLabel = nullptr;
    QWidget* settingsPanel = nullptr;
    QRadioButton* shownZoomButton = nullptr;
    QRadioButton* originalSizeButton = nullptr;
    QLabel* startLabel = nullptr;
    QLabel* endLabel = nullptr;
    QLabel* typeLabel = nullptr;
    QComboBox* startCombo = nullptr;
    QComboBox* endCombo = nullptr;
    QComboBox* typeCombo = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* exitButton = nullptr;
    // The page on show, in a viewport with two bars.
    QWidget* viewport = nullptr;
    QScrollBar* horizontalBar = nullptr;
    QScrollBar* verticalBar = nullptr;
    widgets::CanvasView* pageView = nullptr;
};

// Creates every control as a child of `window` (the settings' controls as children of their panel)
// and sets the window's colour and font. The page view shows `page`.
ExportControls BuildExportControls(QWidget* window, imaging::Canvas& page);

// The export button reads "导出", or "停止" while an export runs.
void ShowExportRunning(const ExportControls& controls, bool running);

// Places every control for a window of inner size `size`.
void LayOutExportControls(const ExportControls& controls, QSize size);

}  // namespace pdfexport
