// export-pdf FILE.pdf [--zoom Z] [--from N] [--to M] [--type T] [--out DIR] [--jobs N]
//            [--password P] [--without-annotations]: writes pages of a PDF as numbered images
// with the export window's job: the same renderer, zoom, page names and types, on N processes.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "pdfexport/ExportJob.h"
#include "pdfexport/ExportNames.h"
#include "pdfexport/ExportOnWorkers.h"
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PageRange.h"
#include "pdfexport/PdfDocument.h"
#include "pdfexport/WorkerPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <thread>

namespace cli {

namespace {

// Prints each page written, and on standard error each that was not or had its zoom lowered.
class PrintingExport final : public pdfexport::ExportObserver {
  public:
    // The spec is kept by reference and must outlive this object; RunExportPdf holds both for the
    // whole export.
    PrintingExport(const CommandSpec& command, int zoom) : command_(command), zoom_(zoom) {}

    void PageRendered(const pdfexport::ExportedPage& page) override {
        // Only a zoom above 0 and below the requested one counts as lowered: asked for 300, a page
        // reported at 200 warns and one at 300 stays silent. The warning does not touch the exit
        // code.
        if (page.zoom > 0 && page.zoom < zoom_) {
            Warn(command_, QStringLiteral("page %1 is too large at zoom %2: written at %3")
                               .arg(page.page)
                               .arg(zoom_)
                               .arg(page.zoom));
        }
    }
    void PageFinished(const pdfexport::ExportedPage& page) override {
        // Rendering is tested first, so a page that was never drawn gets one message about the
        // drawing and none about its file.
        if (!page.rendered) {
            Warn(command_, QStringLiteral("cannot render page %1").arg(page.page));
        } else if (!page.written) {
            Warn(command_,
                 QStringLiteral("cannot write %1: %2").arg(page.path, page.written.Reason()));
        } else {
            PrintLine(QDir::toNativeSeparators(page.path));
        }
    }

