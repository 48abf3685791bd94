// A drawing catalogue page (图纸目录): a page of the table class.
//
// A ruled table stands well away from the page edges. Above it, at the left, a line names the
// project (the line a table-class edit may replace), with the heading centred further up and the
// page count at the right; under it, at the left, a signature line that starts with 编制; under
// its bottom-right corner the page's drawing number, its first letter set apart by a gap. Texts
// stay below 48 pixels, so that no glyph has two 50-pixel strokes meeting in a corner. Units:
// page pixels at the page's dots per inch, y down.
#pragma once

#include "samples/DrawingSurface.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace samples {

struct CatalogueEntry {
    QString number;
    QString title;
    QString paper;  // A1, A3 ...
};

struct CataloguePageDesign {
    QSize page;  // pixels
    int dotsPerInch = 150;
    QString projectLine;  // the line above the table
    QString number;       // e.g. M-01
    int sheet = 1;        // this page and the number of catalogue pages
    int sheets = 1;
    std::vector<CatalogueEntry> entries;  // at most kCatalogueRows
    int firstSerial = 1;                  // the serial number of the first entry
};

constexpr int kCatalogueRows = 12;  // rows under the header

struct CatalogueLayout {
    QRect table;        // outer edges of the table
    int border = 0;     // pixels: the table's outer border
    QRect projectLine;  // the project line is written inside these boxes
    QRect signature;
    QRect number;
};

CatalogueLayout LayOutCataloguePage(const CataloguePageDesign& design);

void DrawCataloguePage(DrawingSurface& surface, const CataloguePageDesign& design);

}  // namespace samples
