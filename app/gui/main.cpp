// morvane: the main window on a folder of drawing images.
//
// usage: morvane [FOLDER]   (default: the folder that holds the program)
//
// For the documentation's pictures there is also
//   morvane --screenshot OUT.png [--select NAME] FOLDER
// which starts up as usual, selects the drawing NAME, saves a picture of the window and quits.
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "processing/DrawingFolder.h"
#include "processing/Session.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>

#include <cstdio>

namespace {

struct Arguments {
    QString folder;
    QString screenshot;
    QString select;
    bool ok = true;
};

Arguments ParseArguments(const QStringList& args) {
    Arguments parsed;
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--screenshot") && hasValue)
            parsed.screenshot = args[++i];
        else if (args[i] == QLatin1String("--select") && hasValue)
            parsed.select = args[++i];
        else if (parsed.folder.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            parsed.folder = args[i];
        else
            parsed.ok = false;
    }
    return parsed;
}

// Selects `name` as a user would, lets the window settle, and saves what it shows.
bool SaveScreenshot(mainwindow::MainWindow& window, const QString& name, const QString& path) {
    if (!name.isEmpty()) {
        const int row = window.session().Drawings().indexOf(name);
        if (row < 0) {
            std::fprintf(stderr, "morvane: %s is not in the drawing list\n", qPrintable(name));
            return false;
        }
        window.controls().lstF->setCurrentRow(row);
    }
    QApplication::processEvents();
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "morvane: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    const Arguments args = ParseArguments(QApplication::arguments());
    if (!args.ok) {
        std::fprintf(stderr, "usage: morvane [FOLDER]\n");
        return 2;
    }
    QString folder = processing::DefaultWorkingFolder();
    if (!args.folder.isEmpty()) {
        folder = QDir(args.folder).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            std::fprintf(stderr, "morvane: %s is not a folder\n", qPrintable(args.folder));
            return 2;
        }
    }
    mainwindow::MainWindow window(folder);
    window.show();
    if (!args.screenshot.isEmpty()) {
        QTimer::singleShot(0, &window, [&] {
            QApplication::exit(SaveScreenshot(window, args.select, args.screenshot) ? 0 : 1);
        });
    }
    return QApplication::exec();
}
