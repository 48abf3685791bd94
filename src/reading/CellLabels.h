// Finding the title and number cells of a title block by their labels.
//
// A label cell names a field (图名, 图纸名称 Title; 图号, Dwg. No.; 设计, 比例 Scale ...;
// TitleLexicon.h). Its value stands in the neighbour right of it, or else in the one below it,
// that holds no label itself. Neighbours are found by the cells' rectangles, so merged cells and
// rows divided differently are alike: the right neighbour is the cell whose left edge lies just
// right of the label's right edge and whose height covers the label's middle; the one below, the
// cell whose top lies just under the label's bottom and whose width covers the label's middle.
//
// Coordinates: page pixels, y down, rectangles with both corners included.
#pragma once

#include "analysis/PageLayout.h"
#include "reading/TextReader.h"
#include "reading/TitleLexicon.h"

#include <QImage>

#include <optional>
#include <vector>

namespace reading {

struct LabelledCells {
    std::optional<analysis::CellRef> title;   // the value cell of a title label
    std::optional<analysis::CellRef> number;  // the value cell of a number label
    int labels = 0;                           // cells that are labels of any field
};

// The value cells the labels name. `roles` gives the field of each cell of block.Cells(), in
// that order (None: no label, or not read).
LabelledCells ValueCellsOf(const analysis::TitleBlock& block, const std::vector<LabelRole>& roles);

// The field each cell of block.Cells() names as a label, read from `page`. Cells without ink or
// whose ink is no short caption of one or two lines are not read (None).
std::vector<LabelRole> ReadLabels(const QImage& page, const analysis::TitleBlock& block,
                                  TextReader& reader);

// The field the cell of inside `inside` names as a label, read (None when it holds no caption).
LabelRole ReadLabel(const QImage& page, const QRect& inside, TextReader& reader);

}  // namespace reading
