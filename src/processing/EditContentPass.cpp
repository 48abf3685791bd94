// The content-edit branch of a pass: up to three cells of the table under a frame-class drawing
// are erased and, where a text is given, rewritten centred in the cell.
#include "analysis/CellGrid.h"
#include "analysis/WhiteBox.h"
#include "imaging/Rounding.h"
#include "processing/PassContext.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace processing {

void EditContent(PassContext& pass, analysis::DrawingClass drawingClass) {
    PassReport& report = pass.report;
    const ProcessingOptions& options = pass.options;
    if (drawingClass != analysis::DrawingClass::FrameClass) {
        return pass.Skip(report.reason.Empty() ? Because(ReasonCode::NotFrameClass)
                                               : report.reason);
    }
    report.scroll = PreviewScroll::TitleBlock;
    imaging::Canvas& page = pass.workspace.page;
    if (!options.editCells) {
        analysis::OutlineCells(analysis::SignedGridOf(pass.layout.titleBlock), page);
        return pass.Skip(Because(ReasonCode::EditCellsOff));
    }
    // The drawing number's cell is never overwritten by an edit: the numbers are what the set is
    // catalogued by. Who means it names another number cell first.
    const CellRef numberCell = options.drawingFrameRegions.number;
    // The cells are found by row and column: a block measured wrong would have other cells
    // rewritten. Where the title and number do not stand where the entries say, nothing is.
    const bool edits = std::any_of(options.cellEdits.begin(), options.cellEdits.end(),
                                   [](const std::optional<CellEdit>& e) { return e.has_value(); });
    if (edits) {
        const PassReason doubt = pass.JudgeEntryCells();
        if (!doubt.Empty()) return pass.Skip(doubt);
    }

    bool edited = false;
    const double fontSize = page.FontSize();
    page.SetFontName(options.editFontName);
    page.SetFontSize(imaging::LeadingNumber(options.editFontSize));
    page.SetFontBold(options.editFontBold);
    for (size_t k = 0; k < options.cellEdits.size(); ++k) {
        const std::optional<CellEdit>& edit = options.cellEdits[k];
        if (!edit) continue;
        const std::optional<analysis::TitleBlockCell> found = pass.LookUp(edit->cell);
        if (!found) continue;
        if (edit->cell == numberCell) {
            report.warnings.push_back(
                BecauseOfCell(ReasonCode::EditOfNumberCell, edit->cell.Text()));
            continue;
        }

        // The inside turns white; the cell's rules survive.
        const QRect& cell = found->inside;
        analysis::PaintWhiteBox(page, cell.left() + 2, cell.top() + 2, cell.right() - 2,
                                cell.bottom() - 2);
        edited = true;
        report.highlights.editedCells[k] =
            QRect(cell.left() + 2, cell.top() + 2, std::abs(cell.right() - cell.left()) - 3,
                  std::abs(cell.bottom() - cell.top()) - 3);
        if (!edit->text) continue;

        const QString& text = *edit->text;
        const int textWidth = imaging::RoundToInt(page.TextWidth(text));
        const int textHeight = imaging::RoundToInt(page.TextHeight(text));
        page.SetCurrentX(cell.left() + 2 + (cell.right() - cell.left() - textWidth - 4) / 2.0);
        page.SetCurrentY(cell.top() + 2 + (cell.bottom() - cell.top() - textHeight - 4) / 2.0);
        page.DrawText(text);
    }
    page.SetFontSize(fontSize);

    if (!edited) {
        if (pass.layout.titleBlock.Empty()) return pass.Skip(Because(ReasonCode::GridNotMeasured));
        return pass.Skip(report.warnings.empty() ? Because(ReasonCode::NothingEdited)
                                                 : report.warnings.front());
    }
    // Edited on screen but not written: done, and saying so, as a composition is.
    if (!options.autoSave) return pass.Done(Because(ReasonCode::SavingOff));
    pass.SaveEditedPage();
}

}  // namespace processing
