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

// Collects, during a walk, the glyphs whose middles lie in any of `cells` (one list per cell),
// which are given in the space `toCells` leads to from the content's (the page's user space).
// Forms are descended into.
class GlyphCollector final : public ContentHandler {
  public:
    GlyphCollector(ContentScanner& scanner, const QTransform& toCells, std::vector<QRectF> cells,
                   int depth = 0);
    bool WantsText() const override { return true; }
    void State(size_t, size_t, const std::string&) override {}
    void Paint(size_t, size_t, const QRectF&) override {}
    void Show(size_t begin, size_t end, const TextRun& run) override;
    void Draw(size_t begin, size_t end, const DrawnObject& object) override;

    std::vector<std::vector<FoundGlyph>>& Found() { return found_; }

  private:
    GlyphCollector(GlyphCollector& outer, int depth);

    ContentScanner& scanner_;
    QTransform toCells_;
    std::vector<QRectF> cells_;
    std::vector<std::vector<FoundGlyph>> ownFound_;
    std::vector<std::vector<FoundGlyph>>& found_;
    int depth_;
};

// Hands every operation of one walk to two handlers.
class BothHandlers final : public ContentHandler {
  public:
    BothHandlers(ContentHandler& first, ContentHandler& second) : a_(first), b_(second) {}
    bool WantsText() const override { return a_.WantsText() || b_.WantsText(); }
    void State(size_t begin, size_t end, const std::string& op) override {
        a_.State(begin, end, op);
        b_.State(begin, end, op);
    }
    void Paint(size_t begin, size_t end, const QRectF& box) override {
        a_.Paint(begin, end, box);
        b_.Paint(begin, end, box);
    }
    void Show(size_t begin, size_t end, const TextRun& run) override {
        a_.Show(begin, end, run);
        b_.Show(begin, end, run);
    }
    void Draw(size_t begin, size_t end, const DrawnObject& object) override {
        a_.Draw(begin, end, object);
        b_.Draw(begin, end, object);
    }

  private:
    ContentHandler& a_;
    ContentHandler& b_;
};

// The glyphs of a whole content found by a GlyphCollector.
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
