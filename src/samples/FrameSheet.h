// Drawing sheets of the frame class, and the standard as-built frame.
//
// A sheet has a frame close to the page edges (25 mm binding margin on the left, 10 mm on the
// other sides) and a table of two rows along the frame's bottom edge, from its left edge to its
// right edge. The first cell of the table spans both rows; the other dividers of the two rows lie
// at different places, each stopping at the rules that bound its row, so that the rows are
// divided differently. A drawing sheet also has a small table in the frame's top-right corner
// and a floor plan inside; the standard frame has neither.
//
// What the analysis relies on, and the layout keeps: nothing above the frame; nothing but the
// table's rules meets the frame's left edge; table rules and dividers 3 pixels thick or more (so
// that a page turned by a degree and back still has dividers dark over a row's full height);
// texts well inside their cells. Units: page pixels at the sheet's dots per inch, y down.
#pragma once

#include "samples/DrawingSurface.h"
#include "samples/FloorPlan.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace samples {

enum class CellRole {
    Label,      // a printed caption such as 设计
    Value,      // a name, a date, a scale
    Title,      // the drawing title, larger and bold
    Number,     // the drawing number: its first letter, a gap, then the rest
    Signature,  // a hand-written name
};

struct CellText {
    QString text;
    CellRole role = CellRole::Value;
};

struct TitleBlockDesign {
    double mergedWidth = 0.12;  // the first cell's width, as a share of the frame's width
    QStringList mergedLines;    // its text, one line each (the first in bold)
    // For each row, the dividers after the first cell as shares of the frame's width from its
    // left edge, and the texts of the cells from the second on (an empty text leaves it blank).
    std::array<std::vector<double>, 2> dividers;
    std::array<std::vector<CellText>, 2> cells;

    // Cells of each row, the first (merged) cell included.
    std::vector<int> CellsPerRow() const;
};

// The title block of a drawing sheet: title in row 1 column 9, number in row 2 column 10, dates in
// row 1 column 8 and row 2 column 8, the scale in row 1 column 11 and `pageText` in row 1
// column 12.
TitleBlockDesign DrawingTitleBlock(const QString& title, const QString& number, int scale,
                                   const QString& pageText);

// The title block of the standard as-built frame: an empty title cell in row 1 column 4, the
// compiled-by signature in row 1 column 10, an empty number cell in row 2 column 11.
TitleBlockDesign StandardTitleBlock();

struct FrameSheetDesign {
    QSize page;  // pixels
    int dotsPerInch = 150;
    int frameThickness = 5;  // pixels
    bool drawing = true;     // false: the standard frame (no top-right table, no plan)
    QString title;
    QString number;
    QString pageText;        // e.g. 第3页
    std::uint32_t seed = 1;  // of the floor plan
};

struct FrameSheetLayout {
    QRect frame;  // outer edges of the frame
    int frameThickness = 0;
    int tableTop = 0;    // first row of the table's top rule
    int middleRule = 0;  // first row of the rule between the two rows
    // First column of every divider of each row, left to right; the first cell's divider first.
    std::array<std::vector<int>, 2> dividerX;
    QRect topRightTable;  // empty on the standard frame
    TitleBlockDesign titleBlock;
    FloorPlanLayout plan;  // its area is empty on the standard frame

    // The inside of a cell (between its rules), row and column from 1; the first column is the
    // same merged cell in both rows. An empty rectangle for a cell the table does not have.
    QRect CellInside(int row, int column) const;
};

FrameSheetLayout LayOutFrameSheet(const FrameSheetDesign& design);

void DrawFrameSheet(DrawingSurface& surface, const FrameSheetDesign& design);

}  // namespace samples
