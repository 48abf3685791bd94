// The text a PDF page shows inside a rectangle, read from the page's own text objects.
//
// Glyphs count for a rectangle when the middle of their box lies in it. They are put in lines
// (glyphs whose middles lie within half a glyph's height of each other), the lines top to bottom
// and each left to right, with a space where a gap wider than a third of the glyph height parts
// two glyphs. Forms drawn on the page are read too. The reading is exact when every glyph found
// has text (its font maps it to Unicode); a rectangle holding none is read from a rendering
// instead (text drawn as strokes).
#pragma once

#include "vector/ContentScanner.h"

#include <QRectF>
#include <QString>
#include <QTransform>

#include <vector>

namespace vector {

struct FoundGlyph {
    QString text;  // empty when the font does not say
    QRectF box;    // in the rectangles' space
    QRectF core;
};

struct CellText {
    QString text;
    int glyphs = 0;      // glyphs found in the rectangle
    bool exact = false;  // glyphs were found and all have text
};

// The glyphs of the content whose middles lie in any of `cells`, which are given in the space
// `toCells` leads to from the content's (the page's user space). Forms are descended into.
std::vector<std::vector<FoundGlyph>> FindGlyphs(ContentScanner& scanner, const std::string& content,
                                                QPDFObjectHandle resources,
                                                const QTransform& toCells,
                                                const std::vector<QRectF>& cells);

// The glyphs as text, in reading order; `covered` glyphs (their middle under one of these
// rectangles) are left out, and `added` texts (each at a point of the same space) put in.
struct AddedText {
    QString text;
    QPointF origin;  // the left end of its baseline
    double height = 0;
};
CellText ArrangeText(std::vector<FoundGlyph> glyphs, const std::vector<QRectF>& covered = {},
                     const std::vector<AddedText>& added = {});

}  // namespace vector
