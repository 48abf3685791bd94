#include "mainwindow/MainWindow.h"

#include "imaging/ImageFile.h"
#include "mainwindow/CanvasView.h"
#include "processing/DrawingFolder.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QSplitter>

namespace mainwindow {

MainWindow::MainWindow(const QString& workingFolder, QWidget* parent)
    : QMainWindow(parent), workingFolder_(workingFolder) {
    setWindowTitle(QStringLiteral("Morvane"));
    resize(1254, 721);
    auto* splitter = new QSplitter(this);
    drawingList_ = new QListWidget(splitter);
    preview_ = new QScrollArea(splitter);
    preview_->setBackgroundRole(QPalette::Dark);
    pageView_ = new CanvasView(workingCanvas_);
    preview_->setWidget(pageView_);
    splitter->setStretchFactor(1, 4);
    setCentralWidget(splitter);
    connect(drawingList_, &QListWidget::currentRowChanged, this, &MainWindow::LoadSelected);

    processing::EnsureOutputFolder(workingFolder_);
    NewFileList();
}

void MainWindow::NewFileList() {
    drawingList_->clear();
    drawingList_->addItems(processing::ListDrawings(workingFolder_));
    if (drawingList_->count() > 0) drawingList_->setCurrentRow(0);
}

void MainWindow::LoadSelected() {
    const QListWidgetItem* item = drawingList_->currentItem();
    workingCanvas_.Cls();
    if (item) {
        imaging::LoadImageFile(workingCanvas_,
                               processing::SourcePath(workingFolder_, item->text()));
    }
    pageView_->SyncToCanvas();
}

}  // namespace mainwindow
