/*
 * Sorts the glyphs a content stream shows into the rectangles that hold them, then turns one
 * rectangle's glyphs into text. FindGlyphs scans the content with a GlyphCollector: Show files
 * glyphs into one list per cell, and Draw scans a form's content with a nested collector that
 * writes to the same lists. ArrangeText needs no scanner and works afterwards on a single list, so
 * covered glyphs and added texts can change without another scan.
 */
#include "vector/CellText.h"

#include <algorithm>
#include <exception>

namespace vector {

namespace {

// The limit also ends the recursion when a form draws itself, directly or through another form.
constexpr int kMaxFormDepth = 8;  // forms within forms read; deeper ones are left alone

}  // namespace

// ownFound_ takes its size from the member cells_, because the parameter has been moved from by
// then. This relies on the declaration order cells_, ownFound_, found_.
GlyphCollector::GlyphCollector(ContentScanner& scanner, const QTransform& toCells,
                               std::vector<QRectF> cells, int depth)
    : scanner_(scanner),
      toCells_(toCells),
      cells_(std::move(cells)),
      ownFound_(cells_.size()),
      found_(ownFound_),
      depth_(depth) {}

// A nested collector refers to the outer one's lists and must not outlive it; its own ownFound_
// stays empty.
GlyphCollector::GlyphCollector(GlyphCollector& outer, int depth)
    : scanner_(outer.scanner_),
      toCells_(outer.toCells_),
      cells_(outer.cells_),
      found_(outer.found_),
      depth_(depth) {}

// Where cells overlap, the glyph goes to the first one only, so it is never counted twice.
void GlyphCollector::Show(size_t, size_t, const TextRun& run) {
    for (const ShownGlyph& glyph : run.glyphs) {
        const QRectF box = toCells_.mapRect(glyph.box);
        for (size_t c = 0; c < cells_.size(); ++c) {
            if (cells_[c].contains(box.center())) {
                found_[c].push_back({glyph.text, box, toCells_.mapRect(glyph.core)});
                break;
            }
        }
    }
}

void GlyphCollector::Draw(size_t, size_t, const DrawnObject& object) {
    if (object.kind != DrawnObject::Kind::Form || depth_ >= kMaxFormDepth) return;
    // A form without a /BBox arrives with a huge box, so it is still looked into.
    const QRectF box = toCells_.mapRect(object.box);
    bool touches = false;
    for (const QRectF& cell : cells_)
        touches = touches || box.intersects(cell);
    if (!touches) return;
    // ContentTooLarge ends here too, so an oversized form does not stop the outer scan. Glyphs
    // filed before the throw stay in the lists.
    try {
        QPDFObjectHandle form = object.object;
        const std::string content = scanner_.FormContent(form);
        GlyphCollector inner(*this, depth_ + 1);
        // Starting from toScan puts the form's glyphs in the outer scan's space, so the same
        // toCells_ fits at every depth.
        scanner_.Scan(content, form.getDict().getKey("/Resources"), object.toScan, inner);
    } catch (...) {
        // A form that cannot be read holds no text for us.
    }
}

std::vector<std::vector<FoundGlyph>> FindGlyphs(ContentScanner& scanner, const std::string& content,
                                                QPDFObjectHandle resources,
                                                const QTransform& toCells,
                                                const std::vector<QRectF>& cells) {
    GlyphCollector collector(scanner, toCells, cells);
    scanner.Scan(content, resources, QTransform(), collector);
    // Found() returns a reference; without the move all lists would be copied.
    return std::move(collector.Found());
}

CellText ArrangeText(std::vector<FoundGlyph> glyphs, const std::vector<QRectF>& covered,
                     const std::vector<AddedText>& added) {
    CellText result;
    // Covered glyphs go first, so they count neither for `glyphs` nor for `exact`. The whole core
    // must lie in one rectangle; a glyph covered only in part stays.
    std::erase_if(glyphs, [&covered](const FoundGlyph& glyph) {
        return std::any_of(covered.begin(), covered.end(),
                           [&glyph](const QRectF& white) { return white.contains(glyph.core); });
    });
    // Decided before the added texts join: a cell with nothing but added text returns that text
    // with glyphs 0 and exact false.
    bool allKnown = true;
    for (const FoundGlyph& glyph : glyphs)
        allKnown = allKnown && !glyph.text.isEmpty();
    result.glyphs = static_cast<int>(glyphs.size());
    // The box is estimated, with y growing downwards: three characters of height 10 at baseline
    // 100 get a box 18 wide from 92 to 102.
    for (const AddedText& text : added) {
        // A new text stands in the cell like a glyph row of its own height.
        glyphs.push_back({text.text,
                          QRectF(text.origin.x(), text.origin.y() - 0.8 * text.height,
                                 text.height * 0.6 * text.text.size(), text.height),
                          {}});
    }
    if (glyphs.empty()) return result;
    // Lines: glyphs whose middles lie within half a glyph height of each other.
    std::sort(glyphs.begin(), glyphs.end(), [](const FoundGlyph& a, const FoundGlyph& b) {
        return a.box.center().y() < b.box.center().y();
    });
    std::vector<std::vector<FoundGlyph>> lines;
    for (FoundGlyph& glyph : glyphs) {
        if (!lines.empty()) {
            // The comparison is with the line's latest glyph, not its first, so a line may drift:
            // middles 0, 4 and 8 at height 10 form one line.
            const FoundGlyph& last = lines.back().back();
            const double tolerance = std::max(last.box.height(), glyph.box.height()) / 2;
            if (std::abs(glyph.box.center().y() - last.box.center().y()) <= tolerance) {
                lines.back().push_back(std::move(glyph));
                continue;
            }
        }
        lines.push_back({std::move(glyph)});
    }
    QStringList texts;
    for (std::vector<FoundGlyph>& line : lines) {
        std::sort(line.begin(), line.end(), [](const FoundGlyph& a, const FoundGlyph& b) {
            return a.box.left() < b.box.left();
        });
        QString text;
        for (size_t i = 0; i < line.size(); ++i) {
            if (i > 0) {
                // At height 12 a gap above 4 gives a space; overlapping glyphs have a negative gap
                // and give none.
                const double gap = line[i].box.left() - line[i - 1].box.right();
                if (gap > line[i].box.height() / 3 && !text.endsWith(u' ')) text += u' ';
            }
            text += line[i].text;
        }
        texts.push_back(text.simplified());
    }
    // Lines are joined by spaces, not line breaks, and simplified() removes the doubled space a
    // line without text leaves.
    result.text = texts.join(u' ').simplified();
    result.exact = result.glyphs > 0 && allKnown;
    return result;
}

}  // namespace vector
