/*
 * Renders a range of pages one after another and hands each picture to a saver, reporting progress
 * to an observer and counting outcomes. Outcomes come back from Submit or Finish, so they may
 * belong to an earlier page than the one just rendered; `finished` looks the page up by path, and
 * the last Finish collects what is still under way.
 */
#include "pdfexport/ExportJob.h"

#include "pdfexport/ExportNames.h"
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PageSaver.h"
#include "pdfexport/PdfDocument.h"

#include <map>

namespace pdfexport {

QImage ExportObserver::Render(PdfDocument& document, int page, int zoom) {
    // A zoom of 0 or less gives a null picture, which RunExport counts as a failure.
    return zoom > 0 ? document.RenderPage(page, zoom) : QImage();
}

ExportSummary RunExport(const ExportRequest& request, ExportObserver& observer) {
    ExportSummary summary;
    if (!request.document) return summary;
    PdfDocument& document = *request.document;
    const QString base = ExportBaseName(request.folder, request.pdfFileName);
    // The pages whose writes are under way, by path: the saver gives back a path and an outcome.
    std::map<QString, ExportedPage> writing;
    const auto finished = [&](const std::optional<SavedPage>& saved) {
        if (!saved) return;
        ExportedPage page = writing[saved->path];
        writing.erase(saved->path);
        page.written = saved->written;
        if (page.written) {
            ++summary.written;
        } else {
            ++summary.failed;
        }
        observer.PageFinished(page);
    };
    PageSaver saver;
    for (int number = request.first; number <= request.last; ++number) {
        ExportedPage page;
        page.page = number;
        page.path = ExportFilePath(base, number, request.type);
        page.zoom = RenderableZoom(document.PagePointSize(number), request.zoom);
        const QImage picture = observer.Render(document, number, page.zoom);
        page.rendered = !picture.isNull();
        observer.PageRendered(page);
        if (page.rendered) {
            // Recorded before Submit so that `finished` can find it by path whenever its outcome
            // comes.
            writing[page.path] = page;
            finished(saver.Submit(picture, page.path));
        } else {
            finished(saver.Finish());  // pages end in order
            page.written = imaging::FileError::WriteFailed;
            ++summary.failed;
            observer.PageFinished(page);
        }
        if (observer.StopRequested()) {
            // A stop asked for on the last page cuts nothing short, so it does not count as
            // stopped.
            summary.stopped = number < request.last;
            break;
        }
    }
    finished(saver.Finish());
    return summary;
}

}  // namespace pdfexport
