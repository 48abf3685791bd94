#include "processing/RegionEntry.h"

#include "imaging/Rounding.h"

#include <QStringList>

namespace processing {

namespace {

constexpr int kLabelLength = 8;  // seven characters naming the region and the full-width colon

}  // namespace

std::optional<RegionEntryEdit> EditRegionEntryText(const QString& entry, const QString& answer,
                                                   int rows, int columns) {
    const QStringList pieces = answer.split(QLatin1Char(','));
    if (pieces.size() < 2) return std::nullopt;
    const std::optional<int> row = imaging::TryRoundToInt(imaging::LeadingNumber(pieces[0]));
    const std::optional<int> column = imaging::TryRoundToInt(imaging::LeadingNumber(pieces[1]));
    if (!row || !column) return std::nullopt;
    const bool measured = rows > 0 && columns > 0;
    if (!measured && (*row > 0 || *column > 0)) return std::nullopt;

    RegionEntryEdit edit;
    const auto bound = [&edit](int value, int limit) {
        if (value <= 0) return 1;
        if (value > limit) {
            ++edit.beeps;
            return limit;
        }
        return value;
    };
    const int boundedRow = bound(*row, rows);
    const int boundedColumn = bound(*column, columns);
    edit.entry = entry.left(kLabelLength) + QString::number(boundedRow) + u',' +
                 QString::number(boundedColumn);
    return edit;
}

}  // namespace processing
