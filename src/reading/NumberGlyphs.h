// The glyphs of a drawing number written in its cell, found as a line of text of the number's own
// height, so that its first character can be rewritten in place.
//
// The cell's ink is binarised as the reader takes it (InkCrop.h) and cut into pieces of ink of
// their own. What is not part of the number's line is left out:
//   - pieces touching the cell's edge: strokes crossing its border (a signature from the cell
//     above, a seal's ring, a rule);
//   - pieces far taller than the line, or reaching well above or below it: a signature or a
//     seal's arc across the text;
//   - pieces that stand before the first glyph of the line's height, far from it or much smaller
//     than it: a speck, a dash or a stroke of a pen left of the number.
// The line is the band most pieces of one height share. The glyphs left are joined into
// characters where they overlap across (the parts of 建 or 施), and a first character that is a
// CJK one is as wide as it is high, whatever pieces make it.
//
// Units: page pixels, origin top-left, y down; rectangles include both corners.
#pragma once

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace reading {

struct NumberGlyphs {
    int lineTop = 0, lineBottom = 0;  // the band of the line's tall glyphs
    std::vector<QRect> characters;    // left to right, each the box of its ink
    double stroke = 0;                // the glyphs' typical stroke width
    // The cell with the number's glyphs alone (and the pixel around their ink), paper elsewhere:
    // what the reader reads without the marks beside the number. Its pixels are the cell's
    // (`box` clipped to the page), from its top-left.
    QImage alone;
};

// The characters of the number written inside `box` of `page`; `firstIsCjk`: its first character
// was read as a CJK one. nullopt when no line of glyphs at least 5 pixels high is found.
std::optional<NumberGlyphs> FindNumberGlyphs(const QImage& page, const QRect& box,
                                             bool firstIsCjk);

// The typical stroke width of the ink (0) in `area` of the binary image: the median, over its ink
// pixels, of the shorter of the across and down runs each lies in. 0 without ink.
double StrokeWidth(const QImage& binary, const QRect& area);

}  // namespace reading
