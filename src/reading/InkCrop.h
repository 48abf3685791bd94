// Preparing a rectangle of a page for recognition: binarise, remove rules, crop to the ink and
// split into lines.
//
// The rectangle is binarised against its own paper and ink: the grey of most of it and the
// darkest grey of any amount, so that grey paper, a faint scan or a coloured line reads as well as
// black on white; a pixel is ink when it lies less than 62 % of the way from the ink to the paper,
// or less than 85 % where it is the middle of a thin stroke (darker than its neighbours across
// it, and on one side by a fifth of the contrast: a scan's grain is not), so that a thin stroke
// drawn anti-aliased stays whole. Specks of one or two pixels (a scan's grain) turn white. A
// rectangle whose ink and paper lie
// less than 48 grey levels apart holds no ink. A run of
// dark pixels along a row of the top or bottom quarter covering 60 % of the width, or along a
// column of the left or right eighth covering 80 % of the height, is a rule (a cell's edge, or a
// 1-pixel rule the box caught) and turns white: text never runs that long in a cell; so does a
// column anywhere covering 92 % of the height (a scanner's streak or a stamp's side). The ink
// left is cut into lines at rows without ink; a band less than 40 % of the tallest one's height
// (a dot, an accent, a stroke of "三" standing alone) joins its nearer neighbour. Units: pixels of
// the rectangle, origin top-left, y down.
#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace reading {

struct CellPixels {
    QImage grey;    // Format_Grayscale8, stretched: the ink black, the paper white
    QImage binary;  // Format_Grayscale8, 0 for ink and 255 for paper
};

// The rectangle's pixels, rules (and their grey fringes) turned white in both images. The
// rectangle is clipped to the page; a rectangle outside the page gives null images.
CellPixels CellPixelsOf(const QImage& page, const QRect& box);

// The binary image of CellPixelsOf.
QImage BinarisedWithoutRules(const QImage& page, const QRect& box);

// The boxes of the text lines of a binarised image, top to bottom, each the bounding box of its
// ink; empty when the image has no ink.
std::vector<QRect> TextLines(const QImage& binary);

// A piece of ink of its own (8-connected) inside an area of a binarised image: its box in the
// area's coordinates, and its label (from 1).
struct InkComponent {
    QRect box;
    int label = 0;
};

// The pieces of ink inside `area` of `binary` (0 ink), in the order their first pixel comes
// row by row; `labels` receives each pixel's label (0: paper), row-major over the area.
std::vector<InkComponent> InkComponents(const QImage& binary, const QRect& area,
                                        std::vector<int>& labels);

}  // namespace reading
