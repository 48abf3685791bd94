// The PDF document behind the export window and the export command, on Qt PDF.
//
// Only what the export needs: open a file (with its password, when it has one) and count its
// pages, give a page's size in points (1/72 inch) and render a page at a zoom onto an opaque
// image, with its annotations' appearances or without. Pages count from 1. Qt PDF renders behind
// one lock for the whole process, so renders never run side by side, whatever the thread.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class QPdfDocument;

namespace pdfexport {

class PdfDocument final {
  public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Closes the open file, if any, and opens `path` with `password` (a file that only restricts
    // what may be done with it opens without one). Returns the page count: 0 when the file cannot
    // be opened (missing, unreadable, not a PDF, its password not given or wrong).
    int Open(const QString& path, const QString& password = {});
    void Close();
    // Whether the last Open failed for want of the right password.
    bool PasswordRefused() const { return passwordRefused_; }

    // Whether renders draw the annotations' appearances (markups, stamps, comments) as viewers
    // show them; off by default, as the analysis wants the drawing alone.
    void SetDrawAnnotations(bool draw) { drawAnnotations_ = draw; }
    bool DrawsAnnotations() const { return drawAnnotations_; }

    // 0 when nothing is open.
    int PageCount() const;
    // The file open and the password it was opened with; empty when none is.
    QString Path() const { return path_; }
    QString Password() const { return password_; }

    // The page's size in points; an empty size for a page outside 1..PageCount().
    QSizeF PagePointSize(int page) const;

    // The page rendered onto white paper as a Format_RGB32 image of PageCanvasSize(size, zoom)
    // pixels (PageGeometry.h). A null image when the page does not exist, its canvas is not
    // renderable at this zoom (lower it with RenderableZoom first) or the memory is not there.
    QImage RenderPage(int page, int zoom);
    // The part `area` of the page's canvas at `zoom` (PageCanvasSize), rendered alone onto white
    // paper: a cell read closely without rendering the whole sheet that large. Null when the page
    // does not exist, the area lies outside the canvas or is larger than a renderable canvas.
    QImage RenderArea(int page, int zoom, const QRect& area);

  private:
    std::unique_ptr<QPdfDocument> document_;
    QString path_;
    QString password_;
    bool passwordRefused_ = false;
    bool drawAnnotations_ = false;
};

}  // namespace pdfexport
