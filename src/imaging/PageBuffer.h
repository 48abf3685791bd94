// Allocation of page-sized pixel buffers.
//
// A page of an A1 drawing at 200 dpi is about 124 MB as 32-bit pixels; touching a fresh buffer of
// that size page by page costs more than decoding half of it. Buffers made here ask the kernel for
// huge pages before their first touch, and NewWhitePage reuses the caller's buffer when it already
// has the size and is not shared.
#pragma once

#include <QImage>

namespace imaging {

// The largest page the program accepts, in pixels: an A0 sheet at 300 dpi (14043 x 9933) fits
// with room to spare; anything larger is refused as a decompression bomb rather than allocated.
constexpr qint64 kMaxPagePixels = 150'000'000;
constexpr int kMaxPageSide = 32'000;

// True when w x h is a page size the program accepts (both sides > 0 and within the bounds above).
bool IsAcceptablePageSize(qint64 width, qint64 height);

// A new Format_RGB32 image of the given size, contents undefined; null when the size is not
// acceptable or the memory is not there.
QImage AllocatePage(int width, int height);

// Makes `image` a white Format_RGB32 page of the given size, reusing its buffer when it already
// has that size and format and is not shared. A 0 x 0 size gives a null image.
void NewWhitePage(QImage& image, int width, int height);

}  // namespace imaging
