// Finding the drawing frame (or table) of a page and classing the page.
//
// FindFrameCorners binarises the page, searches the four corners of a frame along diagonals from
// the page corners (each corner pixel must start two fully dark 50-pixel arms), classes four
// corners by plausibility, distance from the page edges, ink above the frame and the rules that
// meet the frame's left edge, and falls back to a long top and bottom rule through the page's
// middle when fewer than four corners are found. Coordinates: canvas pixels, y down.
#pragma once

#include "analysis/BinaryMatrix.h"

#include <QPoint>

#include <array>

namespace analysis {

enum class DrawingClass : int {
    FrameClass = 8,       // a drawing frame near the page edges with a table under the drawing
    TableClass = 4,       // any other recognisable outline (corners or a top and a bottom rule)
    TopRuleOnly = 2,      // fewer than four corners, a top rule only
    BottomRuleOnly = -2,  // fewer than four corners, a bottom rule only
    NotClassified = 0,
};

// The four corners of a frame or table as detection stores them: pushed outwards from the corner
// pixel found, 2 pixels in x and 1 in y. On a page classed by its rules alone, the ends of the top
// rule are the top corners and the ends of the bottom rule the bottom ones.
struct CornerPoints {
    QPoint topLeft;
    QPoint bottomRight;
    QPoint bottomLeft;
    QPoint topRight;

    void Clear() { *this = CornerPoints(); }
    friend bool operator==(const CornerPoints&, const CornerPoints&) = default;
};

// The lean of the top edge, top-left to top-right corner, in degrees: positive when the top-right
// corner lies higher on the page. 0 when both corners have the same x.
double LeanOf(const CornerPoints& corners);

// Rebuilds `matrix` from the canvas, writes the corners found into `corners` (which the caller
// has cleared) and returns the class. `margin` is a border no search enters (the pipeline passes
// 5). Throws MatrixReadError when a search reads outside the matrix (very small pages, or an
// empty canvas); the pipeline takes that as NotClassified. `yield` as for BuildBinaryMatrix.
DrawingClass FindFrameCorners(const imaging::Canvas& canvas, int margin, BinaryMatrix& matrix,
                              CornerPoints& corners, const std::function<void()>& yield = {});

// FindFrameCorners on a matrix that is already built: the searches and the classification only.
DrawingClass FindFrameCornersInMatrix(const BinaryMatrix& matrix, int margin,
                                      CornerPoints& corners);

// A readable name of a class ("FrameClass", ...), for reports.
const char* DrawingClassName(DrawingClass drawingClass);

}  // namespace analysis
