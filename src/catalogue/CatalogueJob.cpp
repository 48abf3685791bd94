#include "catalogue/CatalogueJob.h"

#include "catalogue/CataloguePages.h"
#include "imaging/ImageFile.h"
#include "processing/DrawingFolder.h"
#include "processing/OrderedWork.h"
#include "processing/PageAnalysis.h"
#include "processing/PageTexts.h"
#include "processing/StandardFrame.h"
#include "reading/PageReading.h"
#include "reading/ReadingCheck.h"
#include "reading/SheetSize.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace catalogue {

namespace {

constexpr int kProjectPages = 3;  // pages whose title blocks are searched for the project name

// Where the files go: the CSV's path without its ending.
QString OutputBase(const CatalogueRequest& request) {
    QString name = request.outName.isEmpty() ? QString::fromUtf16(kDefaultName) : request.outName;
    for (const QString& ending : {QStringLiteral(".csv"), QStringLiteral(".png")}) {
        if (name.endsWith(ending, Qt::CaseInsensitive)) name.chop(ending.size());
    }
    if (!name.contains(u'/')) return QDir(request.folder).filePath(name);
    return name;
}

QString PagePath(const QString& base, int sheet) {
    return sheet == 1 ? base + QStringLiteral(".png") : base + QStringLiteral("-%1.png").arg(sheet);
}

// A page this job writes under `base`, found in the folder being catalogued.
bool IsOwnPage(const QString& folder, const QString& name, const QString& base) {
    const QFileInfo baseInfo(base);
    if (QFileInfo(baseInfo.absolutePath()).canonicalFilePath() !=
        QFileInfo(folder).canonicalFilePath())
        return false;
    static const QRegularExpression page(QStringLiteral("^(.*?)(-[0-9]+)?\\.png$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = page.match(name);
    return match.hasMatch() &&
           match.captured(1).compare(baseInfo.fileName(), Qt::CaseInsensitive) == 0;
}

// The pages NAME-k.png of `base` with k above `pages`: left by an earlier, longer catalogue.
QStringList PagesAfter(const QString& base, int pages) {
    const QFileInfo baseInfo(base);
    const QRegularExpression page(
        QStringLiteral("^%1-([0-9]+)\\.png$").arg(QRegularExpression::escape(baseInfo.fileName())),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    const QDir folder = baseInfo.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = page.match(name);
        if (match.hasMatch() && match.captured(1).toLongLong() > pages)
            found << folder.filePath(name);
    }
    return found;
}

// The sheet size of a result: its source's when it was composed from one (the file of the same
// name in the folder above OK, which a composition keeps the drawing's sheet of: an A1 page
// composed on an A3 standard frame is still an A1 drawing); else its own, from its pixels and its
// file's resolution.
QString SheetOf(const QString& folder, const QString& name, QSize pixels) {
    const QDir dir(folder);
    if (dir.dirName().compare(QStringLiteral("OK"), Qt::CaseInsensitive) == 0) {
        const QString source = QFileInfo(dir.absolutePath()).dir().filePath(name);
        const QSize size = imaging::ImageFileSize(source);
        const QString sheet = size.isValid() && !size.isEmpty()
                                  ? reading::SheetSizeName(size, reading::FileDotsPerInch(source))
                                  : QString();
        // A source of no drawing size (a scan turned a little larger) leaves the result's own.
        if (!sheet.isEmpty()) return sheet;
    }
    return reading::SheetSizeName(pixels, reading::FileDotsPerInch(dir.filePath(name)));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

CatalogueRequest DefaultRequest(const QString& folder, const QString& outName) {
    return {folder, outName, processing::ProcessingOptions()};
}

CatalogueResult MakeCatalogue(
    const CatalogueRequest& request,
    const std::function<void(const CatalogueRow* row, int index, int count)>& progress) {
    CatalogueResult result;
    if (!QFileInfo(request.folder).isDir()) {
        result.error = QStringLiteral("%1 is not a folder").arg(request.folder);
        return result;
    }
    const QString base = OutputBase(request);
    QStringList files;
    for (const QString& name : processing::ListDrawings(request.folder)) {
        if (!processing::IsStandardFrameName(name) && !IsOwnPage(request.folder, name, base))
            files << name;
    }
    if (files.isEmpty()) {
        result.error = QStringLiteral("%1 holds no drawing images").arg(request.folder);
        return result;
    }

    {
        reading::TextReader probe;
        if (!probe.Ready()) {
            result.error = probe.Error();
            return result;
        }
    }
    // The pages are read on every processor, each worker with its own engines; rows come in
    // the list's order.
    const int count = static_cast<int>(files.size());
    struct Page {
        bool read = false;
        reading::PageText text;
        QString projectName;
        QString sheet;
    };
    std::vector<Page> read(files.size());
    processing::WorkspacePool pool;
    const auto work = [&](int i) {
        const processing::WorkspacePool::Lease workspace = pool.Borrow();
        const QString path = QDir(request.folder).filePath(files[i]);
        const processing::PageAnalysis analysed =
            processing::AnalysePageFile(path, true, request.options, *workspace);
        if (!analysed.read) return;
        Page& page = read[size_t(i)];
        page.read = true;
        reading::TextReader& reader = workspace->Reader();
        // The rule the bookmarks of a bound PDF follow too; results hold their numbers in the
        // standard frame's cells.
        page.text = processing::ReadDrawingTexts(reader, *workspace, analysed, request.options,
                                                 processing::CellsFirst::Composed);
        // The project's cells are read on the page as analysed, where its regions are.
        if (i < kProjectPages)
            page.projectName =
                reading::ReadProjectName(reader, workspace->page.Raster(), page.text.regions);
        const QSize asLoaded =
            analysed.asLoaded.isNull() ? analysed.size : analysed.asLoaded.size();
        page.sheet = SheetOf(request.folder, files[i], asLoaded);
    };
    std::vector<int> rowOfPage(files.size(), -1);
    const auto deliver = [&](int i) {
        const Page& page = read[size_t(i)];
        if (!page.read) {
            result.skipped.push_back({files[i], QStringLiteral("cannot read an image from the file")});
            if (progress) progress(nullptr, i, count);
            return;
        }
        if (result.projectName.isEmpty()) result.projectName = page.projectName;
        CatalogueRow row;
        row.serial = static_cast<int>(result.rows.size()) + 1;
        row.number = page.text.number.text;
        row.title = page.text.title.text;
        row.numberConfidence = page.text.number.confidence;
        row.titleConfidence = page.text.title.confidence;
        row.sheet = page.sheet;
        row.file = files[i];
        rowOfPage[size_t(i)] = static_cast<int>(result.rows.size());
        result.rows.push_back(row);
        if (progress) progress(&result.rows.back(), i, count);
    };
    processing::RunInOrder(count, processing::ProcessorCount(), work, deliver);

    // The marks need the whole set: its style of numbers, and numbers that repeat.
    std::vector<reading::PageReadings> readings;
    for (size_t i = 0; i < read.size(); ++i)
        if (rowOfPage[i] >= 0) readings.push_back({read[i].text.number, read[i].text.title});
    const reading::BatchMarks marks = reading::MarkBatch(readings);
    for (size_t r = 0; r < result.rows.size(); ++r) {
        CatalogueRow& row = result.rows[r];
        row.numberNeedsCheck = marks.pages[r].number;
        row.titleNeedsCheck = marks.pages[r].title;
        row.checkReason = marks.pages[r].number ? marks.pages[r].numberReason
                                                : marks.pages[r].titleReason;
    }
    result.duplicates = marks.duplicates;
    if (result.rows.empty()) {
        result.error = QStringLiteral("no page of %1 could be read").arg(request.folder);
        return result;
    }

    const QString csv = base + QStringLiteral(".csv");
    if (!WriteFile(csv, CatalogueCsv(result.rows))) {
        result.error = QStringLiteral("cannot write %1").arg(csv);
        return result;
    }
    result.written << csv;
    const std::vector<QImage> pages = DrawCataloguePages(result.rows, result.projectName);
    for (size_t k = 0; k < pages.size(); ++k) {
        const QString path = PagePath(base, static_cast<int>(k) + 1);
        if (!imaging::SaveImageFile(pages[k], path)) {
            result.error = QStringLiteral("cannot write %1").arg(path);
            return result;
        }
        result.written << path;
    }
    for (const QString& stale : PagesAfter(base, static_cast<int>(pages.size()))) {
        if (QFile::remove(stale)) result.removed << stale;
    }
    return result;
}

}  // namespace catalogue
