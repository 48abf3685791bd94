#include "catalogue/CatalogueJob.h"

#include "catalogue/CataloguePages.h"
#include "imaging/ImageFile.h"
#include "processing/DrawingFolder.h"
#include "processing/PageAnalysis.h"
#include "processing/PageTexts.h"
#include "processing/StandardFrame.h"
#include "reading/PageReading.h"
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

    reading::TextReader reader;
    if (!reader.Ready()) {
        result.error = reader.Error();
        return result;
    }
    processing::PassWorkspace workspace;
    const processing::ProcessingOptions& options = request.options;
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        const QString& name = files[i];
        const processing::PageAnalysis page = processing::AnalysePageFile(
            QDir(request.folder).filePath(name), false, options, workspace);
        if (!page.read) {
            result.skipped.push_back({name, QStringLiteral("cannot read an image from the file")});
            if (progress) progress(nullptr, i, count);
            continue;
        }
        const QImage& image = workspace.page.Raster();
        // The rule the bookmarks of a bound PDF follow too.
        const reading::PageText text =
            processing::ReadDrawingTexts(reader, workspace, page.layout, options);
        if (result.projectName.isEmpty() && i < kProjectPages)
            result.projectName = reading::ReadProjectName(reader, image, text.regions);

        CatalogueRow row;
        row.serial = static_cast<int>(result.rows.size()) + 1;
        row.number = text.number.text;
        row.title = text.title.text;
        row.numberConfidence = text.number.confidence;
        row.titleConfidence = text.title.confidence;
        row.sheet = reading::SheetSizeName(page.size);
        row.file = name;
        result.rows.push_back(row);
        if (progress) progress(&result.rows.back(), i, count);
    }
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
