/*
 * Spreads an export over worker processes that exchange framed byte messages with the parent.
 * RunExportOnWorkers packs one greeting that describes the document and one request per page,
 * hands them to the pool and turns each answer into counts and observer calls. RunExportWorker is
 * the other end: it opens the document once from the greeting, then renders, saves and answers
 * request by request. The two ends agree only through the order and types of the streamed fields,
 * so a change to one must be made in the other.
 */
#include "pdfexport/ExportOnWorkers.h"

#include "imaging/ImageFile.h"
#include "pdfexport/ExportNames.h"
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PdfDocument.h"
#include "pdfexport/WorkerPool.h"

#include <QDataStream>
#include <QIODevice>

namespace pdfexport {

namespace {

// A worker's answer: whether the page rendered, and why its file was not written.
QByteArray Answer(bool rendered, imaging::FileError written) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << rendered << static_cast<qint32>(written);
    return bytes;
}

}  // namespace

ExportSummary RunExportOnWorkers(const ExportRequest& request, ExportObserver& observer, int jobs,
                                 const QString& program) {
    // A single page has nothing to share out: 3 to 3 runs in this process, 3 to 4 goes to the
    // workers.
    if (!request.document || program.isEmpty() || jobs < 2 || request.last <= request.first)
        return RunExport(request, observer);
    PdfDocument& document = *request.document;
    const QString base = ExportBaseName(request.folder, request.pdfFileName);
    std::vector<ExportedPage> pages;
    std::vector<QByteArray> requests;
    for (int number = request.first; number <= request.last; ++number) {
        ExportedPage page;
        page.page = number;
        page.path = ExportFilePath(base, number, request.type);
        // The zoom is lowered here, so the worker renders at exactly the number it receives; 0
        // marks a page that cannot be rendered.
        page.zoom = RenderableZoom(document.PagePointSize(number), request.zoom);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << static_cast<qint32>(number) << static_cast<qint32>(page.zoom) << page.path;
        requests.push_back(bytes);
        pages.push_back(page);
    }
    QByteArray greeting;
    {
        QDataStream out(&greeting, QIODevice::WriteOnly);
        out << document.Path() << document.Password() << document.DrawsAnnotations();
    }
    ExportSummary summary;
    const WorkerPoolSetup setup{program, {QString::fromLatin1(kWorkerArgument), QStringLiteral("export")},
                                greeting, jobs};
    int answered = 0;
    const bool ran = RunOnWorkers(
        setup, requests,
        [&](int index, QByteArray answer) {
            // Requests and pages were filled in step, so the index fits both: with first = 5,
            // index 2 is page 7.
            ExportedPage& page = pages[static_cast<size_t>(index)];
            bool rendered = false;
            qint32 written = static_cast<qint32>(imaging::FileError::WriteFailed);
            QDataStream in(answer);
            in >> rendered >> written;
            // A truncated answer leaves the stream's status other than Ok, and the page then
            // counts as failed with WriteFailed.
            page.rendered = in.status() == QDataStream::Ok && rendered;
            page.written = page.rendered ? static_cast<imaging::FileError>(written)
                                         : imaging::FileError::WriteFailed;
            observer.PageRendered(page);
            // Although built from an error code, the status tests true when the file was written.
            if (page.written) {
                ++summary.written;
            } else {
                ++summary.failed;
            }
            observer.PageFinished(page);
            ++answered;
        },
        [&observer] { return observer.StopRequested(); });
    if (!ran) return RunExport(request, observer);
    // Ten pages with seven answers count as stopped; a stop asked for after the last answer does
    // not.
    summary.stopped = answered < static_cast<int>(pages.size());
    return summary;
}

int RunExportWorker() {
    QByteArray greeting;
    if (!ReadFrame(0, greeting)) return 1;
    QString path, password;
    bool annotations = false;
    {
        QDataStream in(greeting);
        in >> path >> password >> annotations;
    }
    PdfDocument document;
    document.SetDrawAnnotations(annotations);
    // A failed open does not end the worker: it still answers each request, with rendered false.
    const bool open = document.Open(path, password) > 0;
    QByteArray request;
    while (ReadFrame(0, request)) {
        qint32 page = 0, zoom = 0;
        QString target;
        QDataStream in(request);
        in >> page >> zoom >> target;
        // A null picture stands for a failed open, a zoom of 0 and a failed render alike; nothing
        // is saved for it.
        const QImage picture = open && zoom > 0 ? document.RenderPage(page, zoom) : QImage();
        const imaging::FileStatus written =
            picture.isNull() ? imaging::FileStatus(imaging::FileError::WriteFailed)
                             : imaging::SaveImageFile(picture, target);
        if (!WriteFrame(1, Answer(!picture.isNull(), written.Error()))) return 1;
    }
    return 0;
}

}  // namespace pdfexport
