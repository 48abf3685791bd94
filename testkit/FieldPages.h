// Field pages: drawing pages as clerks receive them, drawn at random from a seed, each with the
// truth of what was drawn (class, frame, the cells of its title block, the lean of the page).
//
// Every kind of page the analysis meets in the field has its own generator: clean pages, pages
// skewed by 0.1 to 5 degrees either way, thin frames and 1-pixel rules (some with a pixel of
// jitter), signature strokes and red seals across the title block, rules in light colours, marks
// outside the frame, scans (grey paper, noise, blur, JPEG), title blocks in the frame's
// bottom-right corner or along its right edge; vector exports whose thin rules come out as grey
// pixel pairs, pages saved at a lower resolution than they were drawn at, colour plots with grey
// inner rules beside shaded label cells, ruled approval and as-built stamps over the title block,
// scanner streaks through the whole sheet, sheets turned by a quarter or a half turn, and small
// dense A4 detail sheets. Sizes, resolutions, line widths, fonts, table layouts and what crosses
// them are all random; nothing is fitted to the sample set.
//
// Coordinates: the page is first drawn straight (frame and block in `FieldTruth` are in those
// pixels, y down), then possibly turned a little, spoiled or resampled, and last turned by
// quarter turns; `MapToPage` takes a straight pixel to the page's pixels before the quarter
// turns, that is on the page made upright again.
#pragma once

#include "testkit/FieldTitleBlocks.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

namespace testkit {

enum class FieldKind {
    Clean,         // a frame page as a PDF export gives it: black on white, straight
    TablePage,     // a catalogue page: a ruled table away from the page edges
    Skewed,        // turned by 0.1 to 5 degrees either way, smoothly, as a scanner does
    ThinLines,     // frame of 1-2 pixels, rules and dividers of 1 pixel, some with jitter
    Crossings,     // signature strokes and red seals across the title block
    LightRules,    // frame and table in a light colour (cyan, green, yellow ...)
    MarksOutside,  // plot stamp, trim line, countersign box, notes box, a wide binding margin
    Scanned,       // grey paper, uneven light, blur, noise, JPEG; often a little skewed
    CornerBlock,   // the title block in the frame's bottom-right corner
    EdgeStrip,     // the title block along the frame's right edge
    AntiAliased,   // a vector export: thin rules smoothed into pairs of grey pixels, 100-200 dpi
    Resampled,     // drawn at 150-300 dpi, saved at half to a third of it: rules grey 130-230
    GreyRules,     // a colour plot: the block's inner rules grey, its label cells shaded
    RuledStamps,   // approval and as-built stamps (small ruled tables) over the title block
    Streaks,       // dark scanner streaks running through margin, frame and table alike
    Turned,        // turned by 90, 180 or 270 degrees: scanned sideways or upside down
    SmallDense,    // an A4 portrait detail sheet at 300 dpi: small block, thin rules, dense drawing
};

// Every kind, in the order above.
std::vector<FieldKind> AllFieldKinds();
const char* FieldKindName(FieldKind kind);

struct FieldTruth {
    FieldKind kind = FieldKind::Clean;
    int drawingClass = 8;  // analysis::DrawingClass code: 8 frame class, 4 table class
    // The lean of the page's top edge as the pipeline measures it (positive when the top-right
    // corner lies higher), in degrees; 0 for a straight page.
    double leanDegrees = 0;
    // From straight pixel centres to page pixel coordinates (continuous; pixel i covers i..i+1).
    QTransform toPage;
    // The sheet was turned clockwise by this many quarter turns last of all (1: a landscape sheet
    // scanned as portrait, 2: upside down); turning it back makes `toPage` hold again.
    int quarterTurns = 0;
    QRect frame;  // outer edges of the frame (of the table on a table page), straight pixels
    int frameThickness = 0;
    TitleBlockTruth block;  // frame pages only
    int dotsPerInch = 0;
    QString description;  // what was drawn, for reports: paper, resolution, what was added
};

struct FieldPage {
    QImage image;  // Format_RGB32
    FieldTruth truth;
};

struct FieldPageOptions {
    int maxDotsPerInch = 200;  // the resolution is drawn from 100, 120, 150, 200 up to this
};

// Draws the page of `kind` that `seed` selects; the same kind and seed give the same page.
FieldPage DrawFieldPage(FieldKind kind, std::uint32_t seed, const FieldPageOptions& options = {});

// Where the straight pixel (x, y) lies on the upright page, in page pixel coordinates.
QPointF MapToPage(const FieldTruth& truth, QPointF straightPixel);

// The edges a cell grid should give for the title block's cell at row, column (from 0) on the
// page as the analysis ends with it: made upright (its quarter turns undone), then turned by
// `turnDegrees` with imaging::RotateCanvas (0 when the page stays as it is). Left and top lie 2
// pixels inside the cell, right and bottom 1 pixel, where BuildCellGrid puts them. nullopt for a
// cell the block does not have.
struct CellEdges {
    double left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<CellEdges> ExpectedCell(const FieldPage& page, double turnDegrees, int row,
                                      int column);

// The grid row and column (from 0) of the block's title and number cells: the first grid place
// that holds the cell where the title (the number) was written; nullopt when the block has none.
struct GridPlace {
    int row = 0, column = 0;
};
std::optional<GridPlace> TitlePlace(const FieldTruth& truth);
std::optional<GridPlace> NumberPlace(const FieldTruth& truth);

}  // namespace testkit
