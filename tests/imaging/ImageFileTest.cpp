// Reading and writing image files: the encoder table, round trips, transparency, bad files.
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/PageBuffer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

namespace {

using imaging::ImageFormat;

// A drawing-like picture: white paper, black rules, a few coloured marks, some grey.
QImage LineDrawing(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    // QPainter does not smooth edges unless told to, so the picture holds just a handful of flat
    // colours. The palette PNG and the exact GIF round trip below depend on that.
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    // The right edge falls at 10 + w - 21 = w - 11, which leaves the same margin of 10 pixels as
    // on the left. The same goes for the height.
    painter.drawRect(10, 10, w - 21, h - 21);
    painter.drawLine(10, h / 2, w - 11, h / 2);
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.drawLine(20, 20, w - 30, h - 30);
    painter.fillRect(30, 30, 20, 10, QColor(128, 128, 128));
    // In the smallest pictures made here, 60 x 40, this block starts at the right border and is
    // clipped away entirely.
    painter.fillRect(60, 30, 20, 10, QColor(0, 90, 200));
    return image;
}

TEST(ImageFile, EncoderTableGoesByTheLastFourCharacters) {
    struct Case {
        const char* path;
        ImageFormat format;
    };
    // The dot counts as one of the four characters: "a.png" ends in ".png" and is known, "a.jpeg"
    // ends in "jpeg" and is known, but "a.tiff" ends in "tiff" and "png" alone is too short.
    const Case cases[] = {
        {"a.png", ImageFormat::Png},   {"a.PNG", ImageFormat::Png},   {"a.Png", ImageFormat::Png},
        {"a.jpg", ImageFormat::Jpeg},  {"a.jpeg", ImageFormat::Jpeg}, {"a.JPEG", ImageFormat::Jpeg},
        {"a.gif", ImageFormat::Gif},   {"a.tif", ImageFormat::Tiff},  {"a.bmp", ImageFormat::Bmp},
        {"a.tiff", ImageFormat::None}, {"a.jpe", ImageFormat::None},  {"png", ImageFormat::None},
        {"", ImageFormat::None},       {".pn", ImageFormat::None},    {"a.png ", ImageFormat::None},
        {"xjpeg", ImageFormat::Jpeg},  // only the last four characters count
    };
    for (const Case& c : cases)
        EXPECT_EQ(imaging::FormatForPath(QString::fromLatin1(c.path)), c.format) << c.path;
}

TEST(ImageFile, EveryWrittenFormatReadsBack) {
    QTemporaryDir dir;
    const QImage drawing = LineDrawing(600, 400);
    struct Case {
        const char* name;
        const char* qtFormat;
        bool lossless;
    };
    const Case cases[] = {{"a.png", "png", true},   {"b.BMP", "bmp", true},
                          {"c.tif", "tiff", true},  {"d.gif", "gif", true},
                          {"e.jpg", "jpeg", false}, {"f.Jpeg", "jpeg", false}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(imaging::SaveImageFile(drawing, path)) << c.name;
        QImageReader reader(path);
        // Qt names the format it finds, independently of the project's own loader, so a file
        // written by the wrong encoder is noticed.
        EXPECT_EQ(reader.format(), QByteArray(c.qtFormat)) << c.name;
        imaging::Canvas canvas;
        ASSERT_TRUE(imaging::LoadImageFile(canvas, path)) << c.name;
        ASSERT_EQ(canvas.Raster().size(), QSize(600, 400)) << c.name;
        if (c.lossless) {
            EXPECT_EQ(testsupport::DifferingPixels(canvas.Raster(), drawing), 0) << c.name;
        } else {
            // JPEG changes pixels near sharp edges. Fewer than 60,000 of the 240,000 may differ,
            // which the large white areas of this drawing allow.
            EXPECT_LT(testsupport::DifferingPixels(canvas.Raster(), drawing), 600 * 400 / 4);
        }
    }
}

TEST(ImageFile, PngTakesTheNarrowestExactColourType) {
    // The copies share pixels until the first write, when QImage gives each its own; the loops
    // below then set each pixel of grey and many.
    QImage grey(300, 200, QImage::Format_RGB32), few = LineDrawing(300, 200), many = grey;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // x + y reaches 498, so the level wraps and the 256 greys are all used. In many, each
            // level also meets several values of x % 7 and y % 5, giving far more colours than the
            // 256 a palette can hold.
            const int level = (x + y) % 256;
            grey.setPixel(x, y, qRgb(level, level, level));
            many.setPixel(x, y, qRgb(level, x % 7, y % 5));
        }
    }
    struct Case {
        const char* name;
        QImage image;
        QImage::Format readAs;
    };
    const Case cases[] = {{"grey.png", grey, QImage::Format_Grayscale8},
                          {"few.png", few, QImage::Format_Indexed8},
                          {"many.png", many, QImage::Format_RGB32}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(imaging::SaveImageFile(c.image, path)) << c.name;
        // Qt's in-memory format reveals the colour type in the file: 8-bit grey loads as
        // Grayscale8, a palette as Indexed8, and plain RGB as RGB32.
        const QImage byQt(path);
        EXPECT_EQ(byQt.format(), c.readAs) << c.name;
        EXPECT_EQ(testsupport::DifferingPixels(byQt, c.image), 0) << c.name;
        // The project's own reader has to agree with Qt's, so an error shared by its writer and
        // reader does not pass unnoticed.
        QImage ours;
        ASSERT_TRUE(imaging::ReadImageFile(path, ours));
        EXPECT_EQ(testsupport::DifferingPixels(ours, c.image), 0) << c.name;
    }
}

