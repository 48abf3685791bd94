/*
 * Finds the drawings of a working folder, builds the paths of sources and results, and decides
 * whether results may be put there. A result differs from its source in folder, not in name, so
 * ResultPath joins the same name to OutputFolderOf. EnsureOutputFolder and OutputFolderProblem
 * both rest on IsSystemFolder, the first to create OK, the second to explain a refusal. Nothing is
 * cached: each call asks the disk again.
 */
#include "processing/DrawingFolder.h"

#include <QRegularExpression>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace processing {

QString DefaultWorkingFolder() {
    return QCoreApplication::applicationDirPath();
}

QString OutputFolderOf(const QString& workingFolder) {
    return QDir(workingFolder).filePath(QStringLiteral("OK"));
}

bool IsSystemFolder(const QString& folder) {
    const QFileInfo info(folder);
    // Must come before the path test: a folder that does not exist has an empty canonical path,
    // which would match no tree and pass as the user's own.
    if (!info.isDir() || !info.isWritable()) return true;
    // Links are resolved, so a link in the user's home that points into /usr is judged by its
    // target.
    const QString path = info.canonicalFilePath();
    static const char* const kSystemTrees[] = {"/bin",   "/boot",  "/dev", "/etc",  "/lib",
                                               "/lib32", "/lib64", "/opt", "/proc", "/run",
                                               "/sbin",  "/sys",   "/usr", "/var"};
    if (path == QLatin1String("/")) return true;
    for (const char* tree : kSystemTrees) {
        const QLatin1String root(tree);
        // The added slash keeps the match to whole names: /usr/share lies under /usr, /usrdata
        // does not.
        if (path == root || path.startsWith(root + u'/')) return true;
    }
    return false;
}

bool EnsureOutputFolder(const QString& workingFolder) {
    const QString output = OutputFolderOf(workingFolder);
    if (!QFileInfo(output).isDir() && !IsSystemFolder(workingFolder)) QDir().mkpath(output);
    // The disk gives the answer, not mkpath: an OK that is already there counts even in a system
    // folder.
    return QFileInfo(output).isDir();
}

imaging::FileError OutputFolderProblem(const QString& workingFolder) {
    const QFileInfo output(OutputFolderOf(workingFolder));
    if (output.exists() && !output.isDir()) return imaging::FileError::NotAFile;
    if (!QFileInfo(workingFolder).isDir()) return imaging::FileError::FolderMissing;
    // OK is made only where the user keeps his own files.
    if (!output.exists() && IsSystemFolder(workingFolder) && QFileInfo(workingFolder).isWritable())
        return imaging::FileError::NoPermission;
    // Where the results go, or where OK would be made: the reason a write there would fail.
    const QString into = output.exists() ? output.filePath() : workingFolder;
    const imaging::FileError error =
        imaging::ClassifyWriteFailure(QDir(into).filePath(QStringLiteral(".morvane-probe")), false);
    // WriteFailed is passed on as None, so callers hear of the classifier's other errors alone.
    return error == imaging::FileError::WriteFailed ? imaging::FileError::None : error;
}

bool DrawingNameLess(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    if (folded != 0) return folded < 0;
    // A.png and a.png fold to the same text; the exact comparison then puts A.png first.
    return a < b;
}

QStringList ListDrawings(const QString& workingFolder) {
    // Plain files only, hidden ones left out; the endings are matched here in any letter case.
    QDir dir(workingFolder);
    dir.setFilter(QDir::Files);
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList();
    for (const QFileInfo& info : entries) {
        if (!info.isFile()) continue;
        // Four characters take in the dot: plan.PNG gives ".png", while plan.jpeg gives "jpeg" and
        // is left out.
        const QString suffix = info.fileName().right(4).toLower();
        if (suffix == QLatin1String(".bmp") || suffix == QLatin1String(".jpg") ||
            suffix == QLatin1String(".png")) {
            if (info.fileName().compare(QString::fromUtf16(kSealPictureName), Qt::CaseInsensitive) == 0)
                continue;
            names << info.fileName();
        }
    }
    std::sort(names.begin(), names.end(), DrawingNameLess);
    return names;
}

QString SourcePath(const QString& workingFolder, const QString& name) {
    return QDir(workingFolder).filePath(name);
}

QString ResultPath(const QString& workingFolder, const QString& name) {
    return QDir(OutputFolderOf(workingFolder)).filePath(name);
}

int CataloguePageOf(const QString& name) {
    static const QRegularExpression page(
        QStringLiteral("^%1(?:-([0-9]+))?\\.png$").arg(QString::fromUtf16(kCatalogueName)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = page.match(name);
    if (!match.hasMatch()) return 0;
    // No number means page 1, and -2 gives 2. A number too large for an int becomes 0, the same
    // answer as for a file that is no catalogue page.
    return match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
}

}  // namespace processing
