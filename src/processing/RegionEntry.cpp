#include "processing/RegionEntry.h"

#include "analysis/CellGrid.h"

namespace processing {

std::optional<RegionEntryEdit> EditRegionEntryText(const QString& entry, const QString& answer,
                                                   int rows, int columns) {
    const std::optional<analysis::RegionCell> cell = analysis::ReadRowColumn(answer);
    if (!cell) return std::nullopt;
    const int row = cell->row, column = cell->column;
    const bool measured = rows > 0 && columns > 0;
    if (!measured && (row > 0 || column > 0)) return std::nullopt;

    RegionEntryEdit edit;
    const auto bound = [&edit](int value, int limit) {
        if (value <= 0) return 1;
        if (value > limit) {
            ++edit.beeps;
            return limit;
        }
        return value;
    };
    const int boundedRow = bound(row, rows);
    const int boundedColumn = bound(column, columns);
    edit.entry = entry.left(analysis::kRegionLabelLength) + QString::number(boundedRow) + u',' +
                 QString::number(boundedColumn);
    return edit;
}

}  // namespace processing
