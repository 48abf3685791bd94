// morvane: the main window on a folder of drawing images.
//
// usage: morvane [FOLDER]   (default: the folder that holds the program)
//
// For the documentation's pictures there is also
//   morvane --screenshot OUT.png [--designate NAME] [--select NAME] FOLDER
// which starts up as usual, designates the drawing given with --designate as the standard frame
// and selects the one given with --select as a user would, saves a picture of the window and
// quits.
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "processing/DrawingFolder.h"
#include "processing/Session.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

struct Arguments {
    QString folder;
    QString screenshot;
    QString designate;
    QString select;
    bool ok = true;
};

Arguments ParseArguments(const QStringList& args) {
    Arguments parsed;
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--screenshot") && hasValue)
            parsed.screenshot = args[++i];
        else if (args[i] == QLatin1String("--designate") && hasValue)
            parsed.designate = args[++i];
        else if (args[i] == QLatin1String("--select") && hasValue)
            parsed.select = args[++i];
        else if (parsed.folder.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            parsed.folder = args[i];
        else
            parsed.ok = false;
    }
    return parsed;
}

// Selects the drawing `name` in the list as a user would; false when it is not listed.
bool SelectDrawing(mainwindow::MainWindow& window, const QString& name) {
    const int row = window.session().Drawings().indexOf(name);
    if (row < 0) {
        std::fprintf(stderr, "morvane: %s is not in the drawing list\n", qPrintable(name));
        return false;
    }
    window.controls().drawingList->setCurrentRow(row);
    return true;
}

bool SaveScreenshot(mainwindow::MainWindow& window, const Arguments& args) {
    if (!args.designate.isEmpty()) {
        if (!SelectDrawing(window, args.designate)) return false;
        window.controls().designateButton->click();
    }
    if (!args.select.isEmpty() && !SelectDrawing(window, args.select)) return false;
    QApplication::processEvents();
    if (!window.grab().save(args.screenshot)) {
        std::fprintf(stderr, "morvane: cannot write %s\n", qPrintable(args.screenshot));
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
        QTimer::singleShot(0, &window,
                           [&] { QApplication::exit(SaveScreenshot(window, args) ? 0 : 1); });
    }
    return QApplication::exec();
}
