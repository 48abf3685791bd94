// PDF pages exported at zoom 100 (about 200 dpi) and saved as PNG, in pages per second, next to
// mutool draw -r 200 and pdftoppm -r 200 -png on the same file.
//
// usage: bench_pdfexport [FILE.pdf]   (default: the sample set's PDF, 12 A3 drawing sheets)
//
// Aim: at least mutool's pages per second with one worker. Qt PDF renders behind one lock for the
// whole process, so the only overlap within a process is the PNG save of page n on a worker
// thread while page n + 1 renders; a second process is what uses a second core for rendering.
#include "imaging/ImageFile.h"
#include "pdfexport/ExportNames.h"
#include "pdfexport/PageSaver.h"
#include "pdfexport/PdfDocument.h"
#include "samples/SampleSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kZoom = 100;

// Wall-clock seconds of one run of `work`.
double Seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

void Report(const char* name, int pages, double seconds) {
    std::printf("%-52s %6.2f pages/s  (%.2f s)\n", name, pages / seconds, seconds);
}

// Runs the programs side by side and waits for all; false when one could not run or failed.
bool RunAll(const std::vector<std::pair<QString, QStringList>>& commands) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto& [program, args] : commands) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, args);
        processes.push_back(std::move(process));
    }
    bool ok = true;
    for (auto& process : processes) {
        ok = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit &&
             process->exitCode() == 0 && ok;
    }
    return ok;
}

// Seconds an external tool takes on the file, or a negative value when it is not installed.
double ToolSeconds(const QString& tool, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return -1;
    bool ok = false;
    const double seconds = Seconds([&] { ok = RunAll({{program, args}}); });
    return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    QString pdf =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("sample.pdf"));
    if (argc <= 1 && !samples::WriteSamplePdf(pdf, 12)) {
        std::fprintf(stderr, "bench_pdfexport: cannot write the sample PDF\n");
        return 1;
    }
    pdfexport::PdfDocument document;
    const int pages = document.Open(pdf);
    if (pages <= 0) {
        std::fprintf(stderr, "bench_pdfexport: cannot open %s\n", qPrintable(pdf));
        return 1;
    }
    const QImage first = document.RenderPage(1, kZoom);
    std::printf("%d pages of %.0f x %.0f points; zoom %d gives %d x %d pixels\n\n", pages,
                document.PagePointSize(1).width(), document.PagePointSize(1).height(), kZoom,
                first.width(), first.height());
    auto outDir = [&](const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return path;
    };

    const double renderOnly = Seconds([&] {
        for (int page = 1; page <= pages; ++page)
            document.RenderPage(page, kZoom);
    });
    Report("Qt PDF render alone (opaque page)", pages, renderOnly);

    const QString serialBase = outDir("serial") + QStringLiteral("/p");
    const double serial = Seconds([&] {
        for (int page = 1; page <= pages; ++page) {
            imaging::SaveImageFile(
                document.RenderPage(page, kZoom),
                pdfexport::ExportFilePath(serialBase, page, QStringLiteral("PNG")));
        }
    });
    Report("render + PNG save, one after the other", pages, serial);

    const QString overlapBase = outDir("overlap") + QStringLiteral("/p");
    const double overlapped = Seconds([&] {
        pdfexport::PageSaver saver;
        for (int page = 1; page <= pages; ++page) {
            saver.Submit(document.RenderPage(page, kZoom),
                         pdfexport::ExportFilePath(overlapBase, page, QStringLiteral("PNG")));
        }
        saver.Finish();
    });
    Report("render + PNG save on a worker (the window, the CLI)", pages, overlapped);

    // Whole processes, start-up included.
    const QString cli = QStringLiteral(MORVANE_CLI_PATH);
    const QString cliOut = outDir("cli");
    double oneProcess = -1, twoProcesses = -1;
    bool ok = false;
    oneProcess = Seconds([&] {
        ok = RunAll({{cli, {QStringLiteral("export-pdf"), pdf, QStringLiteral("--out"), cliOut}}});
    });
    if (ok) Report("morvane-cli export-pdf, one process", pages, oneProcess);
    const QString half = QString::number(pages / 2);
    const QString next = QString::number(pages / 2 + 1);
    twoProcesses = Seconds([&] {
        ok = RunAll({{cli,
                      {QStringLiteral("export-pdf"), pdf, QStringLiteral("--to"), half,
                       QStringLiteral("--out"), cliOut}},
                     {cli,
                      {QStringLiteral("export-pdf"), pdf, QStringLiteral("--from"), next,
                       QStringLiteral("--out"), cliOut}}});
    });
    if (ok && pages > 1)
        Report("morvane-cli export-pdf, two processes, half each", pages, twoProcesses);

    const double mutool = ToolSeconds(
        QStringLiteral("mutool"),
        {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("200"),
         QStringLiteral("-o"), outDir("mutool") + QStringLiteral("/out%d.png"), pdf});
    if (mutool > 0) Report("mutool draw -r 200 -o out%d.png", pages, mutool);
    const double pdftoppm =
        ToolSeconds(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), pdf,
                     outDir("pdftoppm") + QStringLiteral("/out")});
    if (pdftoppm > 0) Report("pdftoppm -r 200 -png", pages, pdftoppm);

    std::printf("\npages per second, ours (worker save, in process) against the others:\n");
    std::printf("  worker save / one after the other  %.2f\n", serial / overlapped);
    if (mutool > 0)
        std::printf("  ours / mutool                      %.2f (aim >= 1)\n", mutool / overlapped);
    if (pdftoppm > 0)
        std::printf("  ours / pdftoppm                    %.2f\n", pdftoppm / overlapped);
    if (oneProcess > 0 && twoProcesses > 0)
        std::printf("  two processes / one process        %.2f\n", oneProcess / twoProcesses);
    return 0;
}
