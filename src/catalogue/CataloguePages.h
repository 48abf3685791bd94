// The catalogue as page images: table-class pages the page analysis itself takes for tables, drawn
// by the one drawer of catalogue pages (samples/CataloguePage.h).
//
// Each page is A3 landscape at 150 dpi (2480 × 1754, the size of a page composed on the sample
// standard frame): the heading 图纸目录 at the top, the project line ("工程名称：…") above the
// table's left end when the project is known and the page count at its right end, then the ruled
// table with a header row and kRowsPerPage rows: 序号, 图号, 图名, 图幅, 备注; a text too wide for
// its cell is set smaller until it fits.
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
