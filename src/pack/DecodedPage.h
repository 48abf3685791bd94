// The image of a page that had to be decoded (an interlaced or transparent PNG, GIF, TIFF, BMP,
// a JPEG that PDF cannot take as it is), compressed again without loss.
//
// A page of black and white only becomes a 1-bit grey image; any other page goes through the
// program's PNG encoder, which picks the narrowest exact kind (8-bit grey, a palette of at most
// 256 colours, or 8-bit colour), and its compressed rows are taken as a PNG file's would be.
#pragma once

#include "pack/PageImage.h"

#include <QImage>

#include <optional>

namespace pack {

// `page` as decoded by the program's loader (Format_RGB32, transparency already on white).
// nullopt only when the encoder fails (no memory).
std::optional<PageImage> EncodeDecodedPage(const QImage& page);

}  // namespace pack
