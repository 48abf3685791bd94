/*
 * Draws test pictures, encodes them as PNGs of a chosen colour type and depth, and reads finished
 * PDFs back for comparison. On the writing side each pixel is turned into samples, the samples are
 * packed into rows, and libpng writes the rows in a separate step that catches its errors. Palette
 * images depend on two functions that must agree: one picks an index for a colour, the other gives
 * the colour stored at that index. On the reading side a PDF can be rendered to pixels, checked by
 * the qpdf tool, or reduced to its page, image, bookmark and title data.
 */
#include "PackFixtures.h"

#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <png.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace packtest {

QImage ColourPicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Cells are 9 pixels wide and 7 high and switch blue between 40 and 220. Red grows to
            // the right and green downwards, just short of 255: at width 50 the last column has 49
            // * 255 / 50 = 249.
            const bool checker = ((x / 9) + (y / 7)) % 2 == 0;
            row[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), checker ? 40 : 220);
        }
    }
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(0, 0, size.width(), size.height());
    painter.setPen(QPen(Qt::red, 1));
    // A one-pixel outline covers one pixel more than the width given, so this leaves 5 pixels free
    // on each side: at width 50 it spans columns 5 to 44.
    painter.drawRect(5, 5, size.width() - 11, size.height() - 11);
    return picture;
}

QImage GreyPicture(QSize size) {
    QImage picture = ColourPicture(size);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Equal channels matter later: the grey PNG types take their sample from red alone.
            const int grey = qGray(row[x]);
            row[x] = qRgb(grey, grey, grey);
        }
    }
    return picture;
}

