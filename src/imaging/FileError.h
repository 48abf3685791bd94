// Why an image file could not be read or written.
//
// Every reader and writer of image files returns a FileStatus: true when the file was read or
// written, otherwise the reason, in words that the window (Chinese) and the command line and its
// reports (English) show as they are.
#pragma once

#include <QString>

namespace imaging {

enum class FileError {
    None,
    NotFound,       // no such file
    NotAFile,       // a folder or a device, not a file
    NoPermission,   // the file or its folder may not be read (or written)
    Unreadable,     // the system refused to open or read it for another reason
    UnknownFormat,  // the content is no image format the program reads
    TooLarge,       // the image is above the page bound (PageBuffer.h)
    Damaged,        // truncated or corrupt data
    OutOfMemory,    // the page's pixels could not be allocated
    UnknownType,    // a target name whose ending names no format the program writes
    FolderMissing,  // the target's folder does not exist
    NoSpace,        // the disk is full
    ReadOnly,       // the target lies on a read-only file system
    WriteFailed,    // the write failed for another reason
};

// The reason in English ("not found", "no space left on the disk") and in Chinese.
QString FileErrorText(FileError error);
QString FileErrorTextChinese(FileError error);

class FileStatus final {
  public:
    FileStatus(FileError error = FileError::None) : error_(error) {}
    explicit operator bool() const { return error_ == FileError::None; }
    FileError Error() const { return error_; }
    QString Reason() const { return FileErrorText(error_); }
    QString ReasonChinese() const { return FileErrorTextChinese(error_); }

  private:
    FileError error_;
};

// Why a file that exists could not be opened for reading (from errno and what the file is).
FileError ClassifyReadFailure(const QString& path);

// Why writing into the folder of `path` failed; `wroteData` tells a failure while writing or
// committing (a full disk shows there) from one at opening.
FileError ClassifyWriteFailure(const QString& path, bool wroteData);

}  // namespace imaging
