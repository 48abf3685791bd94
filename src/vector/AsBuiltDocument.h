// The as-built PDF of a drawing set, built in PDF terms from the pages' records.
//
// - A composed page is the source page's drawing area, title and number placed into the standard
//   frame's regions as forms of the source's own content: clipped and turned as the pass places
//   their pixels (PasteRectangle), each on white as a pasted region is, and each holding only what
//   its clip shows (PieceFilter); then the frame over them (an image, stored once and shared by
//   every page, or a PDF page kept as vectors), multiplied, so that its own marks in the drawing
//   area stay visible over the drawing and none of it lies hidden. Their size on paper is the
//   source's, whatever the analysis zoom, unless the frame's region is too small.
// - A page edited in place is the source page (turned level as the pass turned it) with the
//   pass's white-outs and texts on it, and the standard frame's cell where the pass pasted it.
// - A skipped page is the source page as it is.
// White-outs and new texts come from MarkOverlay; text under a white-out leaves the content.
// A rebuilt page keeps its annotations, placed with what they lie on (PageAnnotations.h); the
// set's layers, page labels and outline go into the result too (SourceParts.h).
// Every object is written by qpdf, and the file through a temporary file renamed into place.
//
// Coordinates: the result page in points, y up; records in pixels of the analysis rendering.
#pragma once

#include "pack/DocumentMetadata.h"
#include "processing/StandardFrame.h"
#include "vector/CellText.h"
#include "vector/PageRecord.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class QPDF;

namespace vector {

struct StandardFrameSource {
    QString path;  // an image file, or a PDF (its first page)
    processing::StandardFrame frame;  // the regions measured on it (frame pixels)
    QSize pixels;  // the image's size, or the PDF page rendered at the analysis zoom
};

class AsBuiltDocument final {
  public:
    // `source` must stay open until Write has returned.
    explicit AsBuiltDocument(QPDF& source);
    ~AsBuiltDocument();
    AsBuiltDocument(const AsBuiltDocument&) = delete;
    AsBuiltDocument& operator=(const AsBuiltDocument&) = delete;

    // Whether the result is to be PDF/A: set before pages are added (it decides which annotations
    // a page can keep).
    void SetPdfa(bool pdfa);

    // Takes the standard frame into the result; why not, when it cannot be read.
    QString SetStandardFrame(const StandardFrameSource& frame);

    // Adds the page the record describes, after the pages added before, with its bookmark. When
    // its content cannot be read it goes in unchanged; false then. `cellGlyphs`, when given,
    // receives the glyphs of the record's title and number cells the walk over its content met.
    bool AddPage(const PageRecord& record, const QString& bookmark,
                 std::vector<std::vector<FoundGlyph>>* cellGlyphs = nullptr);

    // The bookmark of the page added last.
    void RenameLast(const QString& bookmark);
    // The annotations of the page added last that it lost (over its removed title block, or links
    // and form fields): each one's kind and text.
    QStringList AnnotationsLeftOut() const;
    // The drawing of the page added last on paper against its size in the source: 1 unless it
    // was made smaller to fit the frame's drawing area.
    double DrawingScale() const;

    // Glyphs of the source left out of the result so far: hidden by clips or white-outs.
    long long GlyphsLeftOut() const;

    // Writes the document. Empty on success, else why not; nothing is left half-written.
    QString Write(const QString& path, const pack::DocumentMetadata& metadata, bool pdfa);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vector