namespace {

// Samples per pixel for a PNG colour type; grey and palette take the default of 1. It must match
// the number of values Samples gives for the type, because row sizes are computed from it.
int Channels(int colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

// Palette index of a colour cut to the palette's depth: 8 bits give 3-3-2 bits of red, green and
// blue, fewer bits give grey levels.
int PaletteIndex(QRgb colour, int bitDepth) {
    // For red 255, green 128, blue 220 the parts are 7, 4 and 3, giving 224 + 16 + 3 = 243.
    if (bitDepth == 8)
        return (qRed(colour) >> 5) << 5 | (qGreen(colour) >> 5) << 2 | qBlue(colour) >> 6;
    return qGray(colour) >> (8 - bitDepth);
}

// The way back from PaletteIndex. Each part is stretched to the full 0 to 255, so the highest
// index is white: index 243 gives red 255, green 145, blue 255.
QRgb PaletteColour(int index, int bitDepth) {
    if (bitDepth == 8) {
        return qRgb(((index >> 5) & 7) * 255 / 7, ((index >> 2) & 7) * 255 / 7,
                    (index & 3) * 255 / 3);
    }
    // At 4 bits the step is 255 / 15 = 17, so grey 200, cut to index 12, comes back as 204.
    const int grey = index * 255 / ((1 << bitDepth) - 1);
    return qRgb(grey, grey, grey);
}

// The samples of one pixel at the PNG's depth (before packing below 8 bits).
void Samples(QRgb colour, int x, int y, const PngKind& kind, std::vector<unsigned>& out) {
    // The caller passes the same vector for every pixel, so the previous pixel's samples must go
    // first.
    out.clear();
    const int depth = kind.bitDepth;
    const auto sample = [&](int value8) -> unsigned {
        // The low byte depends on the position, so it differs from the high byte at most pixels
        // and swapped bytes would show. Value 40 at (1, 1) becomes 40 * 256 + 48 = 10288.
        if (depth == 16) return unsigned(value8) << 8 | unsigned((x * 31 + y * 17) & 0xFF);
        return unsigned(value8) >> (8 - depth);
    };
    // A ramp that wraps at 256: at (100, 20) it is 320 % 256 = 64.
    const unsigned alpha8 = unsigned((x * 3 + y) % 256);
    switch (kind.colourType) {
        case 0:
            out.push_back(sample(qRed(colour)));
            break;
        case 2:
            out.insert(out.end(),
                       {sample(qRed(colour)), sample(qGreen(colour)), sample(qBlue(colour))});
            break;
        case 3:
            out.push_back(unsigned(PaletteIndex(colour, depth)));
            break;
        case 4:
            out.insert(out.end(), {sample(qRed(colour)), sample(int(alpha8))});
            break;
        case 6:
            out.insert(out.end(), {sample(qRed(colour)), sample(qGreen(colour)),
                                   sample(qBlue(colour)), sample(int(alpha8))});
            break;
    }
}

// Plain handles with no destructor: WriteTestPng opens and creates them, and must also destroy and
// close them.
struct Writer {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool WriteRows(Writer& writer, std::vector<png_bytep>& rows) {
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // The function holds no objects with destructors, since jumping over those is undefined, and
    // the jump target is valid only until it returns.
    if (setjmp(png_jmpbuf(writer.png))) return false;
    png_init_io(writer.png, writer.file);
    png_write_info(writer.png, writer.info);
    // Takes all rows at once and makes the passes of an interlaced image itself, so the caller
    // prepares the rows the same way for both kinds.
    png_write_image(writer.png, rows.data());
    png_write_end(writer.png, writer.info);
    return true;
}

}  // namespace

bool WriteTestPng(const QString& path, const QImage& picture, const PngKind& kind) {
    const int width = picture.width(), height = picture.height();
    const int channels = Channels(kind.colourType);
    // Rounded up to whole bytes: 301 one-bit pixels need (301 + 7) / 8 = 38 bytes, the last one
    // partly used.
    const size_t rowBytes = (size_t(width) * channels * kind.bitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> data(size_t(height), std::vector<png_byte>(rowBytes, 0));
    std::vector<unsigned> samples;
    for (int y = 0; y < height; ++y) {
        // Read as 32-bit pixels, so the picture must have such a format, as those from
        // ColourPicture and GreyPicture do.
        const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto& row = data[size_t(y)];
        // Counts bits from the start of the row. Starting again at 0 puts each row on a byte
        // boundary, as PNG requires.
        size_t bit = 0;
        for (int x = 0; x < width; ++x) {
            Samples(source[x], x, y, kind, samples);
            for (const unsigned value : samples) {
                if (kind.bitDepth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    row[bit / 8] = png_byte(value >> 8);
                    row[bit / 8 + 1] = png_byte(value & 0xFF);
                } else {
                    // The leftmost sample takes the highest bits. At depth 2 the second sample
                    // starts at bit 2 and is shifted by 8 - 2 - 2 = 4. Several samples are or-ed
                    // into one byte, which works because the rows start as zeros.
                    row[bit / 8] |= png_byte(value << (8 - kind.bitDepth - bit % 8));
                }
                bit += size_t(kind.bitDepth);
            }
        }
    }
    // These point into the rows of data, which must not be resized until the image is written.
    std::vector<png_bytep> rows;
    for (auto& row : data)
        rows.push_back(row.data());

    Writer writer;
    writer.file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!writer.file) return false;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    writer.info = png_create_info_struct(writer.png);
    png_set_IHDR(writer.png, writer.info, png_uint_32(width), png_uint_32(height), kind.bitDepth,
                 kind.colourType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (kind.colourType == 3) {
        // One entry for each index the depth can hold, so whatever PaletteIndex returns has a
        // colour.
        for (int i = 0; i < (1 << kind.bitDepth); ++i) {
            const QRgb colour = PaletteColour(i, kind.bitDepth);
            palette.push_back(
                {png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
            // Every fifth entry gets its own index as alpha and the rest are opaque: entry 5 has
            // alpha 5, entry 6 has 255.
            alphas.push_back(png_byte(i % 5 == 0 ? i % 256 : 255));
        }
        png_set_PLTE(writer.png, writer.info, palette.data(), int(palette.size()));
        if (kind.transparentPaletteEntries)
            png_set_tRNS(writer.png, writer.info, alphas.data(), int(alphas.size()), nullptr);
    }
    if (kind.dotsPerInch) {
        // The chunk holds whole pixels per metre, so 300 dpi is stored as 11811 and reads back as
        // about 299.9994. Comparisons need some tolerance.
        const auto perMetre = png_uint_32(std::lround(*kind.dotsPerInch / 0.0254));
        png_set_pHYs(writer.png, writer.info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    const bool ok = WriteRows(writer, rows);
    png_destroy_write_struct(&writer.png, &writer.info);
    // The close comes first in the expression so that it also happens after a failed write. Its
    // result counts because buffered bytes may reach the disk only then.
    return std::fclose(writer.file) == 0 && ok;
}

bool HaveTool(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

QImage RenderPdfPage(const QString& pdf, int page, QSize size) {
    QPdfDocument document;
    if (document.load(pdf) != QPdfDocument::Error::None) return QImage();
    // Pages count from 1 for the caller and from 0 in Qt PDF.
    const QImage rendered = document.render(page - 1, size);
    if (rendered.isNull()) return QImage();
    // The rendering can have transparent parts, so it is drawn over white into a format without
    // alpha before its pixels are compared.
    QImage opaque(size, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, rendered);
    return opaque;
}

QString QpdfCheckFindings(const QString& pdf) {
    QProcess process;
    // Warnings sent to standard error would otherwise be missing from readAll.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    // The limit is two minutes. A qpdf that cannot be started also ends up here, and the non-empty
    // text makes either case count as a finding.
    if (!process.waitForFinished(120'000)) return QStringLiteral("qpdf --check did not finish");
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitCode() != 0 || output.contains(QLatin1String("WARNING")) ||
        output.contains(QLatin1String("ERROR")))
        return output;
    return QString();
}

PdfContents ReadPdf(const QString& path) {
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    PdfContents contents;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        PdfPage read;
        const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
        // A page without the key gives a null object, and the unit is then 1. With a unit of 2, a
        // box 7200 wide measures 14400 points.
        const double scale = unit.isNumber() ? unit.getNumericValue() : 1.0;
        read.mediaBox = QSizeF(box.urx - box.llx, box.ury - box.lly);
        read.points = read.mediaBox * scale;
        auto images = page.getImages();
        // With no image or with several, the image fields keep their empty and zero defaults. The
        // page is still added, so positions in the list match page numbers.
        if (images.size() == 1) {
            QPDFObjectHandle dict = images.begin()->second.getDict();
            read.image.filter = dict.getKey("/Filter").unparse();
            QPDFObjectHandle space = dict.getKey("/ColorSpace");
            // An indexed space is an array whose first item is the name /Indexed; device spaces
            // are plain names.
            read.image.colourSpace =
                space.isArray() ? space.getArrayItem(0).unparse() : space.unparse();
            read.image.bitsPerComponent = dict.getKey("/BitsPerComponent").getIntValueAsInt();
            read.image.width = dict.getKey("/Width").getIntValueAsInt();
            read.image.height = dict.getKey("/Height").getIntValueAsInt();
        }
        contents.pages.push_back(read);
    }
    QPDFOutlineDocumentHelper outlines(pdf);
    for (QPDFOutlineObjectHelper& item : outlines.getTopLevelOutlines())
        contents.bookmarks << QString::fromStdString(item.getTitle());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    // A missing dictionary or title leaves the title empty.
    if (info.isDictionary() && info.getKey("/Title").isString())
        contents.title = QString::fromStdString(info.getKey("/Title").getUTF8Value());
    return contents;
}

}  // namespace packtest
