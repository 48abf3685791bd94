// The content-edit branch of a pass: up to three cells of the table under a frame-class drawing
// are erased and, where a text is given, rewritten centred in the cell.
#include "analysis/WhiteBox.h"
#include "imaging/Rounding.h"
#include "processing/PassContext.h"

#include <QRect>

#include <array>
#include <cstdlib>

namespace processing {

namespace {

constexpr std::array<Highlight, 3> kCellHighlights = {Highlight::Region0, Highlight::Region1,
                                                      Highlight::Region2};

}  // namespace

void EditContent(PassContext& pass, analysis::DrawingClass drawingClass) {
    PassReport& report = pass.report;
    const ProcessingOptions& options = pass.options;
    if (drawingClass != analysis::DrawingClass::FrameClass) {
        return pass.Skip(report.reason.Empty() ? Because(ReasonCode::NotFrameClass)
                                               : report.reason);
    }
    // This mode always straightens: its dates and names sit in narrow cells.
    if (!pass.Straighten()) report.scroll = PreviewScroll::TitleBlock;
    imaging::Canvas& page = pass.workspace.page;
    pass.MeasureGrid(options.editCells ? nullptr : &page);
    if (!options.editCells) return pass.Skip(Because(ReasonCode::EditCellsOff));
    // The drawing number's cell is never overwritten by an edit: the numbers are what the set is
    // catalogued by. Who means it names another number cell first.
    const std::optional<analysis::RegionCell> numberCell =
        analysis::ReadRegionSpec(options.drawingFrameRegions[1]);

    bool edited = false;
    const double fontSize = page.FontSize();
    page.SetFontName(options.editFontName);
    page.SetFontSize(imaging::LeadingNumber(options.editFontSize));
    page.SetFontBold(options.editFontBold);
    for (int k = 0; k < 3; ++k) {
        const QString edit = options.cellEdits[k].trimmed();
        const std::optional<analysis::RegionCell> named = analysis::ReadRowColumn(edit);
        analysis::CellRect cell;
        if (!named || !analysis::LookupCell(report.grid, named->row, named->column, cell)) continue;
        if (numberCell && named->row == numberCell->row && named->column == numberCell->column) {
            report.warnings.push_back(
                BecauseOfCell(ReasonCode::EditOfNumberCell,
                              QStringLiteral("%1,%2").arg(named->row).arg(named->column)));
            continue;
        }

        // The inside turns white; the cell's rules survive.
        analysis::PaintWhiteBox(page, cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
        edited = true;
        report.Highlight(kCellHighlights[k],
                         QRect(cell.left + 2, cell.top + 2, std::abs(cell.right - cell.left) - 3,
                               std::abs(cell.bottom - cell.top) - 3));
        const QStringList parts = edit.split(QLatin1Char(','));
        if (parts.size() < 3) continue;

        const QString text = parts[2].trimmed();
        const int textWidth = imaging::RoundToInt(page.TextWidth(text));
        const int textHeight = imaging::RoundToInt(page.TextHeight(text));
        page.SetCurrentX(cell.left + 2 + (cell.right - cell.left - textWidth - 4) / 2.0);
        page.SetCurrentY(cell.top + 2 + (cell.bottom - cell.top - textHeight - 4) / 2.0);
        page.Print(text);
    }
    page.SetFontSize(fontSize);

    if (!edited) {
        if (report.grid.Empty()) return pass.Skip(Because(ReasonCode::GridNotMeasured));
        return pass.Skip(report.warnings.empty() ? Because(ReasonCode::NothingEdited)
                                                 : report.warnings.front());
    }
    if (!options.autoSave) return pass.Skip(Because(ReasonCode::SavingOff));
    pass.SaveEditedPage();
}

}  // namespace processing
