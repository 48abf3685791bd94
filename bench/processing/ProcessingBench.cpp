// One whole SwapFrame pass on an A1 drawing page at 200 dpi (6622 x 4677): load, analysis,
// composition on the standard frame and PNG save, next to a plain QImage::load and
// QImage::save of the same page file with Qt's defaults.
//
// Aim: the whole pass at most 0.6 x the plain load and save.
//
// The page is the sample set's S-02, in two files: as the program writes it (8-bit grey, which
// Qt loads and saves as grey, a quarter of the bytes of our 32-bit canvas) and as 24-bit colour,
// the way pages exported from PDF drawing sets usually come. The standard frame is the sample
// set's own (A3 at 150 dpi) or one of the page's size. The machine is shared: the plain and the
// pass runs are interleaved and the best of each is kept.
#include "imaging/ImageFile.h"
#include "imaging/PageBuffer.h"
#include "processing/DrawingFolder.h"
#include "processing/Session.h"
#include "samples/FrameSheet.h"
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

constexpr int kRuns = 7;
const QString kPage = QStringLiteral("S-02 基础平面布置图.png");
const QString kStandardFrame = QStringLiteral("竣工图框.png");

enum class PageFile { Grey, Colour };

// The page and a standard frame in `folder`.
bool WriteFolder(const QString& folder, PageFile pageFile, bool fullSizeFrame) {
    const samples::SampleSet set = samples::DescribeSampleSet();
    for (const samples::SamplePage& page : set.pages) {
        const QString path = QDir(folder).filePath(page.fileName);
        if (page.fileName == kPage) {
            const QImage image = samples::DrawSamplePage(page);
            const bool written = pageFile == PageFile::Grey
                                     ? static_cast<bool>(imaging::SaveImageFile(image, path))
                                     : image.convertToFormat(QImage::Format_RGB888).save(path);
            if (!written) return false;
        } else if (page.fileName == kStandardFrame) {
            QImage image = samples::DrawSamplePage(page);
            if (fullSizeFrame) {
                samples::FrameSheetDesign design;
                design.page = QSize(6622, 4677);
                design.dotsPerInch = 200;
                design.drawing = false;
                imaging::Canvas canvas;
                canvas.SetSize(design.page.width(), design.page.height());
                canvas.Clear();
                samples::CanvasSurface surface(canvas);
                samples::DrawFrameSheet(surface, design);
                image = canvas.Image();
            }
            if (!imaging::SaveImageFile(image, path)) return false;
        }
    }
    return true;
}

void Compare(const char* label, PageFile pageFile, bool fullSizeFrame) {
    QTemporaryDir dir;
    if (!WriteFolder(dir.path(), pageFile, fullSizeFrame)) {
        std::printf("%s: cannot write the pages\n", label);
        return;
    }
    processing::NullSessionView view;
    processing::Session session(dir.path(), view);
    session.OpenFolder();
    session.SetSelectedIndex(static_cast<int>(session.Drawings().indexOf(kStandardFrame)));
    session.DesignateStandardFrame();
    if (!session.Standard().measured) {
        std::printf("%s: the standard frame was not measured\n", label);
        return;
    }
    session.Options().autoSave = true;
    session.Options().applyStandardFrame = true;
    session.SetSelectedIndex(static_cast<int>(session.Drawings().indexOf(kPage)));

    const QString source = QDir(dir.path()).filePath(kPage);
    const QString copy = dir.filePath(QStringLiteral("copy.png"));
    double plain = std::numeric_limits<double>::max(), pass = plain;
    const double first = bench::BestMs(1, [&] { session.ProcessSelectedFile(); });
    for (int i = 0; i < kRuns; ++i) {
        plain = std::min(plain, bench::BestMs(1, [&] {
                             QImage image;
                             image.load(source);
                             image.save(copy);
                         }));
        pass = std::min(pass, bench::BestMs(1, [&] { session.ProcessSelectedFile(); }));
    }
    std::printf("\n%s\n", label);
    bench::Report("  plain QImage::load + QImage::save", plain,
                  QStringLiteral("%1 bytes in").arg(bench::FileSize(source)));
    const QImage written(processing::ResultPath(dir.path(), kPage));
    bench::Report("  whole SwapFrame pass", pass,
                  QStringLiteral("%1 x %2 out, %3 bytes")
                      .arg(written.width())
                      .arg(written.height())
                      .arg(bench::FileSize(processing::ResultPath(dir.path(), kPage))));
    bench::Report("  the same, first pass of the session", first);
    std::printf("  pass: %.2f x the plain load and save (aim <= 0.60)\n", pass / plain);
}

}  // namespace

int main(int argc, char** argv) {
    imaging::KeepFreedPageMemory();  // as the program does
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    std::printf("page %s (6622 x 4677), best of %d interleaved runs\n", qPrintable(kPage), kRuns);
    Compare("grey page file, the sample set's standard frame (A3, 150 dpi)", PageFile::Grey, false);
    Compare("grey page file, a standard frame of the page's size", PageFile::Grey, true);
    Compare("24-bit colour page file, the sample set's standard frame", PageFile::Colour, false);
    Compare("24-bit colour page file, a standard frame of the page's size", PageFile::Colour, true);
    return 0;
}
