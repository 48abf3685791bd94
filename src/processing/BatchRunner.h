// Running the passes of a batch on several workers at once.
//
// Each worker has a workspace of its own and runs one pass at a time with one thread for its page
// operations; the reports come back in the order of the inputs, on the calling thread, whatever
// order the workers finish in. Memory stays bounded: a pass reserves what its page needs (the
// page, a scratch page and the matrix) from a budget before it starts, and waits while the passes
// running hold too much of it; a page larger than the budget runs alone.
#pragma once

#include "processing/Pass.h"

#include <functional>
#include <vector>

namespace processing {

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

}  // namespace processing
