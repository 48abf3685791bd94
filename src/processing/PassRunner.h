// Where a session runs its passes and batches.
//
// The command line and most tests drive a session from one thread and want each call to have
// finished when it returns: InlineRunner does the work there and then. The window must never
// wait: WorkerRunner does the work on a worker thread and hands what comes of it back to the
// thread that owns the runner, through that thread's event loop, so that the window applies
// every report on its own thread and no event loop is ever pumped inside a pass.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace processing {

class PassRunner {
  public:
    virtual ~PassRunner() = default;
    // Runs `work`, then `done` on the owner's thread.
    virtual void Run(std::function<void()> work, std::function<void()> done) = 0;
    // Runs `call` on the owner's thread (from a worker: after what was posted before it).
    virtual void Post(std::function<void()> call) = 0;
    // Waits until no work runs and nothing posted is left to run; on the owner's thread only.
    virtual void WaitUntilIdle() = 0;
};

class InlineRunner final : public PassRunner {
  public:
    void Run(std::function<void()> work, std::function<void()> done) override {
        work();
        done();
    }
    void Post(std::function<void()> call) override { call(); }
    void WaitUntilIdle() override {}
};

class WorkerRunner final : public PassRunner {
  public:
    // Owned by the calling thread, which must run an event loop.
    WorkerRunner();
    ~WorkerRunner() override;
    WorkerRunner(const WorkerRunner&) = delete;
    WorkerRunner& operator=(const WorkerRunner&) = delete;

    void Run(std::function<void()> work, std::function<void()> done) override;
    void Post(std::function<void()> call) override;
    void WaitUntilIdle() override;

  private:
    // Work started or calls posted that have not run to their end yet.
    std::shared_ptr<std::atomic<int>> outstanding_ = std::make_shared<std::atomic<int>>(0);
    QThreadPool pool_;
    // Calls posted to the owner's thread go through it; they are dropped once it is gone.
    std::unique_ptr<QObject> receiver_;
};

}  // namespace processing
