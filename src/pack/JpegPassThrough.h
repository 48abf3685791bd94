// A JPEG file read marker by marker, without decoding it, so that its bytes can go into the PDF
// as a DCT stream.
//
// PDF's DCT filter reads Huffman-coded JPEGs of 8-bit samples (baseline, extended sequential and
// progressive). The markers are walked from the start of image to the end of image, through the
// entropy-coded data of every scan, so that a truncated or damaged file is caught here; the
// coefficients themselves are not checked.
#pragma once

#include <QByteArray>
#include <QString>

namespace pack {

enum class JpegVerdict {
    PassThrough,  // the bytes can go into the PDF as they are
    Decode,       // a well-formed JPEG that PDF's DCT filter does not take (CMYK, 12 bits, ...)
    Damaged,      // not a whole JPEG: `damage` says what is wrong
};

struct JpegLayout {
    JpegVerdict verdict = JpegVerdict::Damaged;
    int width = 0;  // pixels, from the frame header
    int height = 0;
    int components = 0;  // 1 grey, 3 colour
    QString damage;
};

// True when the data starts with a JPEG start-of-image marker.
bool LooksLikeJpeg(const QByteArray& file);

JpegLayout ReadJpegLayout(const QByteArray& file);

}  // namespace pack
