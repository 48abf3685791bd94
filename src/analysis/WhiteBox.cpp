/*
 * Blanks a rectangle through the canvas's own fill state, changed around one box call.
 */
#include "analysis/WhiteBox.h"

#include "imaging/Canvas.h"

namespace analysis {

void PaintWhiteBox(imaging::Canvas& canvas, int x1, int y1, int x2, int y2) {
    canvas.SetFillStyle(imaging::FillStyle::Solid);
    canvas.DrawBox(x1, y1, x2, y2, 0xFFFFFFFFu);
    // The style ends transparent whatever the caller had set before.
    canvas.SetFillStyle(imaging::FillStyle::Transparent);
}

}  // namespace analysis
