// The outline of a page found from its long lines, and where the title block lies in it.
//
// The outline is a rectangle of four long lines whose ends meet. Among the rectangles a page
// holds (a trim line around the sheet, the frame, boxes inside it), the frame is the largest one
// that covers at least half the page each way and holds a title block:
//   - a table along its bottom: a rule from its left edge to its right edge in its lower half;
//   - a strip along its right edge: a vertical line in its right part from its top edge to its
//     bottom edge;
//   - a block in its bottom-right corner: a rule in its lower half that reaches its right edge,
//     starting well right of its left edge, with a vertical line from that rule's left end down
//     to its bottom edge.
// (looked for in that order).
// A rectangle with a rule from edge to edge in its upper half is a table (a catalogue page), and
// so is the largest rectangle when none holds a title block. Ink outside the frame (stamps, trim
// lines, countersign boxes) and boxes inside it that touch its edges do not matter.
//
// Coordinates: pixels, y down; the corners are the outer corner pixels of the outline.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/FrameDetection.h"
#include "analysis/LongLines.h"
#include "analysis/PageLayout.h"

#include <QRect>

#include <optional>

namespace analysis {

struct Outline {
    Line top, bottom, left, right;  // the four edges (centre lines, thickness)
    // Outer corner pixels: where the outer sides of the edges meet.
    QPointF topLeft, topRight, bottomLeft, bottomRight;
    double Width() const { return topRight.x() - topLeft.x(); }
    double Height() const { return bottomLeft.y() - topLeft.y(); }
};

// The title block inside an outline: its top boundary (a rule; the outline's top edge for a
// strip) and its left boundary (the outline's left edge for a bottom table). Its bottom and
// right boundaries are the outline's.
struct TitleBlockPlace {
    TitleBlockLayout layout = TitleBlockLayout::None;
    Line top;
    Line left;
};

struct PageStructure {
    // FrameClass or TableClass; NotClassified when the page holds no rectangle of long lines.
    DrawingClass drawingClass = DrawingClass::NotClassified;
    Outline outline;
    TitleBlockPlace block;  // on a frame page
    double slope = 0;       // the outline's: its horizontal edges run y = a + slope x
    // A table class page whose outline holds rules from edge to edge in its upper half (rather
    // than the largest rectangle of a page where no frame holds a title block).
    bool ruledTable = false;
};

// The shortest line the page analysis looks at, for a matrix of this size.
int MinLineLength(const BinaryMatrix& matrix);

// Finds the outline and the title block of the page from its long lines.
PageStructure AnalysePageStructure(const BinaryMatrix& ink, const LongLines& lines);

// The same for the page turned clockwise by `quarterTurns` quarter turns (0 to 3), without turning
// the matrix: `turnedLines` are the page's lines turned so (TurnLines), the result is in the
// turned page's coordinates.
PageStructure AnalyseTurnedStructure(const BinaryMatrix& ink, const LongLines& turnedLines,
                                     int quarterTurns);

// The outline whose edges run through the stored corners (corner pixels pushed 2 out in x
// and 1 in y), traced on the matrix; nullopt when an edge is not there.
std::optional<Outline> OutlineFromCorners(const BinaryMatrix& ink, const CornerPoints& corners);

// Where the title block lies inside `outline`.
TitleBlockPlace FindTitleBlock(const BinaryMatrix& ink, const LongLines& lines,
                               const Outline& outline);

// The title block's bounding rectangle (of its outer edges, the outline's edges it shares
// included); empty when the structure holds no block.
QRect BlockBounds(const PageStructure& structure);

// The slope of the outline's edges (weighted by their lengths; vertical edges count mirrored).
double OutlineSlope(const Outline& outline);

// The outline's corners stored as FindFrameCorners stores corners (top-left 2 left and 1 up of
// its pixel, and so on), with the top-right corner placed so that the lean of the top corners is
// the lean of `slope` as nearly as whole pixels allow.
void StoreCorners(const Outline& outline, double slope, CornerPoints& corners);

}  // namespace analysis
