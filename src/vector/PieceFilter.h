// Copies of a page's content that hold only what shows where each copy is placed.
//
// A page placed on the result, clipped, still carries everything the clip hides, and a search
// finds text nobody sees. A view says where one copy goes (the page's user space onto the result
// page), what its clip lets through and which rectangles white-outs cover; the filter writes each
// view's copy in one walk over the content. A copy leaves out the paths, images and forms that lie
// wholly outside its clip or under a white-out, and every glyph whose box misses the clip or whose
// middle lies under a white-out: a text operator keeps its visible glyphs, the hidden ones become
// moves of the text position, so that nothing that shows moves. State operators stay, but a
// q ... Q group that keeps nothing painted goes whole, and a text object (BT ... ET) that shows
// nothing keeps only the text state it leaves behind (the font, spacings, colours).
// A form that the clip or a white-out cuts is copied in turn (by the FormCopier); one that lies
// wholly inside stays as it is.
#pragma once

#include "vector/ContentScanner.h"

#include <QRectF>
#include <QTransform>

#include <set>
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

    void State(size_t begin, size_t end, const std::string& op) override;
    void Paint(size_t begin, size_t end, const QRectF& box) override;
    void Show(size_t begin, size_t end, const TextRun& run) override;
    void Draw(size_t begin, size_t end, const DrawnObject& object) override;

    // The copy for view `view`, once the walk is over.
    std::string& Output(int view);
    // Glyphs left out of view `view`'s copy so far.
    int GlyphsLeftOut(int view) const { return leftOut_[static_cast<size_t>(view)]; }
    // The XObjects (resource names) view `view`'s copy draws as they are.
    const std::set<std::string>& Drawn(int view) const { return drawn_[static_cast<size_t>(view)]; }

  private:
    bool Shows(int view, const QRectF& box) const;
    bool Covered(int view, const QRectF& box) const;
    // A q ... Q group or a text object not yet closed, in a view's copy: where it starts, whether
    // it painted anything, and for a text object what of it outlasts ET (not BT, ET and moves).
    struct Group {
        size_t start = 0;
        std::string lasting;
        bool painted = false;
        bool textObject = false;
        int marked = 0;  // marked-content sequences opened minus closed inside the group
    };
    void Append(int view, size_t begin, size_t end, bool painted);
    void AppendText(int view, const std::string& text, bool painted);
    void Rebuild(int view, const TextRun& run, const std::vector<bool>& keep);

    const std::string& content_;
    std::vector<PieceView> views_;
    FormCopier* copier_;
    std::vector<std::string> outputs_;
    std::vector<std::vector<Group>> groups_;
    std::vector<int> leftOut_;
    std::vector<std::set<std::string>> drawn_;
};

}  // namespace vector
