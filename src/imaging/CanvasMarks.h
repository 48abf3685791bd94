// What was drawn on a canvas, mark by mark, for a caller that draws the same again elsewhere:
// the vector route redraws a pass's edits of a page as PDF content.
//
// Units: canvas pixels, origin top-left, y down; rectangles include both corners.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <vector>

namespace imaging {

struct CanvasMark {
    enum class Kind { Box, Text, Picture };
    Kind kind = Kind::Box;

    // Box: the rectangle, filled with `fill` when `filled`, then outlined `lineWidth` pixels
    // wide inside its edges in `colour`.
    // Picture: the rectangle that received `source` of a picture of `sourceSize`, stretched.
    QRect rect;
    bool filled = false;
    QRgb fill = 0;
    QRgb colour = 0;  // Box: the outline; Text: the text
    int lineWidth = 0;

    // Text: one line whose baseline starts at `origin`, in the font the canvas was asked for
    // (its name as requested, its size in pixels, its weight); `advance` pixels wide in it.
    QString text;
    QString fontName;
    int fontPixels = 0;
    bool bold = false;
    QPointF origin;
    double advance = 0;

    QRect source;
    QSize sourceSize;
};

using CanvasMarks = std::vector<CanvasMark>;

}  // namespace imaging
