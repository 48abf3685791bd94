// Work on the items of a list on several threads, delivered in the list's order.
//
// `work(i)` runs on `jobs` worker threads (each item once, any order, each worker running one
// page operation at a time on one thread of its own); `deliver(i)` runs on the calling thread
// for i = 0, 1, 2 ... as soon as item i and all before it are worked. Once `stopRequested`
// returns true (asked before each item, from any thread) no further item starts; the items
// started are finished and delivered, the rest are not. Returns how many were delivered.
//
// Workers that read text keep a workspace each (a page, and a text reader whose engines start
// once per worker): WorkspacePool lends them out.
#pragma once

#include "processing/Pass.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace processing {

int RunInOrder(int count, int jobs, const std::function<void(int index)>& work,
               const std::function<void(int index)>& deliver,
               const std::function<bool()>& stopRequested = {});

// The workers one may use: one per processor.
int ProcessorCount();

// Workspaces lent to one thread at a time and kept for the next: a thread that borrows one
// finds the engines already started by an earlier borrower. Thread-safe.
class WorkspacePool final {
  public:
    class Lease final {
      public:
        Lease(WorkspacePool& pool, std::unique_ptr<PassWorkspace> workspace)
            : pool_(pool), workspace_(std::move(workspace)) {}
        ~Lease() { pool_.GiveBack(std::move(workspace_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PassWorkspace& operator*() const { return *workspace_; }
        PassWorkspace* operator->() const { return workspace_.get(); }

      private:
        WorkspacePool& pool_;
        std::unique_ptr<PassWorkspace> workspace_;
    };

    Lease Borrow();

  private:
    void GiveBack(std::unique_ptr<PassWorkspace> workspace);

    std::mutex mutex_;
    std::vector<std::unique_ptr<PassWorkspace>> idle_;
};

}  // namespace processing
