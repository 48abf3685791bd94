// Reading a page's title and number next to decoding its PNG file and analysing it, for every
// page of the sample set as drawn and as the swap batch writes it (made by morvane-cli in a
// temporary folder).
//
// Aim: reading both regions of a page in under 0.5 x that page's PNG decode.
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "processing/DrawingFolder.h"
#include "processing/PageAnalysis.h"
#include "processing/ProcessingOptions.h"
#include "processing/StandardFrame.h"
#include "reading/PageReading.h"

#include "support/BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRuns = 5;

// Sums of each page's best times in milliseconds, divided by pages only when printed. reading is
// the sum of title and number, so the three must be added to together.
struct Totals {
    double decode = 0, analysis = 0, reading = 0, title = 0, number = 0;
    int pages = 0;
};

// True only if the program started, ended by itself within ten minutes and returned 0. The exit
// status is tested first because an exit code means nothing after a crash.
bool RunCli(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(MORVANE_CLI_PATH), args);
    return process.waitForFinished(600'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

void BenchFolder(reading::TextReader& reader, const QString& folder,
                 const reading::RegionEntries& entries, const char* heading, Totals& totals) {
    std::printf("\n%s\n%-20s %11s %9s %9s %23s %5s  %s\n", heading, "page", "pixels", "decode",
                "analysis", "reading (title + number)", "ratio", "read");
    for (const QString& name : processing::ListDrawings(folder)) {
        if (processing::IsStandardFrameName(name)) continue;
        const QString path = QDir(folder).filePath(name);
        QImage decoded;
        // The picture left by the last run is the one analysed below, so decoding has to be timed
        // first.
        const double decode = bench::BestMs(kRuns, [&] { imaging::ReadImageFile(path, decoded); });
        // A fresh workspace for each page, but shared by its five analysis runs: the first may
        // have to allocate, and keeping the best time hides that cost.
        processing::PassWorkspace workspace;
        const imaging::Canvas& canvas = workspace.page;
        reading::TextRegions regions;
        // Times the analysis and the search for the two regions as one figure. The layout lives
        // only inside the lambda, so the regions are carried out for the reads below, which use
        // the raster the last run left in the workspace.
        const double analysis = bench::BestMs(kRuns, [&] {
            const processing::PageAnalysis page =
                processing::AnalysePageImage(decoded, false, {}, workspace);
            regions = reading::LocateTextRegions(workspace.matrix, page.layout, entries);
        });
        reading::Reading title, number;
        const double titleMs = bench::BestMs(kRuns, [&] {
            title = reader.Read(canvas.Raster(), regions.title, reading::TextKind::Title);
        });
        const double numberMs = bench::BestMs(kRuns, [&] {
            number = reader.Read(canvas.Raster(), regions.number, reading::TextKind::Number);
        });
        // Adds two bests that may come from different runs. 12 ms for the title and 8 ms for the
        // number against a decode of 50 ms give a ratio of 0.40.
        const double read = titleMs + numberMs;
        std::printf("%-20s %5d x %4d %6.1f ms %6.1f ms %6.1f ms (%4.1f + %4.1f) %5.2f  %s %s\n",
                    qPrintable(name.left(8)), canvas.Width(), canvas.Height(), decode, analysis,
                    read, titleMs, numberMs, read / decode, qPrintable(number.text),
                    qPrintable(title.text));
        totals.title += titleMs;
        totals.number += numberMs;
        totals.decode += decode;
        totals.analysis += analysis;
        totals.reading += read;
        ++totals.pages;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Set before the application object is made, because Qt chooses its platform then; a value
    // from the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    QTemporaryDir dir;
    // The order matters: the second command works on the pages the first one makes, and || skips
    // it if the first fails.
    if (!RunCli({QStringLiteral("make-samples"), dir.path()}) ||
        !RunCli({QStringLiteral("process"), dir.path(), QStringLiteral("--standard-frame"),
                 QStringLiteral("竣工图框.png"), QStringLiteral("--set=autoSave=on"),
                 QStringLiteral("--set=applyStandardFrame=on")})) {
        std::fprintf(stderr, "morvane-cli could not make and process the sample set\n");
        return 1;
    }

    QElapsedTimer load;
    load.start();
    reading::TextReader reader;
    if (!reader.Ready()) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.Error()));
        return 1;
    }
    // The clock is read after Ready(), so the figure covers both constructing the reader and that
    // check.
    std::printf("reader loaded in %.0f ms (once per worker); best of %d runs per page\n",
                load.nsecsElapsed() / 1e6, kRuns);

    const processing::ProcessingOptions options;
    Totals sources, results;
    // The sources are read straight as they lie; two of them lean by about a degree.
    BenchFolder(reader, dir.path(),
                {options.drawingFrameRegions.title, options.drawingFrameRegions.number},
                "pages as drawn (drawing's own cells)", sources);
    // These pages carry the standard frame, so they're read with that frame's region entries and
    // not with those of the drawing's own.
    BenchFolder(reader, processing::OutputFolderOf(dir.path()),
                {options.standardFrameRegions.title, options.standardFrameRegions.number},
                "pages as written (standard frame's cells)", results);

    std::printf("\n");
    for (const auto& [name, t] :
         {std::pair{"as drawn", sources}, std::pair{"as written", results}}) {
        // The last figure divides the sums, so slow pages weigh more than in an average of the
        // rows. Decodes of 100 and 20 ms with readings of 30 and 10 ms give 0.33, where the mean
        // of the two ratios is 0.40.
        std::printf(
            "%-11s %2d pages: decode %5.1f ms, analysis %5.1f ms, reading %5.1f ms (title %4.1f, "
            "number %4.1f) per page; reading %.2f x the decode (aim < 0.50)\n",
            name, t.pages, t.decode / t.pages, t.analysis / t.pages, t.reading / t.pages,
            t.title / t.pages, t.number / t.pages, t.reading / t.decode);
    }
    return 0;
}