  private:
    const CommandSpec& command_;
    const int zoom_;
};

}  // namespace

// Checks run from cheap to costly: zoom, type, jobs and folder are refused before the PDF is
// opened, while the page range has to wait for the page count. Unusable arguments return
// kExitBadArguments; a PDF that does not open, an empty range or an incomplete export returns
// kExitFailed.
int RunExportPdf(const Invocation& invocation) {
    const CommandSpec& command = invocation.Command();
    const QString pdf = invocation.Arguments()[0];
    // The default goes through the same text parsing and range check as a given value, and the
    // text is kept so that the refusal can quote it.
    const QString zoomText = invocation.IsSet(QStringLiteral("zoom"))
                                 ? invocation.Value(QStringLiteral("zoom"))
                                 : QString::number(pdfexport::kDefaultZoom);
    const std::optional<int> zoom = pdfexport::ReadPageNumber(zoomText);
    // The empty optional is tested first, since the comparisons and the later uses of *zoom need a
    // value.
    if (!zoom || *zoom < pdfexport::kMinZoom || *zoom > pdfexport::kMaxZoom)
        return BadArguments(command,
                            QStringLiteral("the zoom must be 25 to 600, not '%1'").arg(zoomText));
    // Spaces around a given type are dropped before the check, so " png " is judged, and later
    // exported, as "png".
    const QString type = invocation.IsSet(QStringLiteral("type"))
                             ? invocation.Value(QStringLiteral("type")).trimmed()
                             : QStringLiteral("PNG");
    switch (pdfexport::CheckExportType(type)) {
        case pdfexport::TypeCheck::Accepted:
            break;
        case pdfexport::TypeCheck::Unsafe:
            return BadArguments(
                command,
                QStringLiteral("the type must be letters and digits only, not '%1'").arg(type));
        case pdfexport::TypeCheck::Unsupported:
            return BadArguments(command, QStringLiteral("no image format for type '%1'").arg(type));
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one process.
    int jobs = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    if (invocation.IsSet(QStringLiteral("jobs"))) {
        bool ok = false;
        jobs = invocation.Value(QStringLiteral("jobs")).toInt(&ok);
        // toInt clears ok for text that is not a whole number, so "abc" and "2.5" are refused like
        // 0 and 257.
        if (!ok || jobs < 1 || jobs > 256)
            return BadArguments(command, QStringLiteral("--jobs takes 1 to 256, not '%1'")
                                             .arg(invocation.Value(QStringLiteral("jobs"))));
    }
    const QFileInfo pdfInfo(pdf);
    // Without --out the pages go next to the PDF. The folder must already exist, as it is not
    // created here.
    const QString folder = invocation.IsSet(QStringLiteral("out"))
                               ? invocation.Value(QStringLiteral("out"))
                               : pdfInfo.absolutePath();
    if (!QFileInfo(folder).isDir())
        return BadArguments(command, QStringLiteral("%1 is not a folder").arg(folder));

    // Shared ownership, because the export request below holds the document too.
    auto document = std::make_shared<pdfexport::PdfDocument>();
    document->SetDrawAnnotations(!invocation.IsSet(QStringLiteral("without-annotations")));
    const QString password = invocation.Value(QStringLiteral("password"));
    const int pageCount = document->Open(pdf, password);
    // A document that opens with no pages is handled as a failure too, so pageCount is at least 1
    // from here on.
    if (pageCount <= 0) {
        if (!document->PasswordRefused()) {
            // Without a password refusal the trouble is the file itself. With one, an empty
            // password means none was given, and any other means it did not fit.
            Warn(command, QStringLiteral("cannot open %1 as a PDF document").arg(pdf));
        } else if (password.isEmpty()) {
            Warn(command, QStringLiteral("%1 needs a password to open: give it with --password")
                              .arg(pdf));
        } else {
            Warn(command, QStringLiteral("the password given for %1 is wrong").arg(pdf));
        }
        return kExitFailed;
    }
    // Missing ends become text, 1 and the page count, so one call reads given and default ends
    // alike: for 12 pages and only --from 5, it reads "5" and "12".
    const QString from = invocation.IsSet(QStringLiteral("from"))
                             ? invocation.Value(QStringLiteral("from"))
                             : QStringLiteral("1");
    const QString to = invocation.IsSet(QStringLiteral("to"))
                           ? invocation.Value(QStringLiteral("to"))
                           : QString::number(pageCount);
    const pdfexport::PageRange range = pdfexport::ReadPageRange(from, to, pageCount);
    if (!range.refusal.isEmpty()) {
        // The refusal's own text is not printed; the message is built from the ends as typed, with
        // the page count beside them.
        return BadArguments(
            command,
            QStringLiteral("pages %1 to %2 are not within 1 to %3").arg(from, to).arg(pageCount));
    }
    if (range.clamped) {
        Warn(command, QStringLiteral("the document has pages 1 to %1: writing %2 to %3")
                          .arg(pageCount)
                          .arg(range.first)
                          .arg(range.last));
    }
    // Tested after clamping, on the numbers that would really be exported. A first page of 5 with
    // a last page of 3 ends here with kExitFailed, before any work starts.
    if (range.first > range.last) {
        Warn(command, QStringLiteral("the first page is after the last: nothing written"));
        return kExitFailed;
    }

    const pdfexport::ExportRequest request{
        document, QDir(folder).path(), pdfInfo.fileName(), range.first, range.last, *zoom, type};
    PrintingExport printing(command, *zoom);
    // Qt's renderer draws one page at a time in a process: more cores need more processes.
    const pdfexport::ExportSummary summary = pdfexport::RunExportOnWorkers(
        request, printing, jobs, QCoreApplication::applicationFilePath());
    // Success needs every attempted page done and at least one written: 9 written and 1 failed
    // gives kExitFailed, and so does a run that wrote nothing.
    return summary.failed == 0 && summary.written > 0 ? kExitOk : kExitFailed;
}

}  // namespace cli
