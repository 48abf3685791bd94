// Allocation of page-sized pixel buffers.
//
// A page of an A1 drawing at 200 dpi is about 124 MB as 32-bit pixels; touching a fresh buffer of
// that size page by page costs more than decoding half of it. Buffers made here ask the kernel for
// huge pages before their first touch, and NewWhitePage reuses the caller's buffer when it already
// has the size and is not shared. Page buffers are mappings of their own, outside the heap.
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

// Keeps freed memory for the next page instead of handing every big buffer back to the system: a
// page buffer (and a matrix of a page) is above the size the allocator would otherwise keep, so
// each page of a batch got memory the system had to clear first, a fifth of the batch's time.
// The largest few freed page buffers are kept for the next pages (each a mapping of its own, so
// that pages of many sizes leave no holes in the heap and a long batch holds no more than its
// first pages), and the heap keeps the smaller blocks. Kept buffers far larger than the pages
// that follow are given back after a few pages, so that one huge page does not hold its memory
// for the rest of a batch of small ones. Called once, first thing in main, before any thread
// starts.
void KeepFreedPageMemory();

// Bytes of freed page buffers kept for the next pages.
qint64 KeptPageMemory();

// Makes `image` a white Format_RGB32 page of the given size, reusing its buffer when it already
// has that size and format and is not shared. A 0 x 0 size gives a null image.
void NewWhitePage(QImage& image, int width, int height);

}  // namespace imaging
