// Editing an entry of a region list ("图名区域行列号：1,4") with the row and column the user typed.
//
// The entry's first 8 characters are its label (seven characters and "："), the rest the cell as
// row "," column, both counted from 1. The answer is held against the size of the cell grid
// measured last: a row or column of 0 or less becomes 1 without a sound, one beyond the grid is
// lowered to the grid's last row or column with a beep.
#pragma once

#include <QString>

#include <optional>

namespace processing {

struct RegionEntryEdit {
    QString entry;  // label + row + "," + column
    int beeps = 0;  // one for each bound that was exceeded
};

// The entry after the answer, on a grid of `rows` x `columns` (0 x 0: no grid measured yet).
// The answer is split at ASCII commas (pieces after the second ignored); each number is the
// number at the start of its piece, rounded half to even. nullopt, nothing to change, when the
// answer has fewer than two pieces (an empty or cancelled answer among them), a number does not
// fit a 32-bit integer, or a bound is needed (a value above 0) while no grid has been measured.
std::optional<RegionEntryEdit> EditRegionEntryText(const QString& entry, const QString& answer,
                                                   int rows, int columns);

}  // namespace processing
