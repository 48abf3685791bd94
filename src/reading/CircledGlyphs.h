// Circled figures and letters in a line of text: ① to ⑳ and Ⓐ to Ⓩ, as axis names are written
// (①-⑨轴立面图). The recognition models do not know them; the reader finds their rings here and
// reads what is inside with the Latin model.
//
// A circled glyph is a connected ring of ink, about as wide as tall and at least 60 % of the
// line's height, whose ink lies on a circle (every ray from its centre meets it between 78 % and
// 108 % of its radius: the diagonals of a square character such as 口 or 回 do not) and which
// holds ink of its own inside (an O does not). Units: pixels of the binarised image (0 ink, 255
// paper; InkCrop.h), origin top-left, y down.
#pragma once

#include <QChar>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace reading {

// The rings of circled glyphs inside `line` of `binary`, left to right.
std::vector<QRect> FindCircledGlyphs(const QImage& binary, const QRect& line);

// What the ring at `ring` holds: a binarised image of the inside alone (the ring's own ink
// removed), cropped to its ink; null when it holds none.
QImage InsideOfRing(const QImage& binary, const QRect& ring);

// The circled form of "1" to "20" or of a capital letter; empty for anything else.
QString CircledForm(const QString& inside);

}  // namespace reading
