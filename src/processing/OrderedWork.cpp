/*
 * Spreads a counted list of items over worker threads and hands them to the calling thread in
 * index order. Workers take the next index under one mutex, work it unlocked, then mark it and
 * wake the caller, which waits for each index in turn. Separately, a pool lends out workspaces:
 * Borrow takes an idle one or makes one, and the end of the lease returns it through GiveBack.
 */
#include "processing/OrderedWork.h"

#include "imaging/Parallelism.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace processing {

int ProcessorCount() {
    // The standard lets hardware_concurrency return 0 when the number is unknown; that counts as
    // 1.
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

int RunInOrder(int count, int jobs, const std::function<void(int index)>& work,
               const std::function<void(int index)>& deliver,
               const std::function<bool()>& stopRequested) {
    if (count <= 0) return 0;
    jobs = std::clamp(jobs, 1, count);
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;
    bool stopping = false;
    std::vector<char> worked(static_cast<size_t>(count), 0);

    const auto worker = [&] {
        // The workers share the processors: each runs its page operations on one thread.
        const imaging::PageThreadsScope oneThread(jobs > 1 ? 1 : imaging::PageThreads());
        for (;;) {
            int index;
            {
                const std::lock_guard lock(mutex);
                // Asked under the mutex, so calls from different workers never overlap; a slow
                // answer holds up the others.
                if (!stopping && stopRequested && stopRequested()) stopping = true;
                if (stopping || next >= count) {
                    changed.notify_all();
                    return;
                }
                index = next++;
            }
            work(index);
            const std::lock_guard lock(mutex);
            worked[size_t(index)] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i)
        threads.emplace_back(worker);

    int delivered = 0;
    for (; delivered < count; ++delivered) {
        std::unique_lock lock(mutex);
        // The second condition ends the wait for an item that will not start: stopped with next at
        // 3, items 0 to 2 are still delivered, then the loop breaks and 3 is returned.
        changed.wait(lock, [&] { return worked[size_t(delivered)] || (stopping && delivered >= next); });
        if (!worked[size_t(delivered)]) break;
        // Delivering unlocked lets workers go on taking and finishing items meanwhile.
        lock.unlock();
        deliver(delivered);
    }
    for (std::thread& thread : threads)
        thread.join();
    return delivered;
}

WorkspacePool::Lease WorkspacePool::Borrow() {
    std::unique_ptr<PassWorkspace> workspace;
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            workspace = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    // Made outside the lock, so other borrowers need not wait for it.
    if (!workspace) workspace = std::make_unique<PassWorkspace>();
    return Lease(*this, std::move(workspace));
}

void WorkspacePool::GiveBack(std::unique_ptr<PassWorkspace> workspace) {
    if (!workspace) return;
    // The page buffers go; the reader, whose engines took long to start, stays.
    workspace->page.SetSize(0, 0);
    workspace->scratch.SetSize(0, 0);
    workspace->matrix = analysis::BinaryMatrix();
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(workspace));
}

}  // namespace processing
