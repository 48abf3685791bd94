/*
 * Turns failure codes into words for display and, once an operation has failed, works out which
 * code fits. Both text functions search one constant table, so a code's English and Chinese
 * wording share a row. The two classifiers query the file system about the path anew and return at
 * the first test that matches, so the order of their tests decides the answer.
 */
#include "imaging/FileError.h"

#include <QDir>
#include <QFileInfo>

#include <sys/statvfs.h>
#include <unistd.h>

namespace imaging {

namespace {

struct Texts {
    FileError error;
    const char* english;
    const char16_t* chinese;
};

constexpr Texts kTexts[] = {
    {FileError::None, "", u""},
    {FileError::NotFound, "the file does not exist", u"文件不存在"},
    {FileError::NotAFile, "not a file", u"不是文件"},
    {FileError::NoPermission, "no permission", u"没有权限"},
    {FileError::Unreadable, "the file cannot be read", u"文件无法读取"},
    {FileError::UnknownFormat, "not an image format the program reads", u"不是可读的图片格式"},
    {FileError::TooLarge, "the image is too large", u"图片过大"},
    {FileError::Damaged, "the image is damaged or truncated", u"图片已损坏或不完整"},
    {FileError::OutOfMemory, "not enough memory for the page", u"内存不足"},
    {FileError::UnknownType, "no image format for that file ending", u"不支持此文件类型"},
    {FileError::FolderMissing, "the folder does not exist", u"目录不存在"},
    {FileError::NoSpace, "no space left on the disk", u"磁盘已满"},
    {FileError::ReadOnly, "the disk is read-only", u"磁盘只读"},
    {FileError::WriteFailed, "the file could not be written", u"文件无法写入"},
};

const Texts& TextsOf(FileError error) {
    for (const Texts& texts : kTexts) {
        if (texts.error == error) return texts;
    }
    // A code without a row gets the empty text of None, so None must stay the first row.
    return kTexts[0];
}

}  // namespace

QString FileErrorText(FileError error) {
    return QString::fromLatin1(TextsOf(error).english);
}

QString FileErrorTextChinese(FileError error) {
    return QString::fromUtf16(TextsOf(error).chinese);
}

FileError ClassifyReadFailure(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return FileError::NotFound;
    if (!info.isFile()) return FileError::NotAFile;
    if (!info.isReadable()) return FileError::NoPermission;
    return FileError::Unreadable;
}

FileError ClassifyWriteFailure(const QString& path, bool wroteData) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) return FileError::FolderMissing;
    const QByteArray native = QFile::encodeName(folder);
    struct statvfs disk {};
    // This comes before access(), which also refuses on a read-only file system and would turn
    // ReadOnly into NoPermission. If statvfs fails, both disk tests are skipped.
    if (statvfs(native.constData(), &disk) == 0) {
        if (disk.f_flag & ST_RDONLY) return FileError::ReadOnly;
        // f_bavail counts the blocks open to ordinary users, so it can be 0 while a reserve for
        // root remains.
        if (wroteData && disk.f_bavail == 0) return FileError::NoSpace;
    }
    if (access(native.constData(), W_OK) != 0) return FileError::NoPermission;
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) return FileError::NotAFile;
    return FileError::WriteFailed;
}

}  // namespace imaging
