// Pages of every format and colour type bound into one PDF and rendered back at their own size:
// each must give the pixels the program reads from its file (JPEG pages: their own decode), and
// keep its kind of colour (grey stays grey, black and white one bit).
#include "PackFixtures.h"

#include "imaging/ImageFile.h"
#include "pack/BindFolder.h"

#include <QImageWriter>
#include <QTemporaryDir>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using pack::PageEncoding;
using packtest::PngKind;

constexpr QSize kPageSize(301, 203);  // odd widths catch rows packed to the wrong byte

// Quality and progressive scan matter only to formats that support them, here JPEG. Quality 90
// loses detail, so a JPEG file does not hold exactly the picture given.
bool WriteWithQt(const QString& path, const QImage& picture, const char* format,
                 bool progressive = false) {
    QImageWriter writer(path, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(picture);
}

// Red stands for the grey level, so the input needs equal channels. 127 turns black and 128 white.
// The result is still a 32-bit picture: that it has just two colours shows only in its pixels.
QImage BlackAndWhite(const QImage& grey) {
    QImage picture = grey.copy();
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRed(row[x]) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return picture;
}

// Colours a GIF holds exactly: 3 bits of red and green, 2 of blue.
QImage FewColours(const QImage& colour) {
    // The masks keep the top bits, so 255 becomes 224 in red and 220 becomes 192 in blue. That
    // allows at most 8 * 8 * 4 = 256 colours, as many as a GIF palette holds.
    QImage picture = colour.copy();
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb(qRed(row[x]) & 0xE0, qGreen(row[x]) & 0xE0, qBlue(row[x]) & 0xC0);
    }
    return picture;
}

// One row of the table: how to make the file, then what binding must report for it and what the
// image in the PDF must look like.
struct FormatCase {
    const char* file;
    std::function<bool(const QString& path)> write;
    PageEncoding encoding;
    const char* colourSpace;
    int bitsPerComponent;
    const char* filter;
};

// The table sets out which path each kind takes. PNGs with neither an alpha channel nor
// interlacing are expected as PngRows with their own depth, and a tRNS chunk on a palette does not
// change that. Interlaced PNGs and those with an alpha channel are expected as Decoded, like BMP,
// GIF and TIFF, while JPEGs are expected as JpegBytes. Black and white pages must come out at 1
// bit even from BMP and TIFF files written from a 32-bit picture.
std::vector<FormatCase> FormatCases() {
    const QImage colour = packtest::ColourPicture(kPageSize);
    const QImage grey = packtest::GreyPicture(kPageSize);
    const QImage bilevel = BlackAndWhite(grey);
    const auto png = [](const QImage& picture, int colourType, int bitDepth,
                        bool interlaced = false, bool transparentEntries = false) {
        PngKind kind;
        kind.colourType = colourType;
        kind.bitDepth = bitDepth;
        kind.interlaced = interlaced;
        kind.transparentPaletteEntries = transparentEntries;
        // The picture and kind are captured by value because the function runs after FormatCases
        // has returned and its local images are gone. The two helpers below do the same.
        return [picture, kind](const QString& path) {
            return packtest::WriteTestPng(path, picture, kind);
        };
    };
    const auto qt = [](const QImage& picture, const char* format, bool progressive = false) {
        // Only the pointer to the format name is copied, so callers must pass a string that lives
        // on, such as a literal.
        return [picture, format, progressive](const QString& path) {
            return WriteWithQt(path, picture, format, progressive);
        };
    };
    // Saves through the program's own code. The GIF row uses it, as Qt's image writer has no GIF
    // support.
    const auto program = [](const QImage& picture) {
        return [picture](const QString& path) {
            return static_cast<bool>(imaging::SaveImageFile(picture, path));
        };
    };
    // clang-format off
    return {
        {"png grey 1.png",         png(bilevel, 0, 1),            PageEncoding::PngRows,   "/DeviceGray", 1,  "/FlateDecode"},
        {"png grey 2.png",         png(grey, 0, 2),               PageEncoding::PngRows,   "/DeviceGray", 2,  "/FlateDecode"},
        {"png grey 8.png",         png(grey, 0, 8),               PageEncoding::PngRows,   "/DeviceGray", 8,  "/FlateDecode"},
        {"png grey 16.png",        png(grey, 0, 16),              PageEncoding::PngRows,   "/DeviceGray", 16, "/FlateDecode"},
        {"png colour 8.png",       png(colour, 2, 8),             PageEncoding::PngRows,   "/DeviceRGB",  8,  "/FlateDecode"},
        {"png colour 16.png",      png(colour, 2, 16),            PageEncoding::PngRows,   "/DeviceRGB",  16, "/FlateDecode"},
        {"png palette 4.png",      png(colour, 3, 4),             PageEncoding::PngRows,   "/Indexed",    4,  "/FlateDecode"},
        {"png palette 8 tRNS.png", png(colour, 3, 8, false, true), PageEncoding::PngRows,  "/Indexed",    8,  "/FlateDecode"},
        {"png grey alpha.png",     png(grey, 4, 8),               PageEncoding::Decoded,   "/DeviceGray", 8,  "/FlateDecode"},
        {"png colour alpha.png",   png(colour, 6, 8),             PageEncoding::Decoded,   "/DeviceRGB",  8,  "/FlateDecode"},
        {"png interlaced.png",     png(colour, 2, 8, true),       PageEncoding::Decoded,   "/DeviceRGB",  8,  "/FlateDecode"},
        {"jpeg grey.jpg",          qt(grey.convertToFormat(QImage::Format_Grayscale8), "jpeg"),
                                                                    PageEncoding::JpegBytes, "/DeviceGray", 8,  "/DCTDecode"},
        {"jpeg colour.jpg",        qt(colour, "jpeg"),              PageEncoding::JpegBytes, "/DeviceRGB",  8,  "/DCTDecode"},
        {"jpeg progressive.jpeg",  qt(colour, "jpeg", true),        PageEncoding::JpegBytes, "/DeviceRGB",  8,  "/DCTDecode"},
        {"bmp colour.bmp",         qt(colour, "bmp"),               PageEncoding::Decoded,   "/DeviceRGB",  8,  "/FlateDecode"},
        {"bmp black and white.bmp", qt(bilevel, "bmp"),             PageEncoding::Decoded,   "/DeviceGray", 1,  "/FlateDecode"},
        {"gif.gif",                program(FewColours(colour)),     PageEncoding::Decoded,   "/Indexed",    8,  "/FlateDecode"},
        {"tiff grey.tif",          qt(grey, "tiff"),                PageEncoding::Decoded,   "/DeviceGray", 8,  "/FlateDecode"},
        {"tiff black and white.tiff", qt(bilevel, "tiff"),          PageEncoding::Decoded,   "/DeviceGray", 1,  "/FlateDecode"},
    };
    // clang-format on
}

