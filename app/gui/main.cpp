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
#include "mainwindow/Dialogs.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StartFolder.h"
#include "processing/DrawingFolder.h"
#include "processing/Session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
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
#include <cstring>

namespace {

const QString kLastFolderKey = QStringLiteral("lastFolder");

// In English, as the manual page and morvane-cli speak; answered before any window or display
// is needed, so that it works on a terminal without one.
const char* const kHelp =
    "usage: morvane [FOLDER | FILE]\n"
    "\n"
    "Opens the main window on a folder of drawing pages (PNG, JPG or BMP, one page a file) to\n"
    "turn them into as-built drawings. A FILE opens its folder with that page selected. Without\n"
    "an argument the window works in the folder that holds the program, unless that is a folder\n"
    "of the system (as it is for an installed program); then it opens the folder used last, or\n"
    "asks for one.\n"
    "\n"
    "  -h, --help       show this help and leave\n"
    "  -v, --version    show the version and leave\n"
    "  --screenshot OUT.png [--designate NAME] [--select NAME]\n"
    "                   for the documentation's pictures: start up, designate NAME as the\n"
    "                   standard frame, select NAME, save a picture of the window and leave\n"
    "\n"
    "The same work without the window: morvane-cli (see morvane-cli --help).\n";

// Help and version, looked for before the application is made. True when one was answered.
bool AnsweredAtOnce(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            std::fputs(kHelp, stdout);
            return true;
        }
        if (!std::strcmp(argv[i], "-v") || !std::strcmp(argv[i], "--version")) {
            std::printf("morvane %s\n", MORVANE_VERSION);
            return true;
        }
    }
    return false;
}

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
    // The passes run on workers: each is waited for, and what it handed back shown, as a user
    // would see it before the next click.
    const auto settle = [&] {
        window.session().WaitUntilIdle();
        QApplication::processEvents();
    };
    if (!args.designate.isEmpty()) {
        if (!SelectDrawing(window, args.designate)) return false;
        settle();
        window.controls().designateButton->click();
        settle();
    }
    if (!args.select.isEmpty() && !SelectDrawing(window, args.select)) return false;
    settle();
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

}  // namespace

int main(int argc, char** argv) {
    if (AnsweredAtOnce(argc, argv)) return 0;
    imaging::KeepFreedPageMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setOrganizationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    // The desktop entry and the icon installed with the program, for the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("morvane"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("morvane")));

    // Parsed before Qt's translations are loaded: its messages stay in the help's language.
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("folder"), QString(), QStringLiteral("[FOLDER | FILE]"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(),
                                        QStringLiteral("OUT.png"));
    const QCommandLineOption designate(QStringLiteral("designate"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption select(QStringLiteral("select"), QString(), QStringLiteral("NAME"));
    parser.addOptions({screenshot, designate, select});
    if (!parser.parse(QApplication::arguments()) || parser.positionalArguments().size() > 1) {
        const QString why = parser.positionalArguments().size() > 1
                                ? QStringLiteral("more than one folder or file named")
                                : parser.errorText();
        std::fprintf(stderr, "morvane: %s\nusage: morvane [FOLDER | FILE] (morvane --help)\n",
                     qPrintable(why));
        return 2;
    }
    LoadQtTranslations(app);
    Arguments args{parser.positionalArguments().value(0), parser.value(screenshot),
                   parser.value(designate), parser.value(select)};

    QSettings settings;
    QString folder;
    if (args.target.isEmpty()) {
        mainwindow::QtDialogs dialogs;
        const std::optional<QString> start = mainwindow::ChooseStartFolder(
            processing::DefaultWorkingFolder(), settings.value(kLastFolderKey).toString(), dialogs);
        if (!start) return 0;  // the user declined, and was told the program ends
        folder = *start;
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

    // The options and the standard frame of each folder are remembered; not for the pictures of
    // the documentation, which show the program as it starts.
    mainwindow::MainWindow window(folder, nullptr, args.screenshot.isEmpty() ? &settings : nullptr);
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
