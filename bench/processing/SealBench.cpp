// The seal pass of an A1 drawing page at 200 dpi (6622 x 4677) next to a page-number pass of the
// same page: load, analysis, the mode's edit and PNG save, both with saving on.
//
// Aim: the seal pass (which also measures the title block and maps the page's ink for the free
// space) at most 1.2 x the page-number pass. Runs are interleaved on the shared machine and the
// best of each is kept.
#include "imaging/ImageFile.h"
#include "imaging/PageBuffer.h"
#include "processing/DrawingFolder.h"
#include "processing/Pass.h"
#include "samples/SampleSet.h"

#include "support/BenchSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kRuns = 5;
const QString kPage = QStringLiteral("S-02 基础平面布置图.png");

}  // namespace

int main(int argc, char** argv) {
    imaging::KeepFreedPageMemory();  // as the program does
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        if (page.fileName != kPage) continue;
        if (!imaging::SaveImageFile(samples::DrawSamplePage(page), dir.filePath(kPage))) {
            std::printf("cannot write %s\n", qPrintable(kPage));
            return 1;
        }
    }
    processing::PassInput input;
    input.folder = dir.path();
    input.file = kPage;
    input.options.autoSave = true;
    processing::PassInput seal = input, numbers = input;
    seal.options.mode = processing::ProcessingMode::Seal;
    numbers.options.mode = processing::ProcessingMode::PageNumbers;
    processing::PassWorkspace workspace;
    processing::PassReport sealReport, numbersReport;
    double sealMs = std::numeric_limits<double>::max(), numbersMs = sealMs;
    for (int i = 0; i < kRuns; ++i) {
        numbersMs = std::min(numbersMs, bench::BestMs(1, [&] {
                                 numbersReport = processing::RunPass(numbers, workspace);
                             }));
        sealMs = std::min(
            sealMs, bench::BestMs(1, [&] { sealReport = processing::RunPass(seal, workspace); }));
    }
    std::printf("page %s (6622 x 4677), best of %d interleaved runs\n", qPrintable(kPage), kRuns);
    bench::Report("  page-number pass", numbersMs,
                  numbersReport.outcome == processing::PassOutcome::Done
                      ? QStringLiteral("done")
                      : numbersReport.reason.Text());
    bench::Report("  seal pass", sealMs,
                  sealReport.seal ? QStringLiteral("seal at %1,%2, analysis %3 ms")
                                        .arg(sealReport.seal->x())
                                        .arg(sealReport.seal->y())
                                        .arg(sealReport.seconds.analysis * 1000, 0, 'f', 0)
                                  : sealReport.reason.Text());
    for (const auto& [name, report] :
         {std::pair{"page-number pass", &numbersReport}, std::pair{"seal pass", &sealReport}}) {
        const processing::PassTimings& s = report->seconds;
        std::printf("  %-18s load %.0f ms, analysis %.0f ms, edit %.0f ms, save %.0f ms\n", name,
                    s.load * 1000, s.analysis * 1000, s.edit * 1000, s.save * 1000);
    }
    std::printf("  seal pass: %.2f x the page-number pass (aim <= 1.20)\n", sealMs / numbersMs);
    return 0;
}
