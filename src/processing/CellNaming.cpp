// The pass's naming of the title and number cells: by their labels, or by the region entries.
#include "processing/PassContext.h"
#include "reading/CellLabels.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace processing {

namespace {

constexpr double kSamePlace = 0.01;  // of the block's extent a cell may lie from its place before

std::vector<QRectF> CellPlaces(const analysis::PageLayout& layout) {
    std::vector<QRectF> places;
    const QRect& b = layout.blockBounds;
    if (b.width() <= 0 || b.height() <= 0) return places;
    for (const analysis::TitleBlockCell& cell : layout.titleBlock.Cells()) {
        const QRect& c = cell.inside;
        places.emplace_back(double(c.left() - b.left()) / b.width(),
                            double(c.top() - b.top()) / b.height(), double(c.width()) / b.width(),
                            double(c.height()) / b.height());
    }
    return places;
}

bool SamePlaces(const std::vector<QRectF>& a, const std::vector<QRectF>& b) {
    if (a.size() != b.size() || a.empty()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].left() - b[i].left()) > kSamePlace ||
            std::abs(a[i].top() - b[i].top()) > kSamePlace ||
            std::abs(a[i].right() - b[i].right()) > kSamePlace ||
            std::abs(a[i].bottom() - b[i].bottom()) > kSamePlace)
            return false;
    }
    return true;
}

bool Decisive(reading::LabelRole role) {
    return role == reading::LabelRole::Title || role == reading::LabelRole::Number;
}

// The label each cell of the block is: as read on the last block whose cells lie in the same
// places (the same title block on another sheet of the set, of any size) when the labels that
// named its title and number read the same here, else read afresh.
std::vector<reading::LabelRole> LabelsOfBlock(PassWorkspace& workspace,
                                              const analysis::PageLayout& layout) {
    const QImage& page = workspace.page.Raster();
    reading::TextReader& reader = workspace.Reader();
    const std::vector<analysis::TitleBlockCell> cells = layout.titleBlock.Cells();
    std::vector<QRectF> places = CellPlaces(layout);
    if (workspace.labels && SamePlaces(workspace.labels->cells, places)) {
        const std::vector<reading::LabelRole>& known = workspace.labels->roles;
        bool same = std::any_of(known.begin(), known.end(), Decisive);
        for (size_t i = 0; i < cells.size() && same; ++i) {
            if (Decisive(known[i]))
                same = reading::ReadLabel(page, cells[i].inside, reader) == known[i];
        }
        if (same) return known;
    }
    std::vector<reading::LabelRole> roles = reading::ReadLabels(page, layout.titleBlock, reader);
    workspace.labels = PassWorkspace::KnownLabels{std::move(places), roles};
    return roles;
}

}  // namespace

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
    const reading::LabelledCells found =
        reading::ValueCellsOf(layout.titleBlock, LabelsOfBlock(workspace, layout));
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
