// The drawing of a small, dense detail sheet: sections of walls and slabs with their hatching,
// reinforcement bars, dimension chains with small figures, leader lines to notes, and a table of
// bars, packed into the space the frame leaves. Many short thin lines and much small text, close
// to the title block: the sheet a detail drawing set is made of.
//
// Pixels, y down; sizes in paper millimetres at `unitsPerMm` pixels per millimetre.
#pragma once

#include <QRect>

#include <random>

class QPainter;

namespace testkit {

// Draws the detail drawing into `area` with the painter (active on the page), smoothly when
// `smooth`; the painter's state is restored afterwards.
void DrawDetailDrawing(QPainter& painter, const QRect& area, double unitsPerMm, bool smooth,
                       std::mt19937& random);

}  // namespace testkit
