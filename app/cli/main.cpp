// morvane-cli: the program's work without its window, on the same core.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList&);
};

const Command kCommands[] = {
    {"convert",
     "convert IN OUT            read an image and write it in the format of OUT's ending",
     cli::RunConvert},
    {"rotate", "rotate IN ANGLE OUT       turn a page by ANGLE degrees (clockwise) and write it",
     cli::RunRotate},
    {"export-pdf",
     "export-pdf FILE.pdf [--zoom Z] [--from N] [--to M] [--type T] [--out DIR]\n"
     "                            write PDF pages as images <name>_页面_007.PNG, as the PDF window",
     cli::RunExportPdf},
    {"process",
     "process DIR [OPTIONS]     run the batch over the drawings of DIR (process --help for more)",
     cli::RunProcess},
    {"analyze",
     "analyze [--json] [--deskew] FILE...  class, corners, skew and table cells of each page",
     cli::RunAnalyze},
    {"make-samples",
     "make-samples DIR          write a folder of sample drawings (pages, standard frame, PDF)",
     cli::RunMakeSamples},
};

void PrintHelp() {
    std::printf(
        "usage: morvane-cli COMMAND [ARGUMENTS]\n"
        "\n"
        "Turns raster pages of engineering drawings into as-built drawings, without the window.\n"
        "\n"
        "commands:\n");
    for (const Command& command : kCommands)
        std::printf("  %s\n", command.usage);
    std::printf(
        "\n"
        "options:\n"
        "  -h, --help                show this text\n"
        "  --version                 show the version\n"
        "\n"
        "exit status: 0 done, 1 the command ran but failed (details on standard error),\n"
        "             2 bad arguments or a missing folder\n");
}

}  // namespace

// Qt warns at every start when the login has no runtime folder (a headless session, a cron job);
// give it a private one under the temporary folder, where Qt would put it anyway.
void EnsureRuntimeFolder() {
    if (std::getenv("XDG_RUNTIME_DIR")) return;
    const QByteArray folder =
        QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
    struct stat info {};
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return;
    if (stat(folder.constData(), &info) != 0 || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0)
        return;
    setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
}

int main(int argc, char** argv) {
    // Text rendering needs a GUI application object, but never a display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsureRuntimeFolder();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("morvane-cli"));
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("-h") || args[0] == QLatin1String("--help")) {
        PrintHelp();
        return args.isEmpty() ? cli::kExitBadArguments : cli::kExitOk;
    }
    if (args[0] == QLatin1String("--version")) {
        std::printf("morvane-cli %s\n", MORVANE_VERSION);
        return cli::kExitOk;
    }
    for (const Command& command : kCommands) {
        if (args[0] == QLatin1String(command.name)) return command.run(args.mid(1));
    }
    std::fprintf(stderr, "morvane-cli: unknown command '%s' (see morvane-cli --help)\n",
                 qPrintable(args[0]));
    return cli::kExitBadArguments;
}
