// A PNG file read chunk by chunk, without decoding its rows, so that its compressed rows can go
// into the PDF as they are.
//
// PDF's Flate filter with the PNG predictors (predictor 15: each row led by its own filter type)
// reads exactly the data of a PNG's IDAT chunks, for every non-interlaced PNG without an alpha
// channel. Before the rows are used they are inflated once to check that the zlib stream is whole
// and holds exactly the rows the header promises, so that a damaged file is never bound as a page
// that a viewer cannot show.
#pragma once

#include "pack/PageImage.h"

#include <QByteArray>
#include <QSizeF>

#include <optional>

namespace pack {

struct PngLayout {
    // Signature, IHDR first with valid fields, every chunk inside the file, right CRCs on the
    // chunks used here, the IDAT chunks together, IEND at the end. Nothing below is meaningful
    // when false.
    bool wellFormed = false;
    int width = 0;  // pixels
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;  // 0 grey, 2 colour, 3 palette, 4 grey + alpha, 6 colour + alpha
    bool interlaced = false;
    QByteArray palette;                 // PLTE: R, G, B bytes per entry
    QByteArray transparency;            // tRNS as stored
    std::optional<QSizeF> dotsPerInch;  // pHYs given in pixels per metre, converted
    QByteArray rows;                    // the IDAT chunks' data joined: one zlib stream
};

// True when the data starts with the PNG signature.
bool LooksLikePng(const QByteArray& file);

PngLayout ReadPngLayout(const QByteArray& file);

// The page image of a PNG whose compressed rows can go into the PDF as they are; nullopt when the
// file is not well formed, must be decoded (interlaced, an alpha channel, a transparent grey or
// colour value), or its zlib stream does not inflate to exactly its rows.
std::optional<PageImage> PngRowsImage(const PngLayout& layout);

}  // namespace pack
