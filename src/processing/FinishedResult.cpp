#include "processing/FinishedResult.h"

#include "processing/DrawingFolder.h"
#include "processing/OptionTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <optional>

namespace processing {

namespace {

constexpr char kRecordHeader[] = "morvane finished result 1";
const QString kRecordFolder = QStringLiteral(".morvane");

// A file's size and modification time to the nanosecond; nullopt when it cannot be read.
struct FileStamp {
    qint64 size = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;

    bool NewerThan(const FileStamp& other) const {
        return seconds != other.seconds ? seconds > other.seconds : nanoseconds > other.nanoseconds;
    }
    QByteArray Text() const {
        return QByteArray::number(size) + ' ' + QByteArray::number(seconds) + '.' +
               QByteArray::number(nanoseconds).rightJustified(9, '0');
    }
};

std::optional<FileStamp> StampOf(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

QByteArray RectText(const std::optional<QRect>& rect) {
    if (!rect) return "none";
    return QByteArray::number(rect->x()) + ',' + QByteArray::number(rect->y()) + ',' +
           QByteArray::number(rect->width()) + ',' + QByteArray::number(rect->height());
}

// "file NAME size seconds.nanoseconds", or "file NAME missing".
QByteArray FileLine(const QString& folder, const QString& name) {
    const std::optional<FileStamp> stamp = StampOf(SourcePath(folder, name));
    return "file " + name.toUtf8() + ' ' + (stamp ? stamp->Text() : QByteArray("missing")) + '\n';
}

}  // namespace

QString FinishedRecordPath(const QString& workingFolder, const QString& name) {
    return QDir(OutputFolderOf(workingFolder))
        .filePath(kRecordFolder + u'/' + name + QStringLiteral(".done"));
}

QByteArray ResultInputsDigest(const PassInput& input) {
    QByteArray text = "version " MORVANE_VERSION "\n";
    text += FileLine(input.folder, input.file);
    for (const OptionSpec& option : OptionTable()) {
        for (int entry = 0; entry < option.entries; ++entry) {
            text += option.EntryName(entry).toUtf8() + '=' +
                    OptionText(input.options, option, entry).toUtf8() + '\n';
        }
    }
    const StandardFrame& standard = input.standard.frame;
    if (!standard.fileName.isEmpty()) {
        text += "standard " + FileLine(input.folder, standard.fileName);
        text += "measured " + QByteArray(standard.measured ? "yes" : "no") + ' ' +
                RectText(standard.regions.drawingArea) + ' ' + RectText(standard.regions.title) +
                ' ' + RectText(standard.regions.number) + ' ' +
                RectText(standard.regions.compiledBy) + '\n';
    }
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

bool RecordFinishedResult(const PassInput& input) {
    const std::optional<FileStamp> result = StampOf(ResultPath(input.folder, input.file));
    if (!result) return false;
    const QString path = FinishedRecordPath(input.folder, input.file);
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    const QByteArray record = QByteArray(kRecordHeader) + "\nresult " + result->Text() +
                              "\ninputs " + ResultInputsDigest(input) + '\n';
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(record) == record.size() && file.commit();
}

bool HasFinishedResult(const PassInput& input) {
    QFile file(FinishedRecordPath(input.folder, input.file));
    // A record is a few lines; anything larger is not one of ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096) return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() != 4 || lines[0] != kRecordHeader || !lines[3].isEmpty()) return false;

    const std::optional<FileStamp> result = StampOf(ResultPath(input.folder, input.file));
    if (!result || lines[1] != "result " + result->Text()) return false;
    const std::optional<FileStamp> source = StampOf(SourcePath(input.folder, input.file));
    if (!source || !result->NewerThan(*source)) return false;
    const QString& standard = input.standard.frame.fileName;
    if (!standard.isEmpty()) {
        const std::optional<FileStamp> frame = StampOf(SourcePath(input.folder, standard));
        if (frame && !result->NewerThan(*frame)) return false;
    }
    return lines[2] == "inputs " + ResultInputsDigest(input);
}

}  // namespace processing
