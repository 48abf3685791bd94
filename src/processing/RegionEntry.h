// The row and column the user typed for an entry of a region list, held against the title block
// measured last.
//
// A row or column of 0 or less becomes 1 without a sound; one beyond the block is lowered to its
// last row or column with a beep.
#pragma once

#include "processing/ProcessingOptions.h"

#include <QString>

#include <optional>

namespace processing {

struct RegionEntryEdit {
    CellRef cell;
    int beeps = 0;  // one for each bound that was exceeded
};

// The cell the answer names, on a block of `rows` x `columns` (0 x 0: none measured yet). The
// answer is read as ReadCellRef reads it (pieces after the second ignored). nullopt, nothing to
// change, when it has fewer than two pieces (an empty or cancelled answer among them), a number
// does not fit a 32-bit integer, or a bound is needed (a value above 0) while no block has been
// measured.
std::optional<RegionEntryEdit> BoundRegionAnswer(const QString& answer, int rows, int columns);

}  // namespace processing
