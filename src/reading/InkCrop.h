// Preparing a rectangle of a page for recognition: binarise, remove rules, crop to the ink and
// split into lines.
//
// The rectangle is binarised at the page analysis's threshold (dark: luma below 128). A run of
// dark pixels along a row of the top or bottom quarter covering 60 % of the width, or along a
// column of the left or right eighth covering 80 % of the height, is a rule (a cell's edge, or a
// 1-pixel rule the box caught) and turns white: text never runs that long in a cell. The ink
// left is cut into lines at rows without ink; a band less than 40 % of the tallest one's height
// (a dot, an accent, a stroke of "三" standing alone) joins its nearer neighbour. Units: pixels of
// the rectangle, origin top-left, y down.
#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace reading {

// The rectangle's pixels as Format_Grayscale8, 0 for dark and 255 for light, rules turned white.
// The rectangle is clipped to the page; a rectangle outside the page gives a null image.
QImage BinarisedWithoutRules(const QImage& page, const QRect& box);

// The boxes of the text lines of a binarised image, top to bottom, each the bounding box of its
// ink; empty when the image has no ink.
std::vector<QRect> TextLines(const QImage& binary);

}  // namespace reading
