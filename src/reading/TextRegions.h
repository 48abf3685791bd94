// Where a page's title and drawing number are written.
//
// LocateTextRegions takes the page's layout as the analysis made it, and the matrix it was made
// from: it never analyses the page again. The page is taken as the pipeline holds it: straightened
// already when it leaned.
//
// - A frame-class page: the cells the two region entries name in the title block (1,9 and 2,10
//   on a drawing as it came; 1,4 and 2,11 on a page composed on the standard frame), inside their
//   rules.
// - A table-class page (a catalogue, a cover, a list of notes) has no cells for them: its title
//   is the heading, the tallest line of text above the table; its number is the first line of text
//   under the table at the right (where the table-class edit rewrites its initial); the line just
//   above the table, cut at its first wide gap, is the project line ("工程名称：…").
// - Any other page: nothing is found.
//
// Units: page pixels, origin top-left, y down. Rectangles are empty when not found.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/PageLayout.h"

#include <QRect>
#include <QString>

#include <vector>

namespace reading {

// The cells of the title and of the number.
struct RegionEntries {
    analysis::CellRef title;
    analysis::CellRef number;
};

struct TextRegions {
    analysis::DrawingClass drawingClass = analysis::DrawingClass::NotClassified;
    // The lean of the frame's (or table's) top edge on the page as analysed, degrees, positive
    // when its right end lies higher; 0 when nothing was found.
    double lean = 0;
    QRect title;
    QRect number;
    QRect projectLine;  // table class only
    // Frame class: the cells of the table under the frame, row by row, left to right (cells
    // merged from the row above are left out); the project name is looked for among them.
    std::vector<std::vector<QRect>> cells;
};

// The regions of the page whose `layout` the analysis made from `matrix`. Never throws: a search
// that would read outside the matrix finds nothing.
TextRegions LocateTextRegions(const analysis::BinaryMatrix& matrix,
                              const analysis::PageLayout& layout, const RegionEntries& entries);

// The regions for each of several entry sets.
std::vector<TextRegions> LocateTextRegions(const analysis::BinaryMatrix& matrix,
                                           const analysis::PageLayout& layout,
                                           const std::vector<RegionEntries>& entrySets);

// The regions for each of several entry sets, from one analysis of the page.
std::vector<TextRegions> LocateTextRegions(const imaging::Canvas& page,
                                           const std::vector<RegionEntries>& entrySets);

}  // namespace reading
