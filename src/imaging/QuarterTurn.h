// Turning a page by whole quarter turns, losslessly: every pixel lands on exactly one pixel and
// the page keeps its size (its sides exchanged by a quarter turn), unlike a turn by any angle,
// which resamples. Used to set a sheet upright that was scanned sideways or upside down.
//
// Turns are clockwise on the screen (y down), as RotateCanvas turns: one quarter turn takes the
// top-left corner to the top-right. Any whole number of quarter turns is taken modulo four.
#pragma once

#include <QImage>

namespace imaging {

class Canvas;

// The image turned clockwise by `quarterTurns` quarter turns (a Format_RGB32 image; null when the
// turned page cannot be allocated).
QImage TurnedByQuarters(const QImage& image, int quarterTurns);

// Turns the canvas's page in place by `quarterTurns` clockwise quarter turns; `scratch` lends its
// buffer for a quarter turn and is left cleared. False, and the page unchanged, when there was not
// the memory for it.
bool TurnCanvasByQuarters(Canvas& canvas, int quarterTurns, Canvas& scratch);

}  // namespace imaging
