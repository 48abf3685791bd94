// The analysis of an A1 frame-class page at 200 dpi (6622 x 4677): binarisation, detection and the
// cell grid, next to a plain pass over the same pixels and to decoding the page's PNG file; then
// the robust analysis of the same page, and of pathological pages (all black, noise, a page one
// pixel wide, a page ten pixels high) next to decoding each of them.
//
// Aims: binarisation at most 2 x the plain pass and under 0.1 x the PNG decode; the whole analysis
// of the page (detection with its binarisation, then the grid) under 0.25 x the PNG decode, in
// either mode; the robust analysis of a pathological page at most 2 x its decode.
//
// A pass loads its page with LoadImageFile, which works out the darkness of the pixels while it
// decodes the rows, and the analysis takes that over instead of reading the page again. So the
// robust analysis of a loaded page is measured too, as the time the load takes beyond a plain
// decode plus the analysis after it, next to the decode: that is what a pass pays for it.
#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "analysis/FrameDetection.h"
#include "analysis/PageAnalysis.h"
#include "analysis/PageOrientation.h"
#include "analysis/PageStructure.h"
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "samples/SampleSet.h"

#include "support/BenchSupport.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 6622, kHeight = 4677, kRuns = 5, kMargin = 5;

// The A1 frame sheet of the sample set.
QImage FramePage() {
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        if (page.kind == samples::PageKind::Frame && page.width == kWidth &&
            page.height == kHeight && page.skewDegrees == 0)
            return samples::DrawSamplePage(page);
    }
    return {};
}

// Detection, in robust mode the page's orientation, and on a frame page the cell grid, as the
// pipeline runs them (the page is upright: no turn follows).
void Analyse(analysis::AnalysisMode mode, const imaging::Canvas& canvas,
             analysis::BinaryMatrix& matrix, analysis::CornerPoints& corners,
             analysis::TitleBlock& block) {
    corners.Clear();
    std::optional<analysis::LongLines> lines;
    const analysis::DrawingClass found =
        analysis::DetectPage(mode, canvas, kMargin, matrix, corners, {}, &lines);
    if (mode == analysis::AnalysisMode::Robust && !matrix.Empty()) {
        analysis::FindPageOrientation(
            matrix,
            lines ? *lines : analysis::FindLongLines(matrix, analysis::MinLineLength(matrix)));
    }
    if (found == analysis::DrawingClass::FrameClass)
        block = analysis::MeasureTitleBlock(mode, matrix, corners, nullptr,
                                            lines ? &*lines : nullptr);
}

struct Pathological {
    const char* name;
    QImage page;
};

