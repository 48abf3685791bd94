// How many threads one page operation (binarising, turning, PNG compression) may use.
//
// By default a page operation uses the processors it can; a batch that runs several pages at once
// gives each worker one thread, so the workers do not compete for the same processors. The
// setting belongs to the calling thread. Results never depend on it: work is cut into the same
// parts whatever the count, only fewer of them run side by side.
#pragma once

namespace imaging {

// Threads a page operation started on this thread may use (at least 1).
int PageThreads();

// Limits page operations on this thread to `threads` for the scope's life.
class PageThreadsScope final {
  public:
    explicit PageThreadsScope(int threads);
    ~PageThreadsScope();
    PageThreadsScope(const PageThreadsScope&) = delete;
    PageThreadsScope& operator=(const PageThreadsScope&) = delete;

  private:
    int previous_;
};

}  // namespace imaging
