// Takes the pictures of the windows that README.md shows besides the main window's own (which
// `morvane --screenshot` takes): the main window with its usage text shown, and the PDF export
// window as it opens. scripts/screenshot runs it under Xvfb on a sample folder:
//
//   morvane-window-pictures FOLDER OUT_FOLDER
//
// writes usage-text.png, export-window.png and batch-in-progress.png (a frame-swap batch caught
// at its fifth page, its button reading 停止 and the status line "5 / 10").
#include "mainwindow/Dialogs.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "processing/Session.h"
#include "pdfexport/ExportWindow.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Boxes that answer at once: the batch's messages must not wait for a click.
class SilentDialogs final : public mainwindow::Dialogs {
  public:
    void ShowMessage(const QString&, const QString&) override {}
    bool Ask(const QString&, const QString&, bool) override { return true; }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> AskFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
    void Beep() override {}
};

bool Save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    if (window.grab().save(path)) return true;
    std::fprintf(stderr, "morvane-window-pictures: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 || !QDir(args[1]).exists()) {
        std::fprintf(stderr, "usage: morvane-window-pictures FOLDER OUT_FOLDER\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const QDir out(args[2]);

    mainwindow::MainWindow window(folder);
    window.show();
    window.controls().usageButton->click();
    if (!Save(window, out.filePath(QStringLiteral("usage-text.png")))) return 1;

    // The export window deletes itself only when the user leaves it.
    const auto exportWindow = std::make_unique<pdfexport::ExportWindow>(folder);
    exportWindow->show();
    if (!Save(*exportWindow, out.filePath(QStringLiteral("export-window.png")))) return 1;
    exportWindow->hide();

    // A batch in progress, on a window whose boxes do not wait.
    SilentDialogs silent;
    mainwindow::MainWindow batchWindow(folder, &silent);
    batchWindow.show();
    const mainwindow::Controls& c = batchWindow.controls();
    const int standard = batchWindow.session().Drawings().indexOf(QStringLiteral("竣工图框.png"));
    if (standard < 0) {
        std::fprintf(stderr, "morvane-window-pictures: no 竣工图框.png in %s\n", qPrintable(folder));
        return 1;
    }
    c.drawingList->setCurrentRow(standard);
    c.designateButton->click();
    c.applyStandardFrameBox->click();
    c.drawingList->setCurrentRow(0);
    bool saved = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (saved || c.drawingList->currentRow() < 4 || !c.drawingList->isEnabled()) return;
        saved = Save(batchWindow, out.filePath(QStringLiteral("batch-in-progress.png")));
        c.batchButton->click();  // stop here
    });
    watch.start();
    c.batchButton->click();
    watch.stop();
    return saved ? 0 : 1;
}