TEST(ImageFile, LargePngsAreCompressedInPartsThatJoinUp) {
    // Big enough for several parts: the rows where parts meet must decode like any other.
    QImage grey(4200, 2100, QImage::Format_RGB32), few(grey.size(), grey.format()), many = few;
    for (int y = 0; y < grey.height(); ++y) {
        // Writing rows through QRgb pointers avoids a setPixel call for each of almost nine
        // million pixels. It is valid because RGB32 stores one QRgb per pixel, and scanLine first
        // separates images that still share their data.
        auto* g = reinterpret_cast<QRgb*>(grey.scanLine(y));
        auto* f = reinterpret_cast<QRgb*>(few.scanLine(y));
        auto* m = reinterpret_cast<QRgb*>(many.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int level = (x * 3 + y * 7) % 256;
            g[x] = qRgb(level, level, level);
            // White first in every row, then colours: white must still get its own index.
            f[x] = x < 2000 ? qRgb(255, 255, 255) : (y % 3 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
            m[x] = qRgb(level, (x + y) % 251, y % 256);
        }
    }
    QTemporaryDir dir;
    for (const QImage& image : {grey, few, many}) {
        // The three images use one path in turn, so from the second on the save also replaces an
        // earlier large file.
        const QString path = dir.filePath(QStringLiteral("large.png"));
        ASSERT_TRUE(imaging::SaveImageFile(image, path));
        const QImage byQt(path);
        ASSERT_EQ(byQt.size(), image.size());
        EXPECT_EQ(testsupport::DifferingPixels(byQt, image), 0);
    }
}

TEST(ImageFile, GifOfAPageWithManyColoursStillWrites) {
    QImage image(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(x, y * 4, 255 - x));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.gif"));
    ASSERT_TRUE(imaging::SaveImageFile(image, path));
    QImage back;
    ASSERT_TRUE(imaging::ReadImageFile(path, back));
    EXPECT_EQ(back.size(), image.size());
    // Median cut keeps the colours close.
    const QRgb a = back.pixel(100, 30), b = image.pixel(100, 30);
    EXPECT_LT(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                  std::abs(qBlue(a) - qBlue(b)),
              60);
}

TEST(ImageFile, UnknownEndingMissingFolderOrNoPictureWriteNothingAndSayWhy) {
    QTemporaryDir dir;
    const QImage drawing = LineDrawing(60, 40);
    // A file standing where the folder should be.
    QFile blocker(dir.filePath(QStringLiteral("OK")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        const char* name;
        QImage picture;
        imaging::FileError error;
    };
    // The path of "empty.png" is fine and its picture is null, so that case reaches a different
    // error from those caused by the name or the folder.
    const Case cases[] = {
        {"a.tiff", drawing, imaging::FileError::UnknownType},
        {"a.jpe", drawing, imaging::FileError::UnknownType},
        {"no/such/a.png", drawing, imaging::FileError::FolderMissing},
        {"empty.png", QImage(), imaging::FileError::WriteFailed},
        {"OK/a.png", drawing, imaging::FileError::FolderMissing},
    };
    for (const Case& c : cases) {
        const imaging::FileStatus status =
            imaging::SaveImageFile(c.picture, dir.filePath(QString::fromLatin1(c.name)));
        EXPECT_FALSE(status) << c.name;
        EXPECT_EQ(status.Error(), c.error) << c.name;
        EXPECT_FALSE(status.Reason().isEmpty());
        EXPECT_FALSE(status.ReasonChinese().isEmpty());
    }
    // Nothing was left behind: no result, no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("OK")});
}

TEST(ImageFile, SavingReplacesAnExistingResult) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.png"));
    ASSERT_TRUE(imaging::SaveImageFile(LineDrawing(300, 200), path));
    // The second picture is smaller, so the size read back tells which of the two the file holds.
    ASSERT_TRUE(imaging::SaveImageFile(LineDrawing(120, 80), path));
    QImage back;
    ASSERT_TRUE(imaging::ReadImageFile(path, back));
    EXPECT_EQ(back.size(), QSize(120, 80));
    // A single entry shows that the replacing left no temporary file beside the result.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ImageFile, TransparentPartsLoadWhite) {
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(5, 5, qRgba(0, 0, 255, 255));
    picture.setPixel(6, 5, qRgba(0, 0, 0, 128));  // half transparent black: mid grey
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.png"));
    ASSERT_TRUE(picture.save(path));
    imaging::Canvas canvas;
    ASSERT_TRUE(imaging::LoadImageFile(canvas, path));
    EXPECT_EQ(canvas.Raster().pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Raster().pixel(5, 5), 0xFF0000FFu);
    // Alpha 128 leaves 127 / 255 of the white paper showing through the black: 255 * 127 / 255 =
    // 127. One level either way is allowed for rounding.
    EXPECT_NEAR(qRed(canvas.Raster().pixel(6, 5)), 127, 1);
}

TEST(ImageFile, MissingCorruptOrTruncatedFilesGiveFalseAndAnEmptyCanvas) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(imaging::SaveImageFile(LineDrawing(200, 100), good));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The damaged files below are cut from a file known to be good, so the cut is the one thing
    // wrong with them.
    const QByteArray bytes = file.readAll();
    file.close();

    const auto write = [&](const char* name, const QByteArray& content) {
        return testsupport::WriteFile(dir.path(), QString::fromLatin1(name), content);
    };
    struct Case {
        QString path;
        imaging::FileError error;
    };
    // The first 40 bytes hold the 8-byte signature, the 25-byte header chunk and 7 bytes of what
    // follows, so size and type are known but no pixels. The BMP case begins with the right two
    // letters and is therefore damaged, while plain text matches no format at all.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.png")), imaging::FileError::NotFound},
        {dir.path(), imaging::FileError::NotAFile},
        {write("truncated.png", bytes.left(bytes.size() / 2)), imaging::FileError::Damaged},
        {write("header-only.png", bytes.left(40)), imaging::FileError::Damaged},
        {write("text.png", "not an image at all"), imaging::FileError::UnknownFormat},
        {write("empty.jpg", ""), imaging::FileError::UnknownFormat},
        {write("garbage.bmp", QByteArray("BM") + QByteArray(100, '\x7f')),
         imaging::FileError::Damaged},
    };
    for (const Case& c : cases) {
        imaging::Canvas canvas;
        // The canvas starts with a page, so a failed load has to empty it; a canvas that began
        // empty would prove nothing.
        canvas.SetSize(50, 50);
        const imaging::FileStatus status = imaging::LoadImageFile(canvas, c.path);
        EXPECT_FALSE(status) << c.path.toStdString();
        EXPECT_EQ(status.Error(), c.error) << c.path.toStdString();
        EXPECT_EQ(canvas.Width(), 0);
        EXPECT_EQ(canvas.Height(), 0);
    }
}

