// The catalogue as page images: table-class pages the page analysis itself takes for tables.
//
// Each page is A3 landscape at 150 dpi (2480 × 1754, the size of a page composed on the sample
// standard frame): the heading 图纸目录 at the top, the project line ("工程名称：…") above the
// table's left end when the project is known and the page count at its right end, then a ruled
// table well away from the page edges (45 mm at the sides, 50 mm above, 55 mm below, as a table
// page must stand) with a header row and kRowsPerPage rows: 序号, 图号, 图名, 图幅, 备注. Text
// stays below 48 pixels, so that no glyph makes two 50-pixel strokes meeting in a corner, which
// the frame search would take for a corner. Black on white only.
#pragma once

#include "catalogue/CatalogueRows.h"

#include <QImage>

#include <vector>

namespace catalogue {

constexpr int kRowsPerPage = 20;

// One page per kRowsPerPage rows (one empty page for no rows).
std::vector<QImage> DrawCataloguePages(const std::vector<CatalogueRow>& rows,
                                       const QString& projectName);

}  // namespace catalogue
