// Running the passes of a batch on several workers at once.
//
// Each worker has a workspace of its own and runs one pass at a time with one thread for its page
// operations; the reports come back in the order of the inputs, on the calling thread, whatever
// order the workers finish in. Memory stays bounded: a pass reserves what its page needs (the
// page, a scratch page and the matrix) from a budget before it starts, and waits while the passes
// running hold too much of it; a page larger than the budget runs alone. The workers run at most
// a few pages ahead of the page delivered next, so that a slow page holds back few reports and a
// long batch holds no more than a short one.
#pragma once

#include "processing/Pass.h"

#include <functional>
#include <vector>

namespace processing {

// Which pages of the list a batch runs: all of them, or the `shard`-th of `shards` parts (from 1),
// cut by list position so that the parts of several runs cover every page once: the entry at list
// index j belongs to part (j mod shards) + 1. A resumed batch skips the pages already done
// (FinishedResult.h).
struct BatchScope {
    int shard = 1;
    int shards = 1;
    bool resume = false;

    bool Includes(int listIndex) const { return listIndex % shards == shard - 1; }
};

// Bytes the passes of one batch may hold at once.
constexpr qint64 kBatchMemoryBudget = qint64(2) << 30;

// What a pass over the page will hold at most, from the page's pixel size.
qint64 PassMemoryEstimate(const PassInput& input);

// Runs a pass for each input on `jobs` workers (at least 1) and calls `deliver` with each report
// in input order. Once `stopRequested` returns true no further pass starts; the passes already
// running finish and are delivered. It is asked by the workers before each pass, so it must be
// safe to call from any thread.
void RunPassesInOrder(const std::vector<PassInput>& inputs, int jobs,
                      const std::function<void(int index, PassReport&& report)>& deliver,
                      const std::function<bool()>& stopRequested = {},
                      qint64 memoryBudget = kBatchMemoryBudget);
// The same over `count` inputs made by `inputAt` as each pass starts, so that a long batch holds
// no input per page; `inputAt` is called on the workers, so it must be safe to call from any
// thread.
void RunPassesInOrder(int count, const std::function<PassInput(int index)>& inputAt, int jobs,
                      const std::function<void(int index, PassReport&& report)>& deliver,
                      const std::function<bool()>& stopRequested = {},
                      qint64 memoryBudget = kBatchMemoryBudget);

}  // namespace processing
