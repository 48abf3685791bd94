/*
 * Turns a typed answer into a cell inside the measured title block, and counts the beeps due
 * instead of sounding them.
 */
#include "processing/RegionEntry.h"

#include "processing/OptionTable.h"

namespace processing {

std::optional<RegionEntryEdit> BoundRegionAnswer(const QString& answer, int rows, int columns) {
    const std::optional<CellRef> cell = ReadCellRef(answer);
    if (!cell) return std::nullopt;
    const bool measured = rows > 0 && columns > 0;
    // Values of 0 or less pass even without a block, since they become 1 and need no limit.
    if (!measured && (cell->row > 0 || cell->column > 0)) return std::nullopt;

    RegionEntryEdit edit;
    const auto bound = [&edit](int value, int limit) {
        if (value <= 0) return 1;
        if (value > limit) {
            ++edit.beeps;
            return limit;
        }
        return value;
    };
    // On a 3 x 5 block, row 7 and column 0 give cell 3, 1 and one beep.
    edit.cell = {bound(cell->row, rows), bound(cell->column, columns)};
    return edit;
}

}  // namespace processing
