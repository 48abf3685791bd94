// One export of PDF pages to numbered image files: what the export window and
// `morvane-cli export-pdf` both run.
//
// The job renders the pages of its range one after another at its zoom (lowered for a page too
// large to render at it) and writes each as <base>_页面_007.<type>; the write of one page runs on
// a worker thread while the next one renders. Its driver watches it through an ExportObserver:
// the window shows each page as it goes and stops the job from its button, the command line
// prints each file written.
#pragma once

#include "imaging/FileError.h"

#include <QImage>
#include <QString>

#include <memory>

namespace pdfexport {

class PdfDocument;

struct ExportRequest {
    std::shared_ptr<PdfDocument> document;  // open; kept alive by the job while it runs
    QString folder;                         // where the pages go
    QString pdfFileName;                    // names the pages: <name without .pdf>_页面_...
    int first = 1;                          // pages, from 1; last < first exports nothing
    int last = 0;
    int zoom = 100;
    QString type = QStringLiteral("PNG");  // checked by CheckExportType beforehand
};

struct ExportedPage {
    int page = 0;
    QString path;
    int zoom = 0;  // the zoom it was rendered at (0: not renderable)
    bool rendered = false;
    imaging::FileStatus written;  // why it was not written, when it was not
};

struct ExportSummary {
    int written = 0;
    int failed = 0;  // not rendered or not written
    bool stopped = false;
};

class ExportObserver {
  public:
    virtual ~ExportObserver() = default;
    // The picture of `page` at the zoom the job asks for (already lowered to one the page can be
    // rendered at; 0 when it cannot be rendered at all). The default renders it.
    virtual QImage Render(PdfDocument& document, int page, int zoom);
    // A page was rendered (or failed to); its write is under way.
    virtual void PageRendered(const ExportedPage&) {}
    // A page's write ended (pages end in order).
    virtual void PageFinished(const ExportedPage&) {}
    // Asked after each page; true stops the job once the page in hand is written.
    virtual bool StopRequested() { return false; }
};

ExportSummary RunExport(const ExportRequest& request, ExportObserver& observer);

}  // namespace pdfexport