// A PNG whose header claims a size; the data after it is a tiny, valid all-zero image row set
// only for small sizes, so a decoder that believed the header would have to allocate first.
QByteArray PngClaimingSize(quint32 width, quint32 height) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // Appends one PNG chunk: length, type, data, checksum. The length counts the data alone, while
    // the checksum covers type and data, which is why those two are joined in body first.
    const auto chunk = [&png](const char* type, const QByteArray& data) {
        QByteArray body(type, 4);
        body += data;
        const quint32 length = static_cast<quint32>(data.size());
        // PNG numbers are stored high byte first: a width of 100000 is 0x000186A0 and goes out as
        // 00 01 86 A0.
        for (int shift = 24; shift >= 0; shift -= 8)
            png += char((length >> shift) & 0xFF);
        png += body;
        const quint32 crc = static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(body.constData()), body.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            png += char((crc >> shift) & 0xFF);
    };
    QByteArray header;
    for (quint32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((v >> shift) & 0xFF);
    // The length is given because the text contains zero bytes, at which a constructor without it
    // would stop.
    header += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk("IHDR", header);
    // One row of one RGB pixel: a filter byte and three samples, all zero. That is the whole image
    // for a claimed 1 x 1 and far too little for anything larger.
    QByteArray raw(3 * 1 + 1, '\0');
    QByteArray packed(64, '\0');
    uLongf packedSize = packed.size();
    // compress takes the room available in packedSize and replaces it with the bytes used, so the
    // buffer is cut to that length for the chunk. 64 bytes are ample for 4 bytes of input.
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(raw.constData()), raw.size());
    chunk("IDAT", packed.left(static_cast<int>(packedSize)));
    chunk("IEND", {});
    return png;
}

