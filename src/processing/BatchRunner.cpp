#include "processing/BatchRunner.h"

#include "imaging/ImageFile.h"
#include "imaging/Parallelism.h"
#include "processing/DrawingFolder.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace processing {

namespace {

// The page and a scratch page of 4 bytes a pixel, and the matrix of 1.
constexpr qint64 kBytesPerPixel = 9;

void Release(PassWorkspace& workspace) {
    workspace.page.SetSize(0, 0);
    workspace.scratch.SetSize(0, 0);
    workspace.matrix = analysis::BinaryMatrix();
}

}  // namespace

qint64 PassMemoryEstimate(const PassInput& input) {
    const QSize size = imaging::ImageFileSize(SourcePath(input.folder, input.file));
    if (!size.isValid()) return 0;
    return qint64(size.width()) * size.height() * kBytesPerPixel;
}

void RunPassesInOrder(const std::vector<PassInput>& inputs, int jobs,
                      const std::function<void(int index, PassReport&& report)>& deliver,
                      const std::function<bool()>& stopRequested, qint64 memoryBudget) {
    RunPassesInOrder(
        static_cast<int>(inputs.size()), [&](int index) { return inputs[index]; }, jobs, deliver,
        stopRequested, memoryBudget);
}

void RunPassesInOrder(int count, const std::function<PassInput(int index)>& inputAt, int jobs,
                      const std::function<void(int index, PassReport&& report)>& deliver,
                      const std::function<bool()>& stopRequested, qint64 memoryBudget) {
    if (count <= 0) return;
    jobs = std::clamp(jobs, 1, count);
    // How far the workers may run ahead of the page delivered next: a slow page holds back only
    // this many finished reports, however long the batch.
    const int lookahead = 2 * jobs;

    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;        // the next input to start
    int delivering = 0;  // the next input to deliver
    bool stopping = false;
    qint64 available = memoryBudget;
    std::map<int, PassReport> finished;  // reports not delivered yet, by input

    const auto work = [&] {
        // The workers share the processors: each runs its page operations on one thread.
        const imaging::PageThreadsScope oneThread(jobs > 1 ? 1 : imaging::PageThreads());
        PassWorkspace workspace;
        qint64 held = 0;  // reserved for what the workspace holds
        for (;;) {
            int index;
            {
                std::unique_lock lock(mutex);
                const auto mayGoOn = [&] {
                    return stopping || next >= count || next < delivering + lookahead ||
                           (stopRequested && stopRequested());
                };
                if (held > 0 && !mayGoOn()) {
                    // Waiting for room ahead with no page in hand: what this worker holds may be
                    // what the page to be delivered next waits for.
                    lock.unlock();
                    Release(workspace);
                    lock.lock();
                    available += held;
                    held = 0;
                    changed.notify_all();
                }
                changed.wait(lock, mayGoOn);
                if (!stopping && stopRequested && stopRequested()) {
                    stopping = true;
                    changed.notify_all();
                }
                if (stopping || next >= count) break;
                index = next++;
            }
            const PassInput input = inputAt(index);
            // A page above the budget needs all of it, and so runs alone.
            const qint64 need = std::min(PassMemoryEstimate(input), memoryBudget);
            {
                std::unique_lock lock(mutex);
                if (need > held && available < need - held) {
                    // Give back what this worker holds, then wait until enough is free.
                    lock.unlock();
                    Release(workspace);
                    lock.lock();
                    available += held;
                    held = 0;
                    changed.notify_all();
                    changed.wait(lock, [&] { return available >= need; });
                }
                if (need > held) {
                    available -= need - held;
                    held = need;
                }
            }
            PassReport report = RunPass(input, workspace);
            const std::lock_guard lock(mutex);
            finished.emplace(index, std::move(report));
            changed.notify_all();
        }
        Release(workspace);
        const std::lock_guard lock(mutex);
        available += held;
        changed.notify_all();
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < jobs; ++i)
        workers.emplace_back(work);

    for (int i = 0; i < count; ++i) {
        std::optional<PassReport> report;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return finished.count(i) > 0 || (stopping && i >= next); });
            const auto found = finished.find(i);
            if (found == finished.end()) break;  // stopped before this page started
            report = std::move(found->second);
            finished.erase(found);
        }
        deliver(i, std::move(*report));
        const std::lock_guard lock(mutex);
        delivering = i + 1;
        changed.notify_all();
    }
    {
        // Workers waiting for room ahead end when nothing more is delivered.
        const std::lock_guard lock(mutex);
        stopping = true;
        changed.notify_all();
    }
    for (std::thread& worker : workers)
        worker.join();
}

}  // namespace processing