TEST(PageFormats, EveryKindOfPageGivesItsPixelsBackAndKeepsItsColourKind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<FormatCase> cases = FormatCases();
    // Results are looked up by file name, so the table need not be in the order in which the
    // folder is bound. The pointers refer to elements of cases, which must stay unchanged while
    // the map is in use.
    std::map<QString, const FormatCase*> byFile;
    for (const FormatCase& c : cases) {
        ASSERT_TRUE(c.write(dir.filePath(QString::fromUtf8(c.file)))) << c.file;
        byFile[QString::fromUtf8(c.file)] = &c;
    }

    pack::BindRequest request;
    request.folder = dir.path();
    request.output = dir.filePath(QStringLiteral("out/book.pdf"));
    // The folder for the PDF is made before binding. A page count equal to the number of cases
    // then also shows that nothing besides the written files was taken as a page.
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const pack::BindResult result = pack::BindFolder(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    // Fatal, like the count check on the PDF below, because the loop uses one index for both
    // lists.
    ASSERT_EQ(result.pages.size(), cases.size());
    EXPECT_EQ(packtest::QpdfCheckFindings(result.output), QString());
    const packtest::PdfContents pdf = packtest::ReadPdf(result.output);
    ASSERT_EQ(pdf.pages.size(), cases.size());

    for (size_t i = 0; i < result.pages.size(); ++i) {
        const pack::BoundPage& page = result.pages[i];
        // A name that is not in the table makes at() throw, which fails the test.
        const FormatCase& c = *byFile.at(page.file);
        SCOPED_TRACE(c.file);
        // A skipped page ends the test here with its reason; the checks below make sense only for
        // a bound one.
        ASSERT_TRUE(page.bound) << page.reason.toStdString();
        EXPECT_EQ(page.encoding, c.encoding);
        EXPECT_EQ(page.pixels, kPageSize);
        // Relies on the PDF having its pages in the order of result.pages.
        const packtest::PdfImage& image = pdf.pages[i].image;
        EXPECT_EQ(image.colourSpace, c.colourSpace);
        EXPECT_EQ(image.bitsPerComponent, c.bitsPerComponent);
        EXPECT_EQ(image.filter, c.filter);
        EXPECT_EQ(QSize(image.width, image.height), kPageSize);

        QImage expected;
        // Read back from the page file, not taken from the drawn picture, so what the format
        // itself lost, such as JPEG detail or palette steps, is not counted against the binding.
        ASSERT_TRUE(imaging::ReadImageFile(dir.filePath(page.file), expected));
        const QImage rendered =
            packtest::RenderPdfPage(result.output, static_cast<int>(i) + 1, kPageSize);
        // Rendering at the page's own pixel size gives one output pixel per image pixel, so
        // scaling should add no difference. The limit is a mean of one level out of 255.
        const double difference = testsupport::MeanAbsoluteDifference(rendered, expected);
        EXPECT_LT(difference, 1.0);
        // Printed for passing pages too, which shows how close each kind comes to the limit.
        std::printf("%-28s mean difference %.3f\n", c.file, difference);
    }
}

}  // namespace
