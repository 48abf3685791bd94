#include "imaging/PageBuffer.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace imaging {

bool IsAcceptablePageSize(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxPageSide && height <= kMaxPageSide &&
           width * height <= kMaxPagePixels;
}

// Under AddressSanitizer page buffers come from the heap, where it guards their edges.
#if defined(__SANITIZE_ADDRESS__)
#define MORVANE_PAGES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_PAGES_FROM_HEAP 1
#endif
#endif

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// Freed page buffers kept for the next pages: a worker's page and scratch page for each of two
// workers. The largest are kept, so that the set soon settles on the batch's largest pages and
// stays there; memory grows no more over a long batch than over its first pages.
constexpr size_t kKeptBuffers = 4;
// Blocks of the heap from this size on are mappings of their own (bytes; a page's matrix of
// 32 million pixels, an A1 page at 200 dpi, stays below it).
constexpr int kHeapBlockLimit = 32 << 20;

struct PageMemory {
    void* buffer = nullptr;
    size_t bytes = 0;  // mapped
};

// Kept buffers follow the pages actually coming: a buffer more than kOversize times the largest of
// the last kRecentRequests requests is given back, and none is handed out for a page that much
// smaller. So a batch of A1 and A3 pages at 200 dpi that met one A0 page at 300 dpi (560 MB a
// buffer) keeps the A0 page's memory only for the next few pages.
constexpr size_t kRecentRequests = 8;
constexpr size_t kOversize = 5;

std::mutex keptMutex;
std::vector<PageMemory> kept;       // guarded by keptMutex
std::deque<size_t> recentRequests;  // bytes, newest last; guarded by keptMutex
std::atomic<bool> keeping = false;

void Unmap(const PageMemory& memory) {
#ifdef MORVANE_PAGES_FROM_HEAP
    std::free(memory.buffer);
#else
    munmap(memory.buffer, memory.bytes);
#endif
}

// Takes the kept buffers too large for the pages of late out of `kept`, for the caller to give
// back outside the lock. Called with keptMutex held.
std::vector<PageMemory> TakeOversizeLocked() {
    std::vector<PageMemory> oversize;
    if (recentRequests.size() < kRecentRequests) return oversize;
    const size_t largest = *std::max_element(recentRequests.begin(), recentRequests.end());
    const auto tooLarge = [&](const PageMemory& m) { return m.bytes > kOversize * largest; };
    std::copy_if(kept.begin(), kept.end(), std::back_inserter(oversize), tooLarge);
    std::erase_if(kept, tooLarge);
    return oversize;
}

// A buffer of at least `bytes`: the smallest kept one that is large enough (and not far larger),
// else a new mapping. Page buffers are mappings of their own, never blocks of the heap, so that
// buffers of every size a batch meets leave no holes behind in it.
PageMemory TakeMemory(size_t bytes) {
    if (keeping) {
        std::vector<PageMemory> oversize;
        std::optional<PageMemory> found;
        {
            const std::lock_guard lock(keptMutex);
            recentRequests.push_back(bytes);
            if (recentRequests.size() > kRecentRequests) recentRequests.pop_front();
            oversize = TakeOversizeLocked();
            auto best = kept.end();
            for (auto it = kept.begin(); it != kept.end(); ++it) {
                if (it->bytes >= bytes && it->bytes <= kOversize * bytes + kHugePage &&
                    (best == kept.end() || it->bytes < best->bytes))
                    best = it;
            }
            if (best != kept.end()) {
                found = *best;
                kept.erase(best);
            }
        }
        for (const PageMemory& memory : oversize)
            Unmap(memory);
        if (found) return *found;
    }
#ifdef MORVANE_PAGES_FROM_HEAP
    return {std::malloc(bytes), bytes};
#endif
    const size_t mapped = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* buffer =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (buffer == MAP_FAILED) return {};
    // Huge pages cut the cost of the first touch of a big buffer several times over.
    madvise(buffer, mapped, MADV_HUGEPAGE);
    return {buffer, mapped};
}

void GiveBackMemory(void* info) {
    const auto* given = static_cast<PageMemory*>(info);
    PageMemory memory = *given;
    delete given;
    if (keeping) {
        const std::lock_guard lock(keptMutex);
        kept.push_back(memory);
        if (kept.size() <= kKeptBuffers) return;
        const auto smallest = std::min_element(
            kept.begin(), kept.end(),
            [](const PageMemory& a, const PageMemory& b) { return a.bytes < b.bytes; });
        memory = *smallest;
        kept.erase(smallest);
    }
    Unmap(memory);
}

}  // namespace

QImage AllocatePage(int width, int height) {
    if (!IsAcceptablePageSize(width, height)) return {};
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const PageMemory memory = TakeMemory(static_cast<size_t>(bytesPerLine) * height);
    if (!memory.buffer) return {};
    auto* info = new PageMemory(memory);
    QImage image(static_cast<uchar*>(memory.buffer), width, height, bytesPerLine,
                 QImage::Format_RGB32, GiveBackMemory, info);
    if (image.isNull()) GiveBackMemory(info);
    return image;
}

void KeepFreedPageMemory() {
    // Smaller blocks (a page's matrix, a decoder's rows) stay in the heap, which is never
    // trimmed, for the next page; blocks above that take mappings of their own and go back when
    // freed. Page buffers are kept apart, above.
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#ifndef MORVANE_PAGES_FROM_HEAP
    keeping =
        true;  // (a kept buffer larger than its page would hide an overrun from the sanitizer)
#endif
}

qint64 KeptPageMemory() {
    const std::lock_guard lock(keptMutex);
    qint64 bytes = 0;
    for (const PageMemory& memory : kept)
        bytes += static_cast<qint64>(memory.bytes);
    return bytes;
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
