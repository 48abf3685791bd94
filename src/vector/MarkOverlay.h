// The marks a pass drew on a page (white-outs, texts), drawn again as PDF content with Qt's PDF
// writer: a white-out becomes a filled rectangle, a text real text in an embedded subset font.
//
// Each layer is a page of one writer document, as large as the result page it goes on; the
// composer places the layers as forms. One document for the whole set: a font is embedded once,
// with the glyphs of every page. Texts keep the place and the width the pass gave them: each is
// drawn from its baseline's start and stretched to the width it had in the pass's font.
//
// The families: the writer maps the glyphs of Noto CJK back to the wrong characters (Kangxi
// radicals for 工, 日, 月; none for figures), so CJK text takes AR PL UMing (宋体, 仿宋, 黑体) or
// AR PL UKai (楷体) for the whole text, and Latin text in Times New Roman Liberation Serif. Where even these share a
// glyph between an ideograph and a radical (页 and ⻚), the writer names the radical; the text
// maps of the finished document are corrected to the characters that were drawn.
#pragma once

#include "imaging/CanvasMarks.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <memory>

class QPainter;
class QPdfWriter;

namespace vector {

// The font a text mark is written in: one family for the whole text (a list of fallbacks would
// share the cached engine of another font whose first family is the same, with its fallbacks).
QFont OverlayFont(const QString& requested, const QString& text, int pixelSize, bool bold);

class MarkOverlay final {
  public:
    MarkOverlay();
    ~MarkOverlay();
    MarkOverlay(const MarkOverlay&) = delete;
    MarkOverlay& operator=(const MarkOverlay&) = delete;

    // Starts the next layer, a page of `page` points (rounded up to whole points); its index.
    int NewLayer(QSizeF page);
    // Draws the boxes and texts of `marks` on the current layer through `toLayer` (mark pixels to
    // layer points, y down), clipped to `clip` (layer points; an empty rectangle: no clip).
    void Draw(const imaging::CanvasMark& mark, const QTransform& toLayer, const QRectF& clip);
    int LayerCount() const { return layers_; }

    // Ends the document; its bytes (empty when no layer was started or the writer failed).
    QByteArray Finish();

  private:
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int layers_ = 0;
    QString drawn_;  // every character drawn, for correcting the text maps
};

}  // namespace vector
