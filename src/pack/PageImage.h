// A page image as it goes into the PDF: one image XObject, its stream already encoded.
//
// ReadPageImage reads one page file and chooses how its pixels enter the PDF without loss:
// - a PNG whose rows PDF can take as they are (not interlaced, no alpha channel, no transparent
//   colour in grey or colour images) keeps its compressed rows: the IDAT data becomes a Flate
//   stream with the PNG predictors. Grey stays grey at its bit depth (1, 2, 4, 8, 16), colour is
//   RGB at 8 or 16 bits, a palette image is /Indexed at its bit depth (transparent palette entries
//   are blended on white, as the program shows them);
// - a JPEG of 8-bit samples in one or three components, Huffman-coded (baseline, extended or
//   progressive), keeps its bytes as a DCT stream;
// - anything else the program can read (interlaced PNG, alpha, GIF, TIFF, BMP, CMYK or 12-bit
//   JPEG) is decoded by the program's loader, transparency on white, and written with Flate:
//   1 bit for a black-and-white page, else the program's PNG encoder's rows (grey, palette or
//   colour, whichever is narrowest and exact).
// A page that cannot be read (damaged, truncated, unknown format, above the page bound of
// imaging/PageBuffer.h) gives no image and a reason.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <optional>

namespace pack {

enum class ColourSpace { Grey, Rgb, Indexed };
enum class StreamFilter { Flate, Dct };

// How the page's pixels reached the PDF.
enum class PageEncoding {
    PngRows,    // the PNG file's compressed rows as they are
    JpegBytes,  // the JPEG file's bytes as they are
    Decoded,    // decoded by the program's loader and compressed again without loss
};

struct PageImage {
    int width = 0;  // pixels
    int height = 0;
    ColourSpace colourSpace = ColourSpace::Rgb;
    int bitsPerComponent = 8;  // per sample; for Indexed, per palette index
    QByteArray palette;        // Indexed: R, G, B bytes per entry
    StreamFilter filter = StreamFilter::Flate;
    bool pngPredictor = false;      // Flate data of PNG rows, each row led by its filter type byte
    QByteArray data;                // the stream's bytes
    std::optional<QSizeF> fileDpi;  // the PNG's own resolution (pHYs), horizontal and vertical
    PageEncoding encoding = PageEncoding::Decoded;

    // Samples per pixel in the stream: 3 for Rgb, else 1.
    int Components() const { return colourSpace == ColourSpace::Rgb ? 3 : 1; }
};

// The page's image, or the reason it cannot be bound (for a warning line: "cannot be read as an
// image", "damaged JPEG: ...").
struct PageReading {
    std::optional<PageImage> image;
    QString reason;
};

PageReading ReadPageImage(const QString& path);

}  // namespace pack
