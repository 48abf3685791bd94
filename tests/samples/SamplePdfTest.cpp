// The sample PDF: a real, vector, multi-page A3 document that the PDF reader opens.
#include "samples/SampleSet.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The page's text as a reader extracts it. The writer maps glyphs that a CJK font shares between
// a character and a radical back to the radical (页 comes out as ⻚), so only the part of "第k页"
// before that character is compared.
QString PageText(QPdfDocument& document, int page) {
    return document.getAllText(page).text();
}

// The rendered page on white paper (the renderer leaves the paper transparent).
QImage RenderOnWhite(QPdfDocument& document, int page, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, document.render(page, size));
    return image;
}

TEST(SamplePdf, OpensWithEveryPageA3LandscapeShowingItsNumber) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("图纸 样例.pdf"));
    ASSERT_TRUE(samples::WriteSamplePdf(path, 12));

    QPdfDocument document;
    ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 12);
    for (int page : {0, 11}) {
        const QSizeF size = document.pagePointSize(page);  // A3 is 420 x 297 mm
        EXPECT_NEAR(size.width(), 420 / 25.4 * 72, 1.0);
        EXPECT_NEAR(size.height(), 297 / 25.4 * 72, 1.0);
    }
    EXPECT_TRUE(PageText(document, 2).contains(QStringLiteral("第3")));
    EXPECT_TRUE(PageText(document, 11).contains(QStringLiteral("第12")));
    EXPECT_FALSE(PageText(document, 11).contains(QStringLiteral("第3")));

    // Vector drawing: the frame is there at any rendering size, near the page edges.
    for (const QSize size : {QSize(840, 594), QSize(3307, 2339)}) {
        const QImage image = RenderOnWhite(document, 0, size);
        const int y = size.height() / 2;
        int firstDark = -1;
        for (int x = 0; x < size.width() / 4 && firstDark < 0; ++x)
            if (qGray(image.pixel(x, y)) < 128) firstDark = x;
        EXPECT_NEAR(firstDark, 25.0 / 420 * size.width(), 2.0) << size.width();  // binding margin
    }
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SamplePdf, IsTheSameEveryTime) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("1.pdf")),
                  second = dir.filePath(QStringLiteral("2.pdf"));
    ASSERT_TRUE(samples::WriteSamplePdf(first, 3));
    QThread::msleep(1100);  // the writer stamps the time to the second
    ASSERT_TRUE(samples::WriteSamplePdf(second, 3));
    EXPECT_FALSE(Contents(first).isEmpty());
    EXPECT_EQ(Contents(first), Contents(second));
}

TEST(SamplePdf, RefusesNoPagesAndAnUnwritablePlace) {
    QTemporaryDir dir;
    EXPECT_FALSE(samples::WriteSamplePdf(dir.filePath(QStringLiteral("none.pdf")), 0));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
    EXPECT_FALSE(samples::WriteSamplePdf(dir.filePath(QStringLiteral("missing/a.pdf")), 2));
}

}  // namespace
