// The EditContent branch of a pass: up to three cells of the table under a frame-class drawing
// are erased and, where a text is given, rewritten centred in the cell.
#include "processing/Session.h"

#include "imaging/Rounding.h"

#include <QRect>

#include <array>
#include <cstdlib>
#include <optional>

namespace processing {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr std::array<Highlight, 3> kCellHighlights = {Highlight::Region0, Highlight::Region1,
                                                      Highlight::Region2};

}  // namespace

void Session::RunEditContent(analysis::DrawingClass drawingClass) {
    if (drawingClass != analysis::DrawingClass::FrameClass) return;
    // This mode always straightens: its dates and names sit in narrow cells.
    if (!DeskewStep()) view_.ScrollToTitleBlock();
    bool edited = false;
    BuildGrid(options_.editCells ? nullptr : &working_);
    if (!options_.editCells) return;

    const double fontSize = working_.FontSize();
    working_.SetFontName(options_.editFontName);
    working_.SetFontSize(imaging::LeadingNumber(options_.editFontSize));
    working_.SetFontBold(options_.editFontBold);
    for (int k = 0; k < 3; ++k) {
        const QStringList parts = options_.cellEdits[k].trimmed().split(QLatin1Char(','));
        if (parts.size() < 2) continue;
        const std::optional<int> row = imaging::TryRoundToInt(imaging::LeadingNumber(parts[0]));
        const std::optional<int> column = imaging::TryRoundToInt(imaging::LeadingNumber(parts[1]));
        analysis::CellRect cell;
        if (!row || !column || !analysis::LookupCell(grid_, *row, *column, cell)) continue;

        // The inside turns white; the cell's rules survive.
        working_.SetFillStyle(imaging::FillStyle::Solid);
        working_.Line(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2, kWhite);
        working_.SetFillStyle(imaging::FillStyle::Transparent);
        edited = true;
        view_.ShowHighlight(kCellHighlights[k],
                            QRect(cell.left + 2, cell.top + 2, std::abs(cell.right - cell.left) - 3,
                                  std::abs(cell.bottom - cell.top) - 3));
        if (parts.size() < 3) continue;

        const QString text = parts[2].trimmed();
        const int textWidth = imaging::RoundToInt(working_.TextWidth(text));
        const int textHeight = imaging::RoundToInt(working_.TextHeight(text));
        working_.SetCurrentX(cell.left + 2 + (cell.right - cell.left - textWidth - 4) / 2.0);
        working_.SetCurrentY(cell.top + 2 + (cell.bottom - cell.top - textHeight - 4) / 2.0);
        working_.Print(text);
    }
    working_.SetFontSize(fontSize);

    if (options_.autoSave && edited) SaveEditedPage();
}

}  // namespace processing
