// Walking a PDF content stream with its graphics state, to learn where each thing it paints lies.
//
// The scanner reads the content's tokens (qpdf's tokenizer) and keeps what placing needs of the
// graphics state: the transformation (cm, q, Q), the line width, the text state and the text
// matrices. It hands its handler every operation as a byte range of the content, sorted into
// what changes only the state (kept by any copy of the content), a painted path with the box it
// covers, the glyphs a text operator shows with their boxes, and an image or form drawn with its
// box. Boxes are bounding rectangles in the space the scan starts in (the page's user space, or
// whatever the starting transformation leads to): a handler that keeps or leaves out operations
// by where they lie gets a content that draws the same wherever it keeps everything.
#pragma once

#include "vector/PdfFont.h"

#include <QRectF>
#include <QString>
#include <QTransform>

#include <qpdf/QPDFObjectHandle.hh>

#include <string>
#include <variant>
#include <vector>

namespace vector {

// Too much content for one page: a scan stops with this when its content exceeds the budget.
struct ContentTooLarge {};

// One element of a shown text: a string's bytes or a TJ adjustment (thousandths of an em).
using TextElement = std::variant<std::string, double>;

struct ShownGlyph {
    CharCode code;
    int element = 0;      // index of the string it belongs to in TextRun::elements
    size_t offset = 0;    // its first byte in that string
    double displacement;  // how far it moves the text position, text space units (Tc, Tw, Th in)
    QRectF box;           // advance by ascent to descent, in scan space
    QRectF core;          // the middle of the advance, baseline to half the em, in scan space
    QString text;         // when the handler asks for text
};

struct TextRun {
    std::string op;  // Tj, TJ, ' or "
    std::vector<TextElement> elements;
    double wordSpacing = 0, charSpacing = 0;  // the operands of "
    double fontSize = 0;
    double horizontalScale = 1;
    int renderMode = 0;
    std::vector<ShownGlyph> glyphs;
};

struct DrawnObject {
    enum class Kind { Image, Form, InlineImage, Shading } kind = Kind::Image;
    std::string name;  // the XObject's resource name
    QPDFObjectHandle object;  // the XObject
    QRectF box;               // in scan space; the whole plane for a shading
    QTransform toScan;        // a form's space to scan space (its /Matrix, then the CTM)
};

class ContentHandler {
  public:
    virtual ~ContentHandler() = default;
    // Whether shown glyphs need their text (costs a look-up per glyph).
    virtual bool WantsText() const { return false; }
    // Operations that only set state or clip, and anything not understood; `op` is the operator
    // (the painting operator of a clipping path, empty for a path left unfinished).
    virtual void State(size_t begin, size_t end, const std::string& op) = 0;
    // A painted path: its construction and painting operators.
    virtual void Paint(size_t begin, size_t end, const QRectF& box) = 0;
    virtual void Show(size_t begin, size_t end, const TextRun& run) = 0;
    virtual void Draw(size_t begin, size_t end, const DrawnObject& object) = 0;
};

class ContentScanner final {
  public:
    // `maxBytes`: the content a scan may take, decoded; beyond it ContentTooLarge is thrown.
    explicit ContentScanner(PdfFontCache& fonts, size_t maxBytes = size_t(256) << 20);

    // The decoded content of a page (its streams one after another) or of a form XObject.
    // Throws ContentTooLarge, or qpdf's exceptions for a stream that cannot be decoded.
    std::string PageContent(QPDFObjectHandle page) const;
    std::string FormContent(QPDFObjectHandle form) const;

    // Walks `content`, drawn with `resources`, from the transformation `start`.
    void Scan(const std::string& content, QPDFObjectHandle resources, const QTransform& start,
              ContentHandler& handler);

  private:
    PdfFontCache& fonts_;
    size_t maxBytes_;
};

}  // namespace vector
