// Drawing sheets whose title block stands where real sets put it, drawn in code with labelled
// cells, so that where the block stands and which cells its labels name are known exactly.
//
// A sheet is a frame (or none) with a drawing in it and a title block of ruled cells: a band
// along the bottom, a block in the bottom-right corner, or a strip down the right edge. Cells are
// given by their outer rectangles between rule centres; each holds a label, a value or nothing.
// Units: page pixels, y down.
#pragma once

#include "analysis/PageLayout.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace fixtures {

struct DrawnCell {
    QRect box;     // between the centres of its rules
    QString text;  // "\n" starts a second line (the English beneath a Chinese label)
};

struct LabelledSheet {
    QImage image;
    analysis::TitleBlockLayout layout = analysis::TitleBlockLayout::None;
    QRect block;  // between the centres of its outer rules
    // The cells the labels name, as the pass numbers them (row, column from the block's top left).
    analysis::CellRef title;
    analysis::CellRef number;
    QString titleText;
    QString numberText;
};

// A drawing sheet of the layout; `standard` leaves the title and number cells empty, as a
// standard frame's are. `withFrame` false draws the block alone at the page's right edge.
LabelledSheet DrawLabelledSheet(analysis::TitleBlockLayout layout, bool standard = false,
                                bool withFrame = true);

}  // namespace fixtures
