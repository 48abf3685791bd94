#include "imaging/PageBuffer.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <limits>

namespace imaging {

bool IsAcceptablePageSize(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxPageSide && height <= kMaxPageSide &&
           width * height <= kMaxPagePixels;
}

QImage AllocatePage(int width, int height) {
    if (!IsAcceptablePageSize(width, height)) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    // Huge pages cut the cost of the first touch of a big buffer several times over.
    constexpr std::uintptr_t kHuge = 2u << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t end = begin + static_cast<std::uintptr_t>(image.sizeInBytes());
    const std::uintptr_t alignedBegin = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t alignedEnd = end & ~(kHuge - 1);
    if (alignedEnd > alignedBegin)
        madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
    return image;
}

void KeepFreedPageMemory() {
    // No block gets memory of its own from the system (a failed heap growth still falls back to
    // it), and the heap is never trimmed.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

void NewWhitePage(QImage& image, int width, int height) {
    if (width <= 0 || height <= 0) {
        image = QImage();
        return;
    }
    const bool reusable = !image.isNull() && image.width() == width && image.height() == height &&
                          image.format() == QImage::Format_RGB32 && image.isDetached();
    if (!reusable) image = AllocatePage(width, height);
    if (!image.isNull()) image.fill(0xFFFFFFFFu);
}

}  // namespace imaging
