// Fitting the three regions a frame-class page gives to the standard frame.
//
// The drawing area (points 4, 5), the title (6, 7) and the number (8, 9) are shrunk to the ink
// inside them, with one light pixel of border. Before the fit the drawing area can lose the small
// table in the frame's top-right corner (erased on the canvas and in the matrix), and after it
// the number's first letter can be replaced by "J" (painted white and printed in the canvas's
// current font).
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/FrameDetection.h"

namespace imaging {
class Canvas;
}

namespace analysis {

struct SourceRegionOptions {
    bool deleteTopRightTable = true;    // only read when first == 4
    bool frameNumberInitialToJ = true;  // only read when first == 8
};

// Fits the rectangle of points `first` (top-left) and `second` (bottom-right); a rectangle
// without ink keeps its points. Throws MatrixReadError on a read outside the matrix (for example
// the table scan of a page whose top-right corner lies less than 600 pixels from the left edge),
// before anything is changed. Point indices outside 0 to 9 change nothing.
void FitSourceRegion(imaging::Canvas& canvas, BinaryMatrix& matrix, CornerPoints& corners,
                     int first, int second, const SourceRegionOptions& options);

}  // namespace analysis
