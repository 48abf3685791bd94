// The vector route against the image route it replaces: pages exported at the zoom the vector
// route analyses at (zoom 75 by default), taken
// through the swap pass onto the standard frame image, next to the as-built PDF rendered at the
// frame's 150 dpi. The same things must stand in the same places: every inked pixel of either
// has ink of the other within a few pixels (the image route thickens what it reduces and both
// smooth differently, so a pixel-exact match is not to be had).
#include "VectorFixtures.h"

#include "imaging/ImageFile.h"
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PdfDocument.h"
#include "processing/DrawingFolder.h"
#include "processing/Pass.h"
#include "vector/AsBuiltJob.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testkit::SheetPaper;
using testkit::SheetText;
using testkit::VectorSheet;

constexpr int kRadius = 3;             // pixels at 150 dpi: half a millimetre
constexpr double kMinMatched = 0.99;  // of either side's ink (a shift of 6 pixels gives 0.87)
constexpr int kInk = 200;              // grey levels below this are ink

std::vector<bool> InkOf(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<bool> ink(static_cast<size_t>(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ink[static_cast<size_t>(y) * grey.width() + x] = row[x] < kInk;
    }
    return ink;
}

// The share of `a`'s ink that has ink of `b` within kRadius, over the area both cover.
double Matched(const QImage& a, const QImage& b) {
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const std::vector<bool> inkA = InkOf(a), inkB = InkOf(b);
    long long total = 0, matched = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!inkA[static_cast<size_t>(y) * a.width() + x]) continue;
            ++total;
            bool found = false;
            for (int dy = -kRadius; dy <= kRadius && !found; ++dy) {
                for (int dx = -kRadius; dx <= kRadius && !found; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    found = inkB[static_cast<size_t>(yy) * b.width() + xx];
                }
            }
            matched += found ? 1 : 0;
        }
    }
    return total == 0 ? 1.0 : double(matched) / double(total);
}

TEST(ImageRoute, AsBuiltPagesShowWhatTheImageRouteShowsWhereItShows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<VectorSheet> sheets;
    for (int k = 1; k <= 4; ++k) {
        VectorSheet sheet = testkit::MixedVectorSheets(k).back();
        sheet.paper = k == 2 ? SheetPaper::A1 : SheetPaper::A3;
        sheet.text = k == 3 ? SheetText::Outlined : SheetText::Real;
        sheets.push_back(sheet);
    }
    sheets[3].leanDegrees = -0.6;
    // Plotted sideways: both routes set it upright by a quarter turn before anything else.
    sheets[1].plottedSideways = true;
    const QString pdf = dir.filePath(QStringLiteral("set.pdf"));
    ASSERT_TRUE(testkit::WriteVectorSet(pdf, sheets));
    const QString frame = vectortest::WriteStandardFramePng(dir.path());
    const QString frameName = QFileInfo(frame).fileName();

    // The image route: export, the standard frame measured by a swap pass over it, the batch.
    pdfexport::PdfDocument document;
    ASSERT_EQ(document.Open(pdf), 4);
    processing::PassWorkspace workspace;
    processing::PassInput input;
    input.folder = dir.path();
    input.options.autoSave = true;
    input.options.applyStandardFrame = true;
    input.standard.frame.fileName = frameName;
    input.file = frameName;
    const processing::PassReport measured = processing::RunPass(input, workspace);
    ASSERT_EQ(measured.outcome, processing::PassOutcome::Measured);
    input.standard.frame.regions = measured.layout.regions;
    input.standard.frame.measured = true;
    ASSERT_TRUE(processing::EnsureOutputFolder(dir.path()));
    std::vector<QImage> imageRoute;
    for (int page = 1; page <= 4; ++page) {
        input.file = QStringLiteral("set_页面_%1.png").arg(page, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(imaging::SaveImageFile(document.RenderPage(page, vector::kDefaultAnalysisZoom),
                                           QDir(dir.path()).filePath(input.file)));
        const processing::PassReport report = processing::RunPass(input, workspace);
        ASSERT_EQ(report.outcome, processing::PassOutcome::Done) << report.reason.Text().toStdString();
        QImage composed;
        ASSERT_TRUE(imaging::ReadImageFile(report.output, composed));
        imageRoute.push_back(composed);
    }

    // The vector route, rendered at the frame's resolution.
    vector::AsBuiltRequest request;
    request.pdfPath = pdf;
    request.output = dir.filePath(QStringLiteral("asbuilt.pdf"));
    request.options.applyStandardFrame = true;
    request.standardFrame = frame;
    vector::AsBuiltObserver quiet;
    const vector::AsBuiltResult result = vector::RunAsBuilt(request, quiet);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    pdfexport::PdfDocument rebuilt;
    ASSERT_EQ(rebuilt.Open(result.output), 4);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const QImage vector = rebuilt.RenderPage(page, 75);  // 150 dpi
        const QImage& image = imageRoute[static_cast<size_t>(page - 1)];
        ASSERT_LE(std::abs(vector.width() - image.width()), 2);
        ASSERT_LE(std::abs(vector.height() - image.height()), 2);
        EXPECT_GE(Matched(image, vector), kMinMatched);
        EXPECT_GE(Matched(vector, image), kMinMatched);
    }
}

}  // namespace
