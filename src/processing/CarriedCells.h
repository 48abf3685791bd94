// Before a frame swap calls a page done, the cells it carries onto the standard frame are checked
// against what they hold, so that a title block measured wrong (a column missed, a stamp's box
// taken for a divider) is skipped with the reason instead of composed from the wrong cells:
//   - the title cell must not hold a scale, a date, a person's name, a drawing number, a label of
//     the table, a stamp's words or figures only;
//   - the number cell must not hold a scale, a date, a person's name, a label, a stamp's words or
//     Chinese words without a figure;
//   - the label cell to the left of either, where it is read, must not name another field;
//   - a cell without ink (text too faint or too rough to read is ink) is carried only when its
//     label names it.
// A reading the engine is unsure of (one a clerk would be asked to check) is no evidence against a
// cell. The
// checks confirm the cells the region entries name; they never move them.
#pragma once

#include "processing/PassReason.h"
#include "reading/TextReader.h"

#include <QImage>
#include <QRect>

#include <optional>

namespace processing {

struct CarriedReadings {
    reading::Reading title;
    reading::Reading number;
    // Whether the cells hold ink, where nothing was read in them.
    bool titleInked = true;
    bool numberInked = true;
    // The label cells to the left of the title and of the number, where the table has them and
    // they were read (LabelsNeeded).
    std::optional<reading::Reading> titleLabel;
    std::optional<reading::Reading> numberLabel;
};

// Which labels beside the cells should be read: those of a cell whose own text does not show what
// it is. Neither: the title reads as a title and the number as a drawing number.
struct LabelsToRead {
    bool title = false;
    bool number = false;
};
LabelsToRead LabelsNeeded(const CarriedReadings& read);

// Whether the box of the page holds ink: marks well darker than its paper inside its middle
// (a rule along its edge is left out), however faint or rough for the reader.
bool HoldsInk(const QImage& page, const QRect& box);

// Why the cells must not be carried; empty when nothing speaks against them.
PassReason JudgeCarriedCells(const CarriedReadings& read);

}  // namespace processing
