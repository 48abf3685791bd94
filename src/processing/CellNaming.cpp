// The pass's naming of the title and number cells: by their labels, or by the region entries.
#include "processing/PassContext.h"
#include "reading/CellLabels.h"

#include <QElapsedTimer>

namespace processing {

void PassContext::NameCells(EntryCell title, EntryCell number) {
    layout.titleCell = title.entry;
    layout.numberCell = number.entry;
    layout.titleByLabel = layout.numberByLabel = false;
    const bool titleChosen = !(title.entry == title.byDefault);
    const bool numberChosen = !(number.entry == number.byDefault);
    if (Mode() != analysis::AnalysisMode::Robust || layout.titleBlock.Empty() ||
        (titleChosen && numberChosen) || !workspace.Reader().Ready())
        return;
    QElapsedTimer timer;
    timer.start();
    const reading::LabelledCells found = reading::ValueCellsOf(
        layout.titleBlock,
        reading::ReadLabels(workspace.page.Raster(), layout.titleBlock, workspace.Reader()));
    if (found.title && !titleChosen) {
        layout.titleCell = *found.title;
        layout.titleByLabel = true;
    }
    if (found.number && !numberChosen) {
        layout.numberCell = *found.number;
        layout.numberByLabel = true;
    }
    report.seconds.reading += static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace processing
