// morvane-cli: the program's work without its window, on the same core. The commands and their
// options are in one table (CommandTable.cpp); this file only prepares Qt and runs it.
#include "cli/CommandLine.h"
#include "imaging/PageBuffer.h"
#include "pdfexport/ExportOnWorkers.h"
#include "pdfexport/WorkerPool.h"
#include "vector/AsBuiltJob.h"

#include <QDir>
#include <QGuiApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    imaging::KeepFreedPageMemory();
    // Text rendering needs a GUI application object, but never a display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsureRuntimeFolder();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("morvane-cli"));
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    // Started by the program itself to render on another core: not a command of the table.
    if (arguments.size() == 2 && arguments[0] == QLatin1String(pdfexport::kWorkerArgument)) {
        if (arguments[1] == QLatin1String("export")) return pdfexport::RunExportWorker();
        if (arguments[1] == QLatin1String("asbuilt")) return vector::RunAnalysisWorker();
    }
    return cli::RunCommandLine(arguments);
}
