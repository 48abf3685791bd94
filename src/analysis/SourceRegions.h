// Fitting the three regions a frame-class page gives to the standard frame.
//
// The drawing area, the title and the number (each a rectangle of two corner pixels, both
// included) are shrunk to the ink inside them, with one light pixel of border. Before the fit the
// drawing area can lose the small table in the frame's top-right corner (erased on the canvas and in the matrix), and after it
// the number's first letter can be replaced by "J" (painted white and printed in the canvas's
// current font).
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/FrameDetection.h"

#include <QRect>

namespace imaging {
class Canvas;
}

namespace analysis {

enum class SourceRegion { DrawingArea, Title, Number };

struct SourceRegionOptions {
    bool deleteTopRightTable = true;    // the drawing area only
    bool frameNumberInitialToJ = true;  // the number only
};

// Fits `region` (on the frame of `frame`); a region without ink keeps its corners. Throws
// MatrixReadError on a read outside the matrix (for example the table scan of a page whose
// top-right corner lies less than 600 pixels from the left edge); the edges fitted before it
// keep their new place.
void FitSourceRegion(imaging::Canvas& canvas, BinaryMatrix& matrix, const CornerPoints& frame,
                     SourceRegion which, QRect& region, const SourceRegionOptions& options);

}  // namespace analysis
