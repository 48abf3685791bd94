// PNG in both directions, for the page images the program lives on.
//
// Decoding (libpng, PngRead.cpp) expands every PNG colour type to 8-bit RGB, composites
// transparency onto white and writes the rows straight into a Format_RGB32 image. Encoding (zlib,
// PngWrite.cpp) picks the narrowest exact colour type (8-bit grey for an all-grey page, a palette
// for at most 256 colours, else 8-bit RGB) and compresses parts of the page on all processors at
// once with level 1, run-length matching and the "up" row filter: on drawing pages that is several
// times faster than Qt's default PNG writer (see bench/imaging).
#pragma once

#include "imaging/FileError.h"

#include <QImage>

#include <cstdint>
#include <vector>

class QIODevice;

namespace imaging {

// True when the first bytes are a PNG signature.
bool LooksLikePng(const QByteArray& head);

// Decodes a PNG from the device into `image` (reused when it has the right size and is not
// shared). On any error the image is null and the result says why. `dark`, when given, receives
// the darkness of every pixel (imaging/Darkness.h), worked out row by row as the rows are
// decoded; it is left empty for the few files read otherwise (interlaced, or with transparency).
FileError ReadPng(QIODevice& device, QImage& image, std::vector<std::uint8_t>* dark = nullptr);

// Encodes the image as PNG onto the device. False on any error.
bool WritePng(const QImage& image, QIODevice& device);

}  // namespace imaging
