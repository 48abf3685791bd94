// PDF pages exported at zoom 100 (about 200 dpi) and saved as PNG, in pages per second, next to
// mutool draw -r 200 and pdftoppm -r 200 -png on the same file.
//
// usage: bench_pdfexport [FILE.pdf]   (default: the sample set's PDF, 12 A3 drawing sheets)
//
// Aims: at least mutool's pages per second with one worker; morvane-cli export-pdf, which renders
// on one worker process per processor, at least 4.5 times mutool's on a heavy set of A1 vector
// sheets (bench_vector writes one: --keep DIR leaves heavy-a1.pdf there). Qt PDF renders behind
// one lock for the whole process, so the only overlap within a process is the PNG save of page n
// on a worker thread while page n + 1 renders; other processes are what use other cores.
// Each line gives pages per second by the clock and the processor seconds per page (all threads,
// or all child processes), which the load of a shared machine hardly moves.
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

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kZoom = 100;

struct Timing {
    double wall = -1;  // seconds; negative when the work could not be done
    double cpu = 0;    // processor seconds
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Times work done in this process (who = RUSAGE_SELF) or by programs it runs (RUSAGE_CHILDREN).
Timing Measure(int who, const std::function<bool()>& work) {
    QElapsedTimer timer;
    const double cpuBefore = CpuSeconds(who);
    timer.start();
    const bool ok = work();
    const double wall = timer.nsecsElapsed() / 1e9;
    return {ok ? wall : -1, CpuSeconds(who) - cpuBefore};
}

void Report(const char* name, int pages, const Timing& timing) {
    if (timing.wall < 0) {
        std::printf("%-52s (not run)\n", name);
        return;
    }
    std::printf("%-52s %6.2f pages/s  (%6.2f s; cpu %.3f s/page)\n", name, pages / timing.wall,
                timing.wall, timing.cpu / pages);
}

// Runs the programs side by side and waits for all; false when one could not run or failed.
bool RunAll(const std::vector<std::pair<QString, QStringList>>& commands) {
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto& [program, args] : commands) {
        if (program.isEmpty()) return false;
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

void Ratio(const char* name, const Timing& ours, const Timing& theirs, const char* note = "") {
    if (ours.wall <= 0 || theirs.wall <= 0) return;
    std::printf("  %-40s %5.2f by the clock, %5.2f by processor time%s\n", name,
                theirs.wall / ours.wall, theirs.cpu / ours.cpu, note);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pdf =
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
    auto pagePath = [](const QString& folder, int page) {
        return pdfexport::ExportFilePath(folder + QStringLiteral("/p"), page,
                                         QStringLiteral("PNG"));
    };

    const Timing render = Measure(RUSAGE_SELF, [&] {
        for (int page = 1; page <= pages; ++page)
            document.RenderPage(page, kZoom);
        return true;
    });
    Report("Qt PDF render alone (opaque page)", pages, render);

    const QImage page1 = document.RenderPage(1, kZoom);
    const QString saveOut = outDir("save");
    const Timing save = Measure(RUSAGE_SELF, [&] {
        for (int page = 1; page <= pages; ++page)
            imaging::SaveImageFile(page1, pagePath(saveOut, page));
        return true;
    });
    Report("PNG save alone (page 1 each time)", pages, save);

    const QString serialOut = outDir("serial");
    const Timing serial = Measure(RUSAGE_SELF, [&] {
        for (int page = 1; page <= pages; ++page)
            imaging::SaveImageFile(document.RenderPage(page, kZoom), pagePath(serialOut, page));
        return true;
    });
    Report("render + PNG save, one after the other", pages, serial);

    const QString workerOut = outDir("worker");
    const Timing worker = Measure(RUSAGE_SELF, [&] {
        pdfexport::PageSaver saver;
        for (int page = 1; page <= pages; ++page)
            saver.Submit(document.RenderPage(page, kZoom), pagePath(workerOut, page));
        saver.Finish();
        return true;
    });
    Report("render + PNG save on a worker (window, CLI)", pages, worker);

    // Whole processes, start-up included.
    const QString cli = QStringLiteral(MORVANE_CLI_PATH);
    const QString cliOut = outDir("cli");
    const Timing onWorkers = Measure(RUSAGE_CHILDREN, [&] {
        return RunAll(
            {{cli, {QStringLiteral("export-pdf"), pdf, QStringLiteral("--out"), cliOut}}});
    });
    Report("morvane-cli export-pdf (a worker per processor)", pages, onWorkers);
    const Timing oneProcess = Measure(RUSAGE_CHILDREN, [&] {
        return RunAll({{cli,
                        {QStringLiteral("export-pdf"), pdf, QStringLiteral("--out"), cliOut,
                         QStringLiteral("--jobs"), QStringLiteral("1")}}});
    });
    Report("morvane-cli export-pdf --jobs 1", pages, oneProcess);
    const QString half = QString::number(pages / 2), next = QString::number(pages / 2 + 1);
    const Timing twoProcesses = Measure(RUSAGE_CHILDREN, [&] {
        return pages > 1 && RunAll({{cli,
                                     {QStringLiteral("export-pdf"), pdf, QStringLiteral("--to"),
                                      half, QStringLiteral("--out"), cliOut}},
                                    {cli,
                                     {QStringLiteral("export-pdf"), pdf, QStringLiteral("--from"),
                                      next, QStringLiteral("--out"), cliOut}}});
    });
    Report("morvane-cli export-pdf, two processes, half each", pages, twoProcesses);

    const QString mutoolOut = outDir("mutool") + QStringLiteral("/out%d.png");
    const Timing mutool = Measure(RUSAGE_CHILDREN, [&] {
        return RunAll({{QStandardPaths::findExecutable(QStringLiteral("mutool")),
                        {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                         QStringLiteral("200"), QStringLiteral("-o"), mutoolOut, pdf}}});
    });
    Report("mutool draw -r 200 -o out%d.png", pages, mutool);
    const QString popplerOut = outDir("pdftoppm") + QStringLiteral("/out");
    const Timing pdftoppm = Measure(RUSAGE_CHILDREN, [&] {
        return RunAll({{QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                        {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), pdf,
                         popplerOut}}});
    });
    Report("pdftoppm -r 200 -png", pages, pdftoppm);

    std::printf(
        "\nhow many times the pages per second of the second (higher: the first is faster)\n");
    Ratio("worker save against one after the other", worker, serial);
    Ratio("worker save against mutool", worker, mutool, "  (aim >= 1)");
    Ratio("export-pdf against mutool", onWorkers, mutool, "  (aim >= 4.5 on heavy A1 sheets)");
    Ratio("worker save against pdftoppm", worker, pdftoppm);
    Ratio("two processes against one", twoProcesses, oneProcess);
    return 0;
}
