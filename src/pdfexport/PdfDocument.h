// The PDF document behind the export window and the export command, on Qt PDF.
//
// Only what the export needs: open a file and count its pages, give a page's size in points
// (1/72 inch) and render a page at a zoom onto an opaque image. Pages count from 1. Qt PDF renders
// behind one lock for the whole process, so renders never run side by side, whatever the thread.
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

    // Closes the open file, if any, and opens `path`. Returns the page count: 0 when the file
    // cannot be opened (missing, unreadable, not a PDF, password-protected).
    int Open(const QString& path);
    void Close();

    // 0 when nothing is open.
    int PageCount() const;
    // The file open; empty when none is.
    QString Path() const { return path_; }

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
};

}  // namespace pdfexport
