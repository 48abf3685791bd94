// Image files that end early, declare more than they hold or come in a format pages do not: each is
// refused, or reads to the same page whatever buffer it is read into. Cases come from fuzzing the
// loader (scripts/fuzz).
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void PutLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A BMP file with the 40-byte header: file header, info header, palette, then `pixels` as given.
QByteArray BmpFile(int width, int height, int bits, int compression, const QList<QRgb>& palette,
                   const QByteArray& pixels) {
    const quint32 offset = 14 + 40 + 4 * static_cast<quint32>(palette.size());
    QByteArray file("BM");
    PutLittleEndian(file, offset + static_cast<quint32>(pixels.size()), 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, offset, 4);
    PutLittleEndian(file, 40, 4);
    PutLittleEndian(file, static_cast<quint32>(width), 4);
    PutLittleEndian(file, static_cast<quint32>(height), 4);
    PutLittleEndian(file, 1, 2);
    PutLittleEndian(file, static_cast<quint32>(bits), 2);
    PutLittleEndian(file, static_cast<quint32>(compression), 4);
    PutLittleEndian(file, static_cast<quint32>(pixels.size()), 4);
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, static_cast<quint32>(palette.size()), 4);
    PutLittleEndian(file, 0, 4);
    for (const QRgb colour : palette)
        PutLittleEndian(file, colour & 0xFFFFFFu, 4);
    return file + pixels;
}

constexpr int kRle8 = 1;
const QList<QRgb> kWhiteBlack = {qRgb(255, 255, 255), qRgb(0, 0, 0)};

// 4 x 2 pixels, one byte each, rows padded to 4 bytes: the bottom row first.
QByteArray EightBitRows() {
    return QByteArray("\x01\x00\x01\x00\x00\x01\x00\x01", 8);
}

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = testsupport::WriteFile(dir.path(), QString::fromLatin1(name), bytes);
    EXPECT_FALSE(path.isEmpty()) << name;
    return path;
}

// Reads the file onto a fresh canvas and onto one that holds a black page of the same size.
struct TwoReads {
    bool fresh = false;
    bool used = false;
    QImage freshPage;
    QImage usedPage;
};
TwoReads ReadTwice(const QString& path, const QSize& size) {
    TwoReads reads;
    imaging::Canvas fresh;
    reads.fresh = static_cast<bool>(imaging::LoadImageFile(fresh, path));
    reads.freshPage = fresh.Image();
    imaging::Canvas used;
    used.SetSize(size.width(), size.height());
    used.MutableRaster().fill(0xFF000000u);
    reads.used = static_cast<bool>(imaging::LoadImageFile(used, path));
    reads.usedPage = used.Image();
    return reads;
}

TEST(MalformedImageFile, BmpFilesThatEndBeforeTheirPixelsAreRefused) {
    QTemporaryDir dir;
    QImage drawing(40, 30, QImage::Format_RGB32);
    drawing.fill(Qt::white);
    drawing.setPixel(3, 4, qRgb(0, 0, 0));
    const QString whole = dir.filePath(QStringLiteral("whole.bmp"));
    ASSERT_TRUE(imaging::SaveImageFile(drawing, whole));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"24-bit rows, the last byte missing", written.chopped(1)},
        {"24-bit rows, half of them missing", written.left(written.size() / 2)},
        {"8-bit rows, the top row missing",
         BmpFile(4, 2, 8, 0, kWhiteBlack, EightBitRows().left(4))},
        {"run-length rows ending in the middle of a run",
         BmpFile(4, 2, 8, kRle8, kWhiteBlack, QByteArray("\x04", 1))},
        // A header read as the old layout: 19778 x 12 pixels of 24 bits, and no pixel data.
        {"27 bytes that declare a page",
         QByteArray("BM6\x0c\x00\x00\x00RIFF\x00\x00\xff\x00\xff\x00"
                    "BBM\x0c\x00\x01\x00\x18\x00\x00",
                    27)},
    };
    for (const Case& c : cases) {
        const TwoReads reads = ReadTwice(Write(dir, "cut.bmp", c.bytes), QSize(4, 2));
        EXPECT_FALSE(reads.fresh) << c.name;
        EXPECT_FALSE(reads.used) << c.name;
        EXPECT_TRUE(reads.freshPage.isNull()) << c.name;
    }

    const TwoReads sound = ReadTwice(whole, drawing.size());
    ASSERT_TRUE(sound.fresh);
    EXPECT_EQ(testsupport::DifferingPixels(sound.freshPage, drawing), 0);
}

TEST(MalformedImageFile, PixelsARunLengthBmpSkipsTakeTheFirstColour) {
    // Bottom row: two pixels of colour 1, end of line; top row: end of bitmap at once.
    const QByteArray runs("\x02\x01\x00\x00\x00\x01", 6);
    QTemporaryDir dir;
    const QString path = Write(dir, "runs.bmp", BmpFile(4, 2, 8, kRle8, kWhiteBlack, runs));
    const TwoReads reads = ReadTwice(path, QSize(4, 2));
    ASSERT_TRUE(reads.fresh);
    ASSERT_TRUE(reads.used);
    EXPECT_EQ(testsupport::DifferingPixels(reads.freshPage, reads.usedPage), 0);
    const QRgb black = 0xFF000000u, white = 0xFFFFFFFFu;
    const QRgb expected[2][4] = {{white, white, white, white}, {black, black, white, white}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(reads.freshPage.pixel(x, y), expected[y][x]) << x << "," << y;
    }
}

TEST(MalformedImageFile, FilesInOtherFormatsAreRefused) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const auto encoded = [&picture](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
        EXPECT_TRUE(picture.save(&buffer, format)) << format;
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a sound XPM picture", encoded("xpm")},
        {"a sound icon set", encoded("icns")},
        // An icon set whose table of contents gives an entry the length 0, which the icon reader
        // took for a request of 8 GB.
        {"48 bytes of icon set",
         QByteArray::fromHex("69636e7300000030544f4320000000106963703600000000"
                             "b86370360000001889504e470d0a1a0a0000000d49484452")},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        imaging::Canvas canvas;
        EXPECT_FALSE(imaging::LoadImageFile(canvas, Write(dir, "page.png", c.bytes))) << c.name;
        EXPECT_EQ(canvas.Width(), 0) << c.name;
    }
}

}  // namespace
