// Turning what the engine read into the text a clerk would type.
//
// Both forms first fold full-width letters, digits and ASCII signs (Ａ, ３, －, ＃) and the
// ideographic space to their half-width forms, and unify the dashes (‐ – — ― − ﹣).
//
// A drawing number then loses words made of marks alone (a rule read as "|") and every space
// ("S -02" is "S-02"), a "一" between two characters
// becomes "-", the confusions O/o → 0 and l/I/| → 1 are undone inside runs of figures (a run of
// such characters and digits that holds at least one digit: "S-O2" is "S-02", "JG-1O1A" is
// "JG-101A", but "JO-01" keeps its O), D and Q between two digits become 0, "$" becomes "S",
// Latin letters go upper case and stray marks at either end
// (a rule read as "|" or "_") are cut.
//
// A title keeps its words: spaces next to a CJK character go (the engine sets one between CJK
// characters, and drawings space headings out: "图 纸 目 录"), other runs of spaces become one;
// single angle brackets 〈〉 are read round brackets; brackets, colons, commas and semicolons next
// to a CJK character take their full-width forms (图纸目录(一) is 图纸目录（一）) and keep the
// half-width ones between Latin letters and figures (1:100); stray marks at either end (and a
// 、 or 。 there) are cut.
#pragma once

#include <QString>

namespace reading {

// Full-width ASCII forms (U+FF01 to U+FF5E) and U+3000 folded to ASCII, dashes to "-".
QString FoldWidths(const QString& text);

QString NormaliseNumber(const QString& raw);

QString NormaliseTitle(const QString& raw);

// True for the characters the title rules treat as CJK: ideographs (including the extensions
// and compatibility blocks) and CJK punctuation and full-width brackets.
bool IsCjk(QChar c);

}  // namespace reading
