/*
 * Checks a bind request, reads the folder's pages through RunInOrder and hands the readable ones
 * to the PDF writer as one book. Each page passes through two steps: a work step that may run on
 * several threads and fills the slots of its own index, and a deliver step that appends to the
 * result in list order and reports progress. A page that cannot be read stays in the result with
 * its reason but adds no image. Failures before or during writing return through Failed, which
 * keeps what the result has gathered so far.
 */
#include "pack/BindFolder.h"

#include "pack/DocumentMetadata.h"
#include "pack/PageList.h"
#include "pack/PdfBook.h"
#include "processing/OrderedWork.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace pack {

namespace {

// The absolute path is taken first so that "." or a path with a trailing slash still yields a
// name. A file system root has none and gives an empty text.
QString FolderName(const QString& folder) {
    return QFileInfo(QDir(folder).absolutePath()).fileName();
}

// Just the last suffix goes: "plan.v2.png" becomes "plan.v2".
QString DefaultBookmark(const QString& file) {
    return QFileInfo(file).completeBaseName();
}

// Takes the result by value, so the output path and the pages delivered before the failure go back
// to the caller along with the error.
BindResult Failed(BindResult result, const QString& error) {
    result.written = false;
    result.error = error;
    return result;
}

}  // namespace

int BindResult::BoundCount() const {
    int count = 0;
    for (const BoundPage& page : pages)
        count += page.bound ? 1 : 0;
    return count;
}

// Empty when no output was given and the folder has no name; BindFolder turns that into an error.
QString OutputPathFor(const BindRequest& request) {
    if (!request.output.isEmpty()) return request.output;
    const QString name = FolderName(request.folder);
    if (name.isEmpty()) return QString();
    return QDir(request.folder).filePath(name + QStringLiteral(".pdf"));
}

BindResult BindFolder(const BindRequest& request, const BindProgress& progress,
                      const std::function<bool()>& stopRequested) {
    BindResult result;
    result.output = OutputPathFor(request);
    if (!QFileInfo(request.folder).isDir())
        return Failed(result, QStringLiteral("%1 is not a folder").arg(request.folder));
    if (result.output.isEmpty())
        return Failed(result, QStringLiteral("%1 has no name to call the PDF by: give an output "
                                             "file")
                                  .arg(request.folder));
    const double dpi = request.dpi.value_or(kDefaultDpi);
    if (dpi < kMinDpi || dpi > kMaxDpi)
        return Failed(result, QStringLiteral("the resolution must be %1 to %2 dpi, not %3")
                                  .arg(kMinDpi)
                                  .arg(kMaxDpi)
                                  .arg(dpi));

    const QStringList files = ListPageImages(request.folder);
    if (files.isEmpty())
        return Failed(result, QStringLiteral("%1 holds no page images").arg(request.folder));
    // The PDF must never replace one of the pages it is made from.
    const QString outputFile = QFileInfo(result.output).canonicalFilePath();
    for (const QString& file : files) {
        // Canonical paths resolve links and relative parts, so two spellings of one file compare
        // equal. The path is empty for an output that does not exist yet, which therefore cannot
        // be one of the pages.
        if (!outputFile.isEmpty() &&
            QFileInfo(QDir(request.folder).filePath(file)).canonicalFilePath() == outputFile)
            return Failed(result, QStringLiteral("the output %1 is one of the pages").arg(file));
    }

    const auto stopped = [&stopRequested] { return stopRequested && stopRequested(); };
    const int count = static_cast<int>(files.size());
    // The pages are read (and their bookmarks read from them) on every processor; they are
    // taken in the list's order, and the progress comes in that order, on this thread.
    std::vector<BoundPage> pages(files.size());
    // Both vectors have their full size before the work starts and each call touches just its own
    // index, so the threads need no lock. Resizing either one while work runs would break this.
    std::vector<std::optional<PageImage>> read(files.size());
    const auto work = [&](int index) {
        BoundPage& page = pages[size_t(index)];
        page.file = files[index];
        PageReading reading = ReadPageImage(QDir(request.folder).filePath(page.file));
        // The page keeps bound = false and its read slot stays empty, which is how deliver knows
        // there is no image to take.
        if (!reading.image) {
            page.reason = reading.reason;
            return;
        }
        const PageImage& image = *reading.image;
        page.bound = true;
        page.pixels = QSize(image.width, image.height);
        page.encoding = image.encoding;
        const Paper paper = ChoosePaper(page.pixels, image.fileDpi, dpi);
        page.paperMm = paper.mm;
        page.paperName = paper.name;
        page.paperBasis = paper.basis;
        if (request.bookmarkName) page.bookmark = request.bookmarkName(page.file);
        if (page.bookmark.isEmpty()) page.bookmark = DefaultBookmark(page.file);
        // This move comes last because `image` refers into reading.image.
        read[size_t(index)] = std::move(reading.image);
    };
    std::vector<PageImage> images;
    images.reserve(files.size());
    // result.pages receives each delivered page, images just the readable ones, so the two can
    // differ in length but keep the same order.
    const auto deliver = [&](int index) {
        result.pages.push_back(pages[size_t(index)]);
        if (read[size_t(index)]) images.push_back(std::move(*read[size_t(index)]));
        if (progress) progress(result.pages.back(), index, count);
    };
    const int jobs = request.bookmarkName ? processing::ProcessorCount() : 1;
    // A return value below count is taken as a stop: 7 of 20 ends here, before any writing.
    if (processing::RunInOrder(count, jobs, work, deliver, stopped) < count)
        return Failed(result, QStringLiteral("stopped: nothing written"));
    if (images.empty()) return Failed(result, QStringLiteral("no page could be bound"));
    // Catches a stop requested after the last page was read, the last chance before the file is
    // written.
    if (stopped()) return Failed(result, QStringLiteral("stopped: nothing written"));

    std::vector<BookPage> book;
    size_t next = 0;
    for (const BoundPage& page : result.pages) {
        // `next` advances for bound pages alone: if the second of three pages failed, the first
        // takes images[0] and the third images[1]. The pointers stay valid because images no
        // longer grows at this point.
        if (page.bound) book.push_back({&images[next++], page.paperMm, page.bookmark});
    }
    DocumentMetadata metadata;
    metadata.title = request.title.isEmpty() ? FolderName(request.folder) : request.title;
    metadata.producer = QStringLiteral("Morvane " MORVANE_VERSION);
    const QDateTime now = QDateTime::currentDateTime();
    // Cuts the time to whole seconds: 12:00:05.250 has 250 ms taken off and becomes 12:00:05.000.
    metadata.created = now.addMSecs(-now.time().msec());
    // An empty text from the writer means success.
    const QString error = WritePdfBook(book, metadata, request.pdfa, result.output);
    if (!error.isEmpty()) return Failed(result, error);
    result.written = true;
    return result;
}

}  // namespace pack
