// Takes the pictures of the windows that README.md shows besides the main window's own (which
// `morvane --screenshot` takes): the main window with its usage text shown, and the PDF export
// window as it opens. scripts/screenshot runs it under Xvfb on a sample folder:
//
//   morvane-window-pictures FOLDER OUT_FOLDER    writes usage-text.png and export-window.png
#include "mainwindow/MainWindow.h"
#include "pdfexport/ExportWindow.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

#include <cstdio>
#include <memory>

namespace {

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
    return 0;
}
