// Copies of a page's content that hold only what shows where each copy is placed.
//
// A page placed on the result, clipped, still carries everything the clip hides, and a search
// finds text nobody sees. A view says where one copy goes (the page's user space onto the result
// page), what its clip lets through and which rectangles white-outs cover; the filter writes each
// view's copy in one walk over the content. A copy leaves out the paths, images and forms that lie
// wholly outside its clip or under a white-out, and every glyph whose box misses the clip or whose
// middle lies under a white-out: a text operator keeps its visible glyphs, the hidden ones become
// moves of the text position, so that nothing that shows moves. State operators stay everywhere.
// A form that the clip or a white-out cuts is copied in turn (by the FormCopier); one that lies
// wholly inside stays as it is.
#pragma once

#include "vector/ContentScanner.h"

#include <QRectF>
#include <QTransform>

#include <string>
#include <vector>

namespace vector {

struct PieceView {
    QTransform toTarget;          // the scan's space to the result page (points, y up)
    QRectF clip;                  // what shows, on the result page
    std::vector<QRectF> covered;  // white-outs drawn over it, on the result page
};

class FormCopier {
  public:
    virtual ~FormCopier() = default;
    // The resource name under which view `view`'s copy of the form is to be drawn instead of
    // `form.name`; empty to draw the form as it is.
    virtual std::string CopyForm(int view, const DrawnObject& form) = 0;
};

class PieceFilter final : public ContentHandler {
  public:
    // `content` must outlive the filter; `copier` may be null (forms then stay as they are).
    PieceFilter(const std::string& content, std::vector<PieceView> views, FormCopier* copier);

    void State(size_t begin, size_t end) override;
    void Paint(size_t begin, size_t end, const QRectF& box) override;
    void Show(size_t begin, size_t end, const TextRun& run) override;
    void Draw(size_t begin, size_t end, const DrawnObject& object) override;

    // The copy for view `view`.
    std::string& Output(int view) { return outputs_[static_cast<size_t>(view)]; }
    // Glyphs left out of view `view`'s copy so far.
    int GlyphsLeftOut(int view) const { return leftOut_[static_cast<size_t>(view)]; }

  private:
    bool Shows(int view, const QRectF& box) const;
    bool Covered(int view, const QRectF& box) const;
    void Append(int view, size_t begin, size_t end);
    void Rebuild(int view, const TextRun& run, const std::vector<bool>& keep);

    const std::string& content_;
    std::vector<PieceView> views_;
    FormCopier* copier_;
    std::vector<std::string> outputs_;
    std::vector<int> leftOut_;
};

}  // namespace vector
