// The drawing inside a sample frame: a floor plan with axis lines and their bubbles, walls with
// windows and door openings, columns, dimension chains, room names, the plan's title with its
// scale, and a column of notes beside it.
//
// Sizes are paper millimetres converted at the sheet's dots per inch; the plan's scale is the
// first of the usual ones (1:50 ... 1:300) at which it fits. Everything follows from the seed.
#pragma once

#include "samples/DrawingSurface.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace samples {

struct FloorPlanLayout {
    QRect area;               // everything of the plan stays inside, notes included
    double unitsPerMm = 0;    // page units per paper millimetre
    int scale = 100;          // 1:scale
    std::vector<int> spansX;  // axis distances in real millimetres, left to right
    std::vector<int> spansY;  // top to bottom
    std::uint32_t seed = 0;
};

// Picks axes and scale for the area. `dpi` is the page's dots per inch.
FloorPlanLayout LayOutFloorPlan(const QRect& area, int dpi, std::uint32_t seed);

// Draws the plan; `title` is written under it with the scale.
void DrawFloorPlan(DrawingSurface& surface, const FloorPlanLayout& layout, const QString& title);

}  // namespace samples
