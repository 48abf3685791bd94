// Erasing a rectangle of a page the way the in-place edits do.
#pragma once

namespace imaging {
class Canvas;
}

namespace analysis {

// Paints the rectangle (x1, y1)-(x2, y2), both corners included, white with the canvas's box
// operation: fill set to solid, a box in white (the working canvas's fill colour is white), fill
// set back to transparent.
void PaintWhiteBox(imaging::Canvas& canvas, int x1, int y1, int x2, int y2);

}  // namespace analysis