TEST(ImageFile, ImagesAboveTheSizeBoundAreRefusedBeforeDecoding) {
    QTemporaryDir dir;
    struct Case {
        quint32 width, height;
    };
    // Wider than any page, and a square within the side bound but over the pixel bound.
    const Case cases[] = {{100000, 10}, {30000, 30000}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("bomb.png"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(PngClaimingSize(c.width, c.height));
        out.close();
        imaging::Canvas canvas;
        // The exact error matters: had the decoder gone on to the tiny data, the file would count
        // as damaged and not as too large.
        EXPECT_EQ(imaging::LoadImageFile(canvas, path).Error(), imaging::FileError::TooLarge)
            << c.width << "x" << c.height;
        EXPECT_EQ(canvas.Width(), 0);
    }
    // 14043 * 9933 is about 139 million pixels and is accepted; 20000 * 20000 is 400 million and
    // is not, so the pixel bound lies between them.
    EXPECT_TRUE(imaging::IsAcceptablePageSize(14043, 9933));  // A0 at 300 dpi
    EXPECT_FALSE(imaging::IsAcceptablePageSize(20000, 20000));
    // The same file format at a sane size decodes (the fixture itself is sound).
    QFile out(dir.filePath(QStringLiteral("tiny.png")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(PngClaimingSize(1, 1));
    out.close();
    imaging::Canvas canvas;
    EXPECT_TRUE(imaging::LoadImageFile(canvas, out.fileName()));
    // The three zero samples decode to opaque black.
    EXPECT_EQ(canvas.Raster().pixel(0, 0), 0xFF000000u);
}

TEST(ImageFile, LoadingASameSizedPageReusesTheCanvasBuffer) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.png")),
                  b = dir.filePath(QStringLiteral("b.png"));
    ASSERT_TRUE(imaging::SaveImageFile(LineDrawing(320, 200), a));
    QImage other = LineDrawing(320, 200);
    // Inverted colours make the second page differ from the first, so a load that left the old
    // pixels in the buffer would be caught.
    other.invertPixels();
    ASSERT_TRUE(imaging::SaveImageFile(other, b));
    imaging::Canvas canvas;
    ASSERT_TRUE(imaging::LoadImageFile(canvas, a));
    // constBits does not make QImage copy shared data, as bits could, so the address taken here is
    // that of the canvas's own buffer.
    const uchar* buffer = canvas.Raster().constBits();
    ASSERT_TRUE(imaging::LoadImageFile(canvas, b));
    EXPECT_EQ(canvas.Raster().constBits(), buffer);
    EXPECT_EQ(testsupport::DifferingPixels(canvas.Raster(), other), 0);
    // A snapshot still held keeps its pixels: the next page goes elsewhere.
    const QImage snapshot = canvas.Image();
    ASSERT_TRUE(imaging::LoadImageFile(canvas, a));
    // The canvas now holds page a again. If the load had written into the pixels shared with the
    // snapshot, the snapshot would show a and not the inverted page.
    EXPECT_EQ(testsupport::DifferingPixels(snapshot, other), 0);
}

TEST(ImageFile, EveryPngSuiteImageLoadsAtItsSizeWithTransparencyWhite) {
    const QString data = testsupport::SharedTestData();
    if (data.isEmpty()) GTEST_SKIP() << "shared test data not found";
    const QDir suite(data + QStringLiteral("/png/pngsuite"));
    const QStringList files = suite.entryList({QStringLiteral("*.png")}, QDir::Files);
    // Guards against a wrong or nearly empty folder, with which the loop would pass having checked
    // little or nothing.
    ASSERT_GT(files.size(), 40);
    for (const QString& name : files) {
        const QString path = suite.filePath(name);
        QImage reference;
        ASSERT_TRUE(reference.load(path)) << name.toStdString();
        // Qt's own decode, put on white paper, is the reference for colours.
        QImage onWhite(reference.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        // The temporary painter is destroyed at the end of the statement, so the drawing is
        // finished before onWhite is read.
        QPainter(&onWhite).drawImage(0, 0, reference.convertToFormat(QImage::Format_ARGB32));
        imaging::Canvas canvas;
        ASSERT_TRUE(imaging::LoadImageFile(canvas, path)) << name.toStdString();
        ASSERT_EQ(canvas.Raster().size(), reference.size()) << name.toStdString();
        // Keeps the largest difference in any channel over the whole image, so one bad pixel is
        // enough to fail and is not averaged away.
        int worst = 0;
        for (int y = 0; y < reference.height(); ++y) {
            for (int x = 0; x < reference.width(); ++x) {
                const QRgb a = canvas.Raster().pixel(x, y), b = onWhite.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        }
        // 16-bit samples are reduced to 8 bits by rounding on one side and scaling on the other.
        // Qt's reader (not ours) keeps colour-keyed pixels of 16-bit RGB images opaque, where
        // libpng and other decoders take them as transparent; for those, check the paper only.
        if (name.contains(QStringLiteral("ftb")) && name.endsWith(QStringLiteral("n2c16.png"))) {
            // For these images the difference just measured is left out of account, since the
            // reference itself is opaque where the paper should show.
            EXPECT_EQ(canvas.Raster().pixel(0, 0), 0xFFFFFFFFu) << name.toStdString();
            continue;
        }
        EXPECT_LE(worst, 2) << name.toStdString();
    }
}

TEST(ImageFile, MalformedPngsNeitherCrashNorHang) {
    const QString data = testsupport::SharedTestData();
    if (data.isEmpty()) GTEST_SKIP() << "shared test data not found";
    const QDir crashers(data + QStringLiteral("/png/testpngs/crashers"));
    const QStringList files = crashers.entryList({QStringLiteral("*.png")}, QDir::Files);
    // An empty folder would let the loop pass without loading a single file.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        imaging::Canvas canvas;
        // Whether a given file loads is not prescribed, since a decoder may recover some of them.
        // What counts is that the call returns and that its answer matches the canvas.
        const bool loaded =
            static_cast<bool>(imaging::LoadImageFile(canvas, crashers.filePath(name)));
        // Either a whole image or nothing at all.
        EXPECT_EQ(loaded, canvas.Width() > 0 && canvas.Height() > 0) << name.toStdString();
    }
}

}  // namespace
