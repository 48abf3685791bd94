// morvane: the main window on a folder of drawing images.
//
// usage: morvane [FOLDER | FILE]
//
// A file opens its folder with the file selected. Without an argument the window works in the
// folder that holds the program, unless that is a folder of the system (an installed program
// lives in /usr/bin): then it opens the folder used last, or asks for one.
//
// For the documentation's pictures there is also
//   morvane --screenshot OUT.png [--designate NAME] [--select NAME] FOLDER
// which starts up as usual, designates the drawing given with --designate as the standard frame
// and selects the one given with --select as a user would, saves a picture of the window and
// quits.
#include "imaging/PageBuffer.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "processing/DrawingFolder.h"
#include "processing/Session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

const QString kLastFolderKey = QStringLiteral("lastFolder");

struct Arguments {
    QString target;  // a folder, or a file in the folder to open
    QString screenshot;
    QString designate;
    QString select;
};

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

// The standard dialogs' buttons and texts in Chinese, as the rest of the window speaks.
void LoadQtTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

// The folder to start in when none is named: the program's own, unless that is a folder of the
// system; then the one used last, or one the user chooses. Empty when the user declines.
QString StartFolder(const QSettings& settings) {
    const QString own = processing::DefaultWorkingFolder();
    if (!processing::IsSystemFolder(own)) return own;
    const QString last = settings.value(kLastFolderKey).toString();
    if (!last.isEmpty() && !processing::IsSystemFolder(last)) return last;
    return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("打开图纸目录"),
                                             QDir::homePath());
}

}  // namespace

int main(int argc, char** argv) {
    imaging::KeepFreedPageMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setOrganizationName(QStringLiteral("Morvane"));
    // The desktop entry and the icon installed with the program, for the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("morvane"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("morvane")));
    LoadQtTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns raster pages of engineering drawings into as-built drawings."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("the folder of drawing images (or a file in it)"),
                                 QStringLiteral("[FOLDER | FILE]"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("save a picture of the window and quit"),
                                        QStringLiteral("OUT.png"));
    const QCommandLineOption designate(
        QStringLiteral("designate"),
        QStringLiteral("with --screenshot: designate NAME as the standard frame first"),
        QStringLiteral("NAME"));
    const QCommandLineOption select(QStringLiteral("select"),
                                    QStringLiteral("with --screenshot: select NAME first"),
                                    QStringLiteral("NAME"));
    parser.addOptions({screenshot, designate, select});
    if (!parser.parse(QApplication::arguments()) || parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "morvane: %s\nusage: morvane [FOLDER | FILE]\n",
                     qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    Arguments args{parser.positionalArguments().value(0), parser.value(screenshot),
                   parser.value(designate), parser.value(select)};

    QSettings settings;
    QString folder;
    if (args.target.isEmpty()) {
        folder = StartFolder(settings);
        if (folder.isEmpty()) return 0;  // no folder chosen: nothing to work on
    } else {
        const QFileInfo target(args.target);
        if (target.isFile()) {
            folder = target.absolutePath();
            if (args.select.isEmpty()) args.select = target.fileName();
        } else if (target.isDir()) {
            folder = target.absoluteFilePath();
        } else {
            std::fprintf(stderr, "morvane: %s is neither a folder nor a file\n",
                         qPrintable(args.target));
            return 2;
        }
    }

    mainwindow::MainWindow window(folder);
    settings.setValue(kLastFolderKey, window.session().WorkingFolder());
    QObject::connect(
        &window, &mainwindow::MainWindow::folderOpened,
        [&settings](const QString& opened) { settings.setValue(kLastFolderKey, opened); });
    window.show();
    if (!args.screenshot.isEmpty()) {
        QTimer::singleShot(0, &window,
                           [&] { QApplication::exit(SaveScreenshot(window, args) ? 0 : 1); });
    } else if (!args.select.isEmpty()) {
        QTimer::singleShot(0, &window, [&] { SelectDrawing(window, args.select); });
    }
    return QApplication::exec();
}