std::vector<Pathological> PathologicalPages() {
    QImage black(kWidth, kHeight, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage noise(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    QImage tall(1, 20000, QImage::Format_RGB32);
    tall.fill(Qt::white);
    for (int y = 0; y < tall.height(); y += 7)
        tall.setPixel(0, y, 0xFF000000u);
    QImage wide(32000, 10, QImage::Format_RGB32);
    wide.fill(Qt::white);
    for (int x = 0; x < wide.width(); ++x)
        wide.setPixel(x, 4, 0xFF000000u);
    return {
        {"all black, A1", black}, {"noise, A1", noise}, {"1 x 20000", tall}, {"32000 x 10", wide}};
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    imaging::Canvas canvas;
    canvas.SetPicture(FramePage());
    if (canvas.Width() != kWidth || canvas.Height() != kHeight) {
        std::fprintf(stderr, "the sample set has no %d x %d frame sheet\n", kWidth, kHeight);
        return 1;
    }
    std::printf("frame-class page %d x %d, best of %d runs\n\n", kWidth, kHeight, kRuns);

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page.png"));
    imaging::SaveImageFile(canvas.Image(), png);
    QImage decoded;
    const double decode = bench::BestMs(kRuns, [&] { imaging::ReadImageFile(png, decoded); });

    const QImage& raster = canvas.Raster();
    quint64 sum = 0;
    const double plainPass = bench::BestMs(kRuns, [&] {
        quint64 total = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(raster.constScanLine(y));
            for (int x = 0; x < kWidth; ++x)
                total += row[x];
        }
        sum = total;
    });

    analysis::BinaryMatrix matrix;
    analysis::BuildBinaryMatrix(canvas, matrix);  // the first build allocates
    const double binarise =
        bench::BestMs(kRuns, [&] { analysis::BuildBinaryMatrix(canvas, matrix); });

    analysis::CornerPoints corners;
    analysis::DrawingClass found = analysis::DrawingClass::NotClassified;
    const double detect = bench::BestMs(
        kRuns, [&] { found = analysis::FindFrameCornersInMatrix(matrix, kMargin, corners); },
        [&] { corners.Clear(); });

    analysis::CellGrid grid;
    const double cells =
        bench::BestMs(kRuns, [&] { analysis::BuildCellGrid(matrix, corners, grid); });

    const double whole = bench::BestMs(
        kRuns,
        [&] {
            analysis::FindFrameCorners(canvas, kMargin, matrix, corners);
            analysis::BuildCellGrid(matrix, corners, grid);
        },
        [&] { corners.Clear(); });

    // The worst case of the corner searches: a page without any corner, walked to the middle.
    imaging::Canvas blank;
    blank.SetSize(kWidth, kHeight);
    blank.Clear();
    analysis::BinaryMatrix blankMatrix;
    analysis::BuildBinaryMatrix(blank, blankMatrix);
    const double detectBlank = bench::BestMs(
        kRuns, [&] { analysis::FindFrameCornersInMatrix(blankMatrix, kMargin, corners); },
        [&] { corners.Clear(); });

    analysis::CornerPoints robustCorners;
    analysis::TitleBlock exactBlock, robustGrid;
    const double exactMode = bench::BestMs(kRuns, [&] {
        Analyse(analysis::AnalysisMode::Exact, canvas, matrix, corners, exactBlock);
    });
    const double robustMode = bench::BestMs(kRuns, [&] {
        Analyse(analysis::AnalysisMode::Robust, canvas, matrix, robustCorners, robustGrid);
    });

    bench::Report("PNG decode (ReadImageFile)", decode,
                  QStringLiteral("%1 bytes").arg(bench::FileSize(png)));
    bench::Report("plain pass summing the pixels", plainPass, QStringLiteral("sum %1").arg(sum));
    bench::Report("BuildBinaryMatrix", binarise);
    bench::Report("detection on the matrix", detect,
                  QStringLiteral("class %1").arg(static_cast<int>(found)));
    bench::Report("BuildCellGrid", cells,
                  QStringLiteral("%1 x %2 cells").arg(grid.rows).arg(grid.columns));
    bench::Report("whole analysis (FindFrameCorners + BuildCellGrid)", whole);
    bench::Report("detection on a blank page (no corners)", detectBlank);

    std::printf(
        "\nbinarisation: %.2f x the plain pass (aim <= 2), %.3f x the PNG decode (aim < 0.1)\n",
        binarise / plainPass, binarise / decode);
    std::printf("whole analysis: %.3f x the PNG decode (aim < 0.25)\n", whole / decode);

    std::printf("\nDetectPage and MeasureTitleBlock in either mode\n");
    bench::Report("exact mode", exactMode,
                  QStringLiteral("%1 x %2 cells").arg(grid.rows).arg(grid.columns));
    bench::Report("robust mode", robustMode,
                  QStringLiteral("%1 x %2 cells").arg(robustGrid.Rows()).arg(robustGrid.Columns()));
    std::printf("robust analysis: %.3f x the PNG decode (aim <= 0.25), %.2f x the exact mode\n",
                robustMode / decode, robustMode / exactMode);

    // As a pass has it: the page loaded from its PNG, with its darkness, then analysed.
    imaging::Canvas loaded;
    const double load = bench::BestMs(kRuns, [&] { imaging::LoadImageFile(loaded, png); });
    analysis::CornerPoints loadedCorners;
    analysis::TitleBlock loadedGrid;
    const double afterLoad = bench::BestMs(
        kRuns,
        [&] { Analyse(analysis::AnalysisMode::Robust, loaded, matrix, loadedCorners, loadedGrid); },
        [&] { imaging::LoadImageFile(loaded, png); });
    const bool sameGrid = loadedGrid == robustGrid;
    std::printf("\nthe page as a pass loads it (LoadImageFile with the darkness of its pixels)\n");
    bench::Report("load: PNG decode with the darkness", load,
                  QStringLiteral("%1 ms more than the plain decode").arg(load - decode, 0, 'f', 1));
    bench::Report("robust mode after the load", afterLoad,
                  QStringLiteral("%1 x %2 cells%3")
                      .arg(loadedGrid.Rows())
                      .arg(loadedGrid.Columns())
                      .arg(sameGrid ? QString() : QStringLiteral(", NOT the same grid")));
    std::printf(
        "robust analysis of a loaded page (load beyond the decode, plus the analysis): %.3f x the "
        "PNG decode (aim <= 0.25)\n",
        (std::max(0.0, load - decode) + afterLoad) / decode);

    std::printf("\nrobust analysis of pathological pages, next to their PNG decode (aim <= 2)\n");
    for (const Pathological& p : PathologicalPages()) {
        const QString file = dir.filePath(QStringLiteral("pathological.png"));
        imaging::SaveImageFile(p.page, file);
        QImage read;
        const double pageDecode = bench::BestMs(3, [&] { imaging::ReadImageFile(file, read); });
        imaging::Canvas page;
        page.SetPicture(p.page);
        analysis::BinaryMatrix m;
        analysis::CornerPoints c;
        analysis::TitleBlock g;
        analysis::DrawingClass found = analysis::DrawingClass::NotClassified;
        const double analyse = bench::BestMs(3, [&] {
            c.Clear();
            found = analysis::DetectPage(analysis::AnalysisMode::Robust, page, kMargin, m, c);
            if (found == analysis::DrawingClass::FrameClass)
                g = analysis::MeasureTitleBlock(analysis::AnalysisMode::Robust, m, c);
        });
        std::printf("%-16s decode %8.1f ms  robust analysis %8.1f ms  %.2f x  class %d\n", p.name,
                    pageDecode, analyse, analyse / pageDecode, static_cast<int>(found));
    }
    return 0;
}
