/*
 * Holds a thread-local cap that scopes set and put back in reverse order, and that PageThreads
 * reads against the processor count.
 */
#include "imaging/Parallelism.h"

#include <algorithm>
#include <thread>

namespace imaging {

namespace {

// 0: not limited on this thread.
thread_local int limit = 0;

}  // namespace

int PageThreads() {
    // hardware_concurrency may return 0 when the count is unknown.
    const int processors = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    return limit > 0 ? std::min(limit, processors) : processors;
}

PageThreadsScope::PageThreadsScope(int threads) : previous_(limit) {
    // A stored 0 would mean unlimited, so 0 or less becomes 1.
    limit = std::max(threads, 1);
}

PageThreadsScope::~PageThreadsScope() {
    limit = previous_;
}

}  // namespace imaging
