// morvane: the main window on a folder of drawing images.
//
// usage: morvane [FOLDER]   (default: the folder that holds the program)
#include "mainwindow/MainWindow.h"
#include "processing/DrawingFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    const QStringList args = QApplication::arguments();
    QString folder = processing::DefaultWorkingFolder();
    if (args.size() > 1) {
        folder = QDir(args[1]).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            std::fprintf(stderr, "morvane: %s is not a folder\n", qPrintable(args[1]));
            return 2;
        }
    }
    mainwindow::MainWindow window(folder);
    window.show();
    return QApplication::exec();
}
