// The darkness of a pixel as the analysis sees it: dark when its weighted brightness
// B * 0.114 + G * 0.587 + R * 0.299 (double precision, summed in that order) is below 128. The
// image loader works it out for every pixel as it decodes the rows, while they are at hand, so
// that the analysis need not read the page again (Canvas::TakeDarkMap).
#pragma once

#include <QRgb>

#include <cstdint>

namespace imaging {

// The darkness test of one pixel, exactly as above.
bool IsDarkPixel(QRgb pixel);

// 1 for each dark pixel of the row, 0 for each light one.
void DarkRow(const QRgb* in, std::uint8_t* out, int width);

}  // namespace imaging
