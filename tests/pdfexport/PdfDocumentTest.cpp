// The PDF adapter on fixtures drawn in code: opening, page sizes, opaque rendering, saving.
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PageSaver.h"
#include "pdfexport/PdfDocument.h"

#include "TestPdf.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pdfexport;

// GoogleTest builds a new fixture object for each test, so each gets its own temporary folder and
// freshly written three-page A4 file, and may add files there freely. A failed assertion in SetUp
// keeps the test body from running.
class PdfDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        pdf_ = dir_.filePath(QStringLiteral("三页.pdf"));
        ASSERT_TRUE(pdftest::WriteTestPdf(pdf_, 3, pdftest::A4Points()));
    }
    QTemporaryDir dir_;
    QString pdf_;
};

TEST_F(PdfDocumentTest, OpensCountsAndMeasuresPages) {
    PdfDocument document;
    EXPECT_EQ(document.PageCount(), 0);
    EXPECT_EQ(document.Open(pdf_), 3);
    EXPECT_EQ(document.PageCount(), 3);
    // The fixture's pages are 595.276 x 841.89 points. Comparing whole points, 595 x 842, keeps
    // small fractions lost in the file from mattering.
    EXPECT_EQ(WholePoints(document.PagePointSize(1)), QSize(595, 842));
    EXPECT_EQ(WholePoints(document.PagePointSize(3)), QSize(595, 842));
    // Pages are numbered from 1, so 0 and 4 are the nearest numbers outside a three-page document.
    EXPECT_TRUE(document.PagePointSize(0).isEmpty());
    EXPECT_TRUE(document.PagePointSize(4).isEmpty());
    document.Close();
    EXPECT_EQ(document.PageCount(), 0);
}

TEST_F(PdfDocumentTest, WhatCannotBeOpenedGivesNoPages) {
    const QString notPdf = dir_.filePath(QStringLiteral("fake.pdf"));
    QFile file(notPdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\nthis is not a document\n");
    file.close();
    QFile whole(pdf_);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString truncated = dir_.filePath(QStringLiteral("truncated.pdf"));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first third keeps a valid header but loses the file's end, where a PDF's cross-reference
    // data is found.
    cut.write(bytes.left(bytes.size() / 3));
    cut.close();

    PdfDocument document;
    // A good document is opened first, so the first failing path has something to close; the later
    // paths start from a document already closed.
    ASSERT_EQ(document.Open(pdf_), 3);
    for (const QString& path :
         {notPdf, truncated, dir_.filePath(QStringLiteral("missing.pdf")), dir_.path()}) {
        EXPECT_LE(document.Open(path), 0) << path.toStdString();
        EXPECT_EQ(document.PageCount(), 0);  // the earlier document is closed
        EXPECT_TRUE(document.RenderPage(1, 100).isNull());
    }
}

TEST_F(PdfDocumentTest, RendersOpaqueWhitePaperAtTheCanvasSize) {
    PdfDocument document;
    ASSERT_EQ(document.Open(pdf_), 3);
    for (const int zoom : {25, 100, 150}) {
        const QImage page = document.RenderPage(2, zoom);
        ASSERT_FALSE(page.isNull()) << zoom;
        EXPECT_EQ(page.size(), PageCanvasSize(document.PagePointSize(2), zoom));
        EXPECT_EQ(page.format(), QImage::Format_RGB32);
        // The fixture is drawn in points, so k turns its places into pixels. At zoom 25, k is
        // 0.6945 and the frame, 20 points in, lies near pixel 13, which leaves the probes 2 pixels
        // from the corners on bare paper.
        const double k = PixelsPerPoint(zoom);
        // outside the frame: white paper, not a transparent (black once alpha is dropped) void
        EXPECT_EQ(page.pixel(2, 2), 0xFFFFFFFFu) << zoom;
        EXPECT_EQ(page.pixel(page.width() - 3, page.height() - 3), 0xFFFFFFFFu) << zoom;
        // the grey square and the frame line come through
        EXPECT_EQ(qGray(page.pixel(int(110 * k), int(110 * k))), 128) << zoom;
        // The frame line is 2 points wide, about 1.4 pixels at zoom 25, so its edge pixels may mix
        // with white. Hence a limit here, while the middle of the square must be exactly 128.
        EXPECT_LT(qGray(page.pixel(int(20 * k), int(300 * k))), 100) << zoom;
    }
    EXPECT_TRUE(document.RenderPage(0, 100).isNull());
    EXPECT_TRUE(document.RenderPage(4, 100).isNull());
    EXPECT_TRUE(document.RenderPage(1, 0).isNull());
}

TEST_F(PdfDocumentTest, SaverWritesPagesInOrderAndReportsFailures) {
    PdfDocument document;
    ASSERT_EQ(document.Open(pdf_), 3);
    const QString good1 = dir_.filePath(QStringLiteral("p1.png"));
    const QString good2 = dir_.filePath(QStringLiteral("p2.jpg"));
    const QString bad = dir_.filePath(QStringLiteral("no-folder/p3.png"));
    PageSaver saver;
    // Results come one page late: each Submit hands back the outcome of the page before it, so the
    // first has none to give. Finish hands back the last, and a second Finish finds nothing left.
    EXPECT_FALSE(saver.Submit(document.RenderPage(1, 50), good1).has_value());
    const std::optional<SavedPage> first = saver.Submit(document.RenderPage(2, 50), good2);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->path, good1);
    EXPECT_TRUE(first->written);
    // The failure of this page cannot show yet; what comes back here is the outcome of p2.jpg.
    const std::optional<SavedPage> second = saver.Submit(document.RenderPage(3, 50), bad);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->written);
    const std::optional<SavedPage> third = saver.Finish();
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(third->path, bad);
    EXPECT_FALSE(third->written);
    EXPECT_FALSE(saver.Finish().has_value());
    EXPECT_EQ(QImage(good1).size(), PageCanvasSize(document.PagePointSize(1), 50));
    EXPECT_FALSE(QImage(good2).isNull());
    EXPECT_FALSE(QFileInfo::exists(bad));
}

// A part rendered alone is that part of the whole page: at the page's scale and place, also
// far from the top-left corner, where a scale off by a pixel in the part's width would show.
TEST_F(PdfDocumentTest, AnAreaIsThatPartOfTheWholePage) {
    PdfDocument document;
    ASSERT_EQ(document.Open(pdf_), 3);
    const QImage whole = document.RenderPage(2, 100);
    ASSERT_FALSE(whole.isNull());
    // At zoom 100 the page is 1653 x 2339 pixels. The second and third areas end exactly at its
    // bottom-right corner (1200 + 453 = 1653, 2000 + 339 = 2339), and the fourth touches the right
    // edge.
    const QRect areas[] = {QRect(0, 0, 300, 200), QRect(1200, 2000, 453, 339),
                           QRect(40, 2250, 1613, 89), QRect(1500, 10, 153, 1500)};
    for (const QRect& area : areas) {
        const QImage part = document.RenderArea(2, 100, area);
        ASSERT_EQ(part.size(), area.size());
        EXPECT_EQ(part.format(), QImage::Format_RGB32);
        EXPECT_LT(testsupport::MeanAbsoluteDifference(part, whole.copy(area)), 0.5)
            << area.x() << "," << area.y();
    }
    // This area lies wholly outside the 1653 x 2339 canvas.
    EXPECT_TRUE(document.RenderArea(2, 100, QRect(5000, 5000, 10, 10)).isNull());
    EXPECT_TRUE(document.RenderArea(4, 100, QRect(0, 0, 10, 10)).isNull());
}

}  // namespace
