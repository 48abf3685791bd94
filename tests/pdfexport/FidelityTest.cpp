// A page rendered for export against poppler's pdftoppm rendering the same page at the same pixel
// size: the two renderers must agree closely on the sample set's drawing sheets.
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PdfDocument.h"
#include "samples/SampleSet.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(PdfFidelity, PageAtZoom100MatchesPdftoppm) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
    ASSERT_TRUE(samples::WriteSamplePdf(pdf, 3));
    pdfexport::PdfDocument document;
    ASSERT_EQ(document.Open(pdf), 3);
    for (const int page : {1, 3}) {
        const QImage ours = document.RenderPage(page, 100);
        ASSERT_FALSE(ours.isNull());
        const QString prefix = dir.filePath(QStringLiteral("ref%1").arg(page));
        QProcess process;
        process.start(pdftoppm, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                 QString::number(page), QStringLiteral("-scale-to-x"),
                                 QString::number(ours.width()), QStringLiteral("-scale-to-y"),
                                 QString::number(ours.height()), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), pdf, prefix});
        ASSERT_TRUE(process.waitForFinished(120'000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QImage reference(prefix + QStringLiteral(".png"));
        ASSERT_EQ(reference.size(), ours.size());
        const double difference = testsupport::MeanAbsoluteDifference(ours, reference);
        std::printf("page %d, %d x %d pixels: mean absolute difference %.3f of 255 per pixel\n",
                    page, ours.width(), ours.height(), difference);
        RecordProperty(QStringLiteral("meanAbsoluteDifferencePage%1").arg(page).toStdString(),
                       QString::number(difference, 'f', 3).toStdString());
        // Anti-aliasing differs by about 1; another sheet of the set differs by about 4.5, the
        // page moved by 3 pixels by about 8, a blank page by about 7.
        EXPECT_LT(difference, 2.0) << page;
    }
}

}  // namespace
