// Page files of every kind the binding meets, written exactly (libpng for the PNG kinds Qt's
// writer cannot make), and the means to look into the PDF that comes out: qpdf's object model,
// `qpdf --check`, and pages rendered back by Qt PDF, the export window's renderer. (poppler's
// pdftoppm is no judge here: it smears page-filling images by a fraction of a pixel, about 6 to
// 10 grey levels on average on the test pages, where Qt PDF and mutool give them back exactly.)
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace packtest {

// A picture with detail everywhere (gradients, a checker, lines), so that a wrong row, sample
// order or predictor shows in the mean difference. Format_RGB32.
QImage ColourPicture(QSize size);
// The same in grey (r = g = b).
QImage GreyPicture(QSize size);

struct PngKind {
    int colourType = 2;  // 0 grey, 2 colour, 3 palette, 4 grey + alpha, 6 colour + alpha
    int bitDepth = 8;
    bool interlaced = false;
    bool transparentPaletteEntries = false;  // a tRNS chunk for palette images
    std::optional<double> dotsPerInch;       // written as a pHYs chunk
};

// Writes `picture` as a PNG of the given kind: grey from the red channel, palette from the colours
// cut to the depth, 16-bit samples with a low byte of their own, alpha varying across the page.
bool WriteTestPng(const QString& path, const QImage& picture, const PngKind& kind);

// Renders a page (from 1) of the PDF at exactly `size` pixels onto white. Null when it cannot.
QImage RenderPdfPage(const QString& pdf, int page, QSize size);


// `qpdf --check` on the file: empty when it is clean, else what it printed.
QString QpdfCheckFindings(const QString& pdf);

bool HaveTool(const char* name);

// What a PDF holds, read back with qpdf.
struct PdfImage {
    std::string filter;       // "/FlateDecode", "/DCTDecode"
    std::string colourSpace;  // "/DeviceGray", "/DeviceRGB", "/Indexed"
    int bitsPerComponent = 0;
    int width = 0;
    int height = 0;
};
struct PdfPage {
    QSizeF mediaBox;  // in the page's units
    QSizeF points;    // the media box times the user unit
    PdfImage image;   // the page's one image
};
struct PdfContents {
    std::vector<PdfPage> pages;
    QStringList bookmarks;  // titles of the top-level outline items, in order
    QString title;          // the Info dictionary's
};
PdfContents ReadPdf(const QString& path);

}  // namespace packtest
