// The main window: the drawing list of the working folder and the selected page in a scrollable
// preview at pixel size.
#pragma once

#include "imaging/Canvas.h"

#include <QMainWindow>

class QListWidget;
class QScrollArea;

namespace mainwindow {

class CanvasView;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QString& workingFolder, QWidget* parent = nullptr);

    // Re-reads the working folder into the drawing list and selects the first entry.
    void NewFileList();

private:
    void LoadSelected();

    QString workingFolder_;
    imaging::Canvas workingCanvas_;
    QListWidget* drawingList_ = nullptr;
    QScrollArea* preview_ = nullptr;
    CanvasView* pageView_ = nullptr;
};

}  // namespace mainwindow
