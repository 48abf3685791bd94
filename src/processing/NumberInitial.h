// The as-built initial J of a drawing number, drawn on the number's own first glyph.
//
// The number's glyphs are found as a line of text (NumberGlyphs.h), so that a speck, a pen's
// stroke, a seal's arc or a signature beside the number is never taken for its first character.
// The J is drawn to match the glyph it replaces: as high as it (as high as the figures, where it
// replaces a CJK character), of its stroke weight (the regular or bold face, whichever is nearer)
// and at the spacing the glyph kept from the next one. A number beginning with a figure keeps all
// its figures: the J goes before it, at the spacing of its glyphs; a number beginning with J stays
// as it is.
//
// Units: canvas pixels, origin top-left, y down; rectangles include both corners.
#pragma once

#include "reading/TextReader.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace imaging {
class Canvas;
}

namespace processing {

enum class InitialEdit {
    Replace,    // the first character becomes J: "S-03" → "J-03", "建施-09" → "J施-09"
    PutBefore,  // a figure first: "01" → "J01"
    AlreadyJ,   // nothing to do: "J-03", "JG-101"
};

// The number written inside `cell` of the page, read from its glyphs alone, without the marks
// beside it; an empty reading when no line of glyphs is found or nothing is read.
reading::Reading ReadNumberGlyphs(reading::TextReader& reader, const QImage& page,
                                  const QRect& cell);

// The number written inside `cell`, read back from its glyphs alone as it should read:
// `expected`, the number with its J. A Latin J before CJK glyphs is more than the reader's models
// take in one line ("J施-09A" reads "JT-09A", "J施-12" reads "J-12"): the CJK glyphs after the J,
// whose pixels the J never touches, are taken as read when the J reads first and every other
// glyph as it should, in its place. The text read (`expected` when it reads so).
QString ReadBackNumber(reading::TextReader& reader, const QImage& page, const QRect& cell,
                       const QString& expected);

// What the number as read needs; Replace for a number that could not be read.
InitialEdit InitialEditFor(const QString& number);

// Draws the J the edit asks for on the canvas, over the number written inside `cell`; the number
// was read as `number` (empty when unread). The box of the J's ink; nullopt when the number's
// glyphs were not found (or are more than 600 pixels high, or, for a J put before them, there is
// no room inside the cell), and then nothing is drawn. AlreadyJ draws nothing and gives an empty box.
std::optional<QRect> DrawInitialJ(imaging::Canvas& canvas, const QRect& cell,
                                  const QString& number, InitialEdit edit);

}  // namespace processing
