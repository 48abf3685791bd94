#include "processing/ResultRecords.h"

#include "processing/DrawingFolder.h"
#include "processing/OptionTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace processing {

namespace {

constexpr int kFormatVersion = 1;
// A save takes milliseconds; a lock older than this was left by a process that died.
constexpr int kStaleLockMilliseconds = 10'000;
constexpr int kLockWaitMilliseconds = 3'000;

QString ModeKey(ProcessingMode mode) {
    switch (mode) {
        case ProcessingMode::SwapFrame:
            return QStringLiteral("swap");
        case ProcessingMode::EditContent:
            return QStringLiteral("edit");
        case ProcessingMode::PageNumbers:
            return QStringLiteral("pages");
    }
    return QStringLiteral("swap");
}

QString RecordsPath(const QString& workingFolder) {
    return QDir(OutputFolderOf(workingFolder)).filePath(ResultRecords::FileName());
}

}  // namespace

QString ResultRecords::FileName() {
    return QStringLiteral(".morvane-results.json");
}

QMap<QString, ResultRecords::Entry> ResultRecords::Read(const QString& path) {
    QMap<QString, Entry> entries;
    QFile file(path);
    // A file that is missing, too large for a record file or damaged holds no records.
    if (file.size() > (qint64(64) << 20) || !file.open(QIODevice::ReadOnly)) return entries;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QStringLiteral("version")).toInt() != kFormatVersion) return entries;
    const QJsonObject results = root.value(QStringLiteral("results")).toObject();
    for (auto it = results.begin(); it != results.end(); ++it) {
        const QJsonObject record = it.value().toObject();
        const std::optional<ProcessingMode> mode =
            ReadProcessingMode(record.value(QStringLiteral("mode")).toString());
        const qint64 size = record.value(QStringLiteral("size")).toInteger(-1);
        if (!mode || size < 0 || it.key().contains(u'/')) continue;
        entries.insert(it.key(),
                       Entry{{*mode, record.value(QStringLiteral("batch")).toBool()}, size,
                             record.value(QStringLiteral("modified")).toInteger()});
    }
    return entries;
}

void ResultRecords::Open(const QString& workingFolder) {
    folder_ = workingFolder;
    entries_ = Read(RecordsPath(workingFolder));
    unsaved_.clear();
}

ExistingResult ResultRecords::Find(const QString& name) const {
    ExistingResult existing;
    const QFileInfo result(ResultPath(folder_, name));
    existing.exists = result.exists();
    const auto it = entries_.constFind(name);
    if (existing.exists && it != entries_.constEnd() && it->size == result.size() &&
        it->modified == result.lastModified().toMSecsSinceEpoch()) {
        existing.origin = it->origin;
    }
    return existing;
}

void ResultRecords::Record(const QString& name, const ResultOrigin& origin) {
    const QFileInfo result(ResultPath(folder_, name));
    if (!result.isFile()) return;
    entries_.insert(name, Entry{origin, result.size(), result.lastModified().toMSecsSinceEpoch()});
    unsaved_.insert(name);
}

bool ResultRecords::Save() {
    if (unsaved_.isEmpty()) return true;
    const QString output = OutputFolderOf(folder_);
    if (!QFileInfo(output).isDir()) return false;
    // Parts of one batch run side by side save into the same file: each reads, merges and
    // writes it under the lock, so that none drops what another saved meanwhile. A lock left
    // by a killed process goes stale; one that cannot be had in time is done without, at the
    // cost of records, never of the file.
    QLockFile lock(RecordsPath(folder_) + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMilliseconds);
    lock.tryLock(kLockWaitMilliseconds);
    // Another process may have recorded results meanwhile: its records stay, and ours win
    // where they still describe the result (it may have written the page again since).
    QMap<QString, Entry> merged = Read(RecordsPath(folder_));
    for (const QString& name : std::as_const(unsaved_)) {
        const Entry ours = entries_.value(name);
        const QFileInfo result(ResultPath(folder_, name));
        const bool current =
            ours.size == result.size() && ours.modified == result.lastModified().toMSecsSinceEpoch();
        if (current || !merged.contains(name)) merged.insert(name, ours);
    }
    QJsonObject results;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        if (!QFileInfo(QDir(output).filePath(it.key())).isFile()) continue;
        results.insert(it.key(), QJsonObject{{QStringLiteral("mode"), ModeKey(it->origin.mode)},
                                             {QStringLiteral("batch"), it->origin.batch},
                                             {QStringLiteral("size"), it->size},
                                             {QStringLiteral("modified"), it->modified}});
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("version"), kFormatVersion},
                                  {QStringLiteral("results"), results}})
            .toJson(QJsonDocument::Compact);
    QSaveFile file(RecordsPath(folder_));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    entries_ = merged;
    unsaved_.clear();
    return true;
}

bool ReplaceNeedsQuestion(const ExistingResult& existing, ProcessingMode mode) {
    if (!existing.exists) return false;
    return !existing.origin || existing.origin->batch || existing.origin->mode != mode;
}

QString ModeCaption(ProcessingMode mode) {
    switch (mode) {
        case ProcessingMode::SwapFrame:
            return QStringLiteral("换图框");
        case ProcessingMode::EditContent:
            return QStringLiteral("改内容");
        case ProcessingMode::PageNumbers:
            return QStringLiteral("改页号");
    }
    return {};
}

}  // namespace processing
