// A drawing catalogue page (图纸目录): a page of the table class. The one drawer of catalogue
// pages: the sample set's received catalogues and the as-built catalogue the program writes.
//
// A ruled table stands well away from the page edges (45 mm at the sides, 50 mm above, 55 mm
// below, as a table page must stand). Above it, at the left, a line names the project (the line
// a table-class edit may replace), with the heading centred further up and the page count at the
// right. A received catalogue also has, under the table at the left, a signature line that starts
// with 编制, and under its bottom-right corner the page's drawing number, its first letter set
// apart by a gap. Texts stay below 48 pixels, so that no glyph has two 50-pixel strokes meeting in
// a corner, which the frame search would take for a corner. Units: page pixels at the page's dots
// per inch, y down. Black on white only.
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

// What a column of the table holds in each entry's row.
enum class CatalogueField { Serial, Number, Title, Paper, Fixed };

struct CatalogueColumn {
    QString caption;
    double share = 0;  // of the table's width
    CatalogueField field = CatalogueField::Fixed;
    QString fixed;  // the text of a Fixed column in every entry's row
};

// The columns of a catalogue as design institutes send it (序号, 图号, 图纸名称, 图幅, 版次,
// 出图日期, 备注), and of the as-built catalogue the program writes (序号, 图号, 图名, 图幅, 备注).
std::vector<CatalogueColumn> ReceivedCatalogueColumns();
std::vector<CatalogueColumn> AsBuiltCatalogueColumns();

constexpr int kCatalogueRows = 12;  // rows under the header of a received catalogue

struct CataloguePageDesign {
    QSize page;  // pixels
    int dotsPerInch = 150;
    QString projectLine;  // the line above the table; empty: none
    QString number;       // under the table, e.g. M-01; empty: none
    QString signature = QStringLiteral("编制：张华　　校对：李明　　审核：王建国　　审定：陈志强");
    int sheet = 1;  // this page and the number of catalogue pages
    int sheets = 1;
    std::vector<CatalogueColumn> columns = ReceivedCatalogueColumns();
    int rows = kCatalogueRows;            // rows under the header
    std::vector<CatalogueEntry> entries;  // at most `rows`
    int firstSerial = 1;                  // the serial number of the first entry
    bool fitText = false;                 // set a text too wide for its cell smaller until it fits
};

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
