/*
 * Keeps a small text record for a finished result and later decides from it whether the page must
 * be run again. RecordFinishedResult writes the result's stamp, how it was made, a digest of the
 * inputs and the pass's report; the result must already be on disk, since its stamp is read there.
 * DoneRecord accepts a record when the result is unchanged and newer than its sources and the
 * digest comes out the same, and RecoveredReport rebuilds the report from it. FindExistingResult
 * uses the same record without checking the inputs, to tell how a result was made.
 */
#include "processing/FinishedResult.h"

#include "processing/DrawingFolder.h"
#include "processing/OptionTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <sys/stat.h>

#include <optional>

namespace processing {

namespace {

// ReadRecord compares this text whole. Change it whenever the lines or their meaning change, so
// that records in the former layout are rejected and their pages run again.
constexpr char kRecordHeader[] = "morvane finished result 3";
const QString kRecordFolder = QStringLiteral(".morvane");

// A file's size and modification time to the nanosecond; nullopt when it cannot be read.
struct FileStamp {
    qint64 size = 0;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;

    bool NewerThan(const FileStamp& other) const {
        // Nanoseconds count only within the same second. Equal stamps are not newer, in either
        // direction.
        return seconds != other.seconds ? seconds > other.seconds : nanoseconds > other.nanoseconds;
    }
    QByteArray Text() const {
        // The padding keeps the fraction true: 1200 bytes at 10 s and 5000 ns give "1200
        // 10.000005000", where a bare 5000 would read as half a second.
        return QByteArray::number(size) + ' ' + QByteArray::number(seconds) + '.' +
               QByteArray::number(nanoseconds).rightJustified(9, '0');
    }
};

std::optional<FileStamp> StampOf(const QString& path) {
    struct stat info {};
    // Anything but a regular file, a folder for instance, is treated like a missing one.
    if (stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

QByteArray RectText(const std::optional<QRect>& rect) {
    // The word keeps a region that was not found apart from an empty rectangle, which gives
    // "0,0,0,0".
    if (!rect) return "none";
    return QByteArray::number(rect->x()) + ',' + QByteArray::number(rect->y()) + ',' +
           QByteArray::number(rect->width()) + ',' + QByteArray::number(rect->height());
}

// "file NAME size seconds.nanoseconds", or "file NAME missing".
QByteArray FileLine(const QString& folder, const QString& name) {
    // A missing file still yields a line, so the digest changes when the file appears or goes.
    const std::optional<FileStamp> stamp = StampOf(SourcePath(folder, name));
    return "file " + name.toUtf8() + ' ' + (stamp ? stamp->Text() : QByteArray("missing")) + '\n';
}

}  // namespace

QString FinishedRecordPath(const QString& workingFolder, const QString& name) {
    // The drawing's ending stays in the name: plan.png has plan.png.done and plan.jpg has
    // plan.jpg.done, so the two do not share a record.
    return QDir(OutputFolderOf(workingFolder))
        .filePath(kRecordFolder + u'/' + name + QStringLiteral(".done"));
}

namespace {

struct RecordLines {
    QByteArray made;    // "made MODE batch|single"
    QByteArray inputs;  // "inputs DIGEST"
    QByteArray report;  // "report {JSON}": what the finishing pass reported
};

// A record is a few short lines; anything larger is not one of ours.
constexpr qint64 kLargestRecord = 64 * 1024;

// The record of `name`'s result when it is whole and still names the result in OK as it is.
std::optional<RecordLines> ReadRecord(const QString& workingFolder, const QString& name) {
    QFile file(FinishedRecordPath(workingFolder, name));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestRecord) return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Five lines, each closed by a newline, split into six pieces with the last one empty. A file
    // cut short, even by its final newline, fails here.
    if (lines.size() != 6 || lines[0] != kRecordHeader || !lines[5].isEmpty()) return std::nullopt;
    const std::optional<FileStamp> result = StampOf(ResultPath(workingFolder, name));
    // A result rewritten or replaced since has another size or time, and its record no longer
    // speaks for it.
    if (!result || lines[1] != "result " + result->Text()) return std::nullopt;
    return RecordLines{lines[2], lines[3], lines[4]};
}

QJsonArray ReadingJson(const std::optional<reading::Reading>& reading) {
    // An empty array stands for no reading; ReadingFromJson turns it back into nullopt by its
    // count of fields. Cells and rectangles use the same scheme.
    if (!reading) return {};
    return QJsonArray{reading->text, reading->confidence, reading->weakest, reading->guessed};
}

std::optional<reading::Reading> ReadingFromJson(const QJsonValue& value) {
    const QJsonArray fields = value.toArray();
    if (fields.size() != 4) return std::nullopt;
    return reading::Reading{fields[0].toString(), fields[1].toInt(), fields[2].toInt(),
                            fields[3].toBool()};
}

QJsonArray ReasonJson(const PassReason& reason) {
    // Both codes are stored as plain numbers, so renumbering either enum changes what records
    // already on disk say.
    return QJsonArray{static_cast<int>(reason.code), static_cast<int>(reason.fileError),
                      reason.detail};
}

PassReason ReasonFromJson(const QJsonValue& value) {
    const QJsonArray fields = value.toArray();
    // The count is not tested here: an absent field reads as 0 or as empty text.
    return {static_cast<ReasonCode>(fields[0].toInt()),
            static_cast<imaging::FileError>(fields[1].toInt()), fields[2].toString()};
}

QJsonArray CellJson(const std::optional<analysis::CellRef>& cell) {
    if (!cell) return {};
    return QJsonArray{cell->row, cell->column};
}

std::optional<analysis::CellRef> CellFromJson(const QJsonValue& value) {
    const QJsonArray fields = value.toArray();
    if (fields.size() != 2) return std::nullopt;
    return analysis::CellRef{fields[0].toInt(), fields[1].toInt()};
}

QJsonArray RectJson(const std::optional<QRect>& rect) {
    if (!rect) return {};
    return QJsonArray{rect->x(), rect->y(), rect->width(), rect->height()};
}

std::optional<QRect> RectFromJson(const QJsonValue& value) {
    const QJsonArray fields = value.toArray();
    if (fields.size() != 4) return std::nullopt;
    return QRect(fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt());
}

// What the finishing pass reported, as far as a report of the page needs it, on one line.
QByteArray ReportLine(const PassReport& report) {
    QJsonArray warnings;
    for (const PassReason& warning : report.warnings)
        warnings.append(ReasonJson(warning));
    const analysis::PageLayout& layout = report.layout;
    // The keys must match those in ReportFromLine exactly. A key missing there raises no error;
    // the field just takes its zero, false, empty or nullopt value.
    const QJsonObject object{
        {QStringLiteral("titleCell"), CellJson(layout.titleCell)},
        {QStringLiteral("numberCell"), CellJson(layout.numberCell)},
        {QStringLiteral("titleByLabel"), layout.titleByLabel},
        {QStringLiteral("numberByLabel"), layout.numberByLabel},
        {QStringLiteral("seal"), RectJson(report.seal)},
        {QStringLiteral("dotsPerInch"), report.dotsPerInch},
        {QStringLiteral("class"), static_cast<int>(report.layout.drawingClass)},
        {QStringLiteral("turn"), report.uprightTurnDegrees},
        {QStringLiteral("lean"), report.layout.lean},
        {QStringLiteral("straightened"), report.layout.straightened},
        {QStringLiteral("seconds"), report.seconds.total},
        {QStringLiteral("reason"), ReasonJson(report.reason)},
        {QStringLiteral("warnings"), warnings},
        {QStringLiteral("pageNumber"), report.pageNumber},
        {QStringLiteral("title"), ReadingJson(report.title)},
        {QStringLiteral("number"), ReadingJson(report.number)},
        {QStringLiteral("writtenNumber"), ReadingJson(report.writtenNumber)},
    };
    // Compact JSON has no line breaks and escapes those inside texts. ReadRecord depends on this,
    // as it splits the record at newlines.
    return "report " + QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<PassReport> ReportFromLine(const QByteArray& line) {
    if (!line.startsWith("report ")) return std::nullopt;
    QJsonParseError error{};
    // The seven characters skipped are "report " with its space.
    const QJsonDocument document = QJsonDocument::fromJson(line.mid(7), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    PassReport report;
    // The outcome is not in the line: a record stands for a finished page, so Done is filled in
    // here.
    report.outcome = PassOutcome::Done;
    report.layout.drawingClass =
        static_cast<analysis::DrawingClass>(object.value(QStringLiteral("class")).toInt());
    report.uprightTurnDegrees = object.value(QStringLiteral("turn")).toInt();
    report.layout.lean = object.value(QStringLiteral("lean")).toDouble();
    report.layout.straightened = object.value(QStringLiteral("straightened")).toBool();
    report.seconds.total = object.value(QStringLiteral("seconds")).toDouble();
    report.reason = ReasonFromJson(object.value(QStringLiteral("reason")));
    for (const QJsonValue warning : object.value(QStringLiteral("warnings")).toArray())
        report.warnings.push_back(ReasonFromJson(warning));
    report.pageNumber = object.value(QStringLiteral("pageNumber")).toInt();
    report.title = ReadingFromJson(object.value(QStringLiteral("title")));
    report.number = ReadingFromJson(object.value(QStringLiteral("number")));
    report.writtenNumber = ReadingFromJson(object.value(QStringLiteral("writtenNumber")));
    report.layout.titleCell = CellFromJson(object.value(QStringLiteral("titleCell")));
    report.layout.numberCell = CellFromJson(object.value(QStringLiteral("numberCell")));
    report.layout.titleByLabel = object.value(QStringLiteral("titleByLabel")).toBool();
    report.layout.numberByLabel = object.value(QStringLiteral("numberByLabel")).toBool();
    report.seal = RectFromJson(object.value(QStringLiteral("seal")));
    report.dotsPerInch = object.value(QStringLiteral("dotsPerInch")).toDouble();
    return report;
}

}  // namespace

QByteArray ResultInputsDigest(const PassInput& input) {
    // With the version in the digest, a result made by another version of the program does not
    // match and its page is run again.
    QByteArray text = "version " MORVANE_VERSION "\n";
    text += FileLine(input.folder, input.file);
    // Options go in by name and entry, one line apiece, so one with three entries adds three
    // lines. Changing a value, or adding an option to the table, alters the digest.
    for (const OptionSpec& option : OptionTable()) {
        for (int entry = 0; entry < option.entries; ++entry) {
            text += option.EntryName(entry).toUtf8() + '=' +
                    OptionText(input.options, option, entry).toUtf8() + '\n';
        }
    }
    const StandardFrame& standard = input.standard.frame;
    // Without a standard frame these lines are left out, so choosing one later changes the digest
    // too.
    if (!standard.fileName.isEmpty()) {
        text += "standard " + FileLine(input.folder, standard.fileName);
        // The measured regions count beside the file's stamp: the same picture measured
        // differently is a different input.
        text += "measured " + QByteArray(standard.measured ? "yes" : "no") + ' ' +
                RectText(standard.regions.drawingArea) + ' ' + RectText(standard.regions.title) +
                ' ' + RectText(standard.regions.number) + ' ' +
                RectText(standard.regions.compiledBy) + '\n';
    }
    // Hexadecimal text cannot contain a newline, so the digest fits the record's line layout.
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

bool RecordFinishedResult(const PassInput& input, const PassReport& report) {
    const std::optional<FileStamp> result = StampOf(ResultPath(input.folder, input.file));
    if (!result) return false;
    const QString path = FinishedRecordPath(input.folder, input.file);
    // Creates the record folder, and OK above it where needed; the call also succeeds when they
    // are already there.
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    // The order of the lines is the one ReadRecord picks out by index: header, result, made,
    // inputs, report. Change both together.
    const QByteArray record = QByteArray(kRecordHeader) + "\nresult " + result->Text() +
                              "\nmade " + QByteArray::number(static_cast<int>(input.options.mode)) +
                              (input.batch ? " batch" : " single") + "\ninputs " +
                              ResultInputsDigest(input) + '\n' + ReportLine(report) + '\n';
    // The text goes to a temporary file that replaces the record at commit, so an interrupted
    // write leaves no half record under the final name.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(record) == record.size() && file.commit();
}

namespace {

// The record of the page's result when the page is done with these inputs (see the header).
std::optional<RecordLines> DoneRecord(const PassInput& input) {
    std::optional<RecordLines> record = ReadRecord(input.folder, input.file);
    if (!record) return std::nullopt;
    const std::optional<FileStamp> result = StampOf(ResultPath(input.folder, input.file));
    const std::optional<FileStamp> source = StampOf(SourcePath(input.folder, input.file));
    // The result must be strictly newer than its source; with equal times the page is run again.
    if (!result || !source || !result->NewerThan(*source)) return std::nullopt;
    const QString& standard = input.standard.frame.fileName;
    if (!standard.isEmpty()) {
        const std::optional<FileStamp> frame = StampOf(SourcePath(input.folder, standard));
        // A standard image that is gone does not decide here. The digest does: its line then says
        // "missing", which matches only if the file was missing when the record was written.
        if (frame && !result->NewerThan(*frame)) return std::nullopt;
    }
    // The digest is worked out afresh from the present files and options, and left until last
    // because it takes the most work.
    if (record->inputs != "inputs " + ResultInputsDigest(input)) return std::nullopt;
    return record;
}

}  // namespace

// Goes through the whole recovery, so a record whose report line cannot be parsed does not count
// as finished.
bool HasFinishedResult(const PassInput& input) { return RecoveredReport(input).has_value(); }

std::optional<PassReport> RecoveredReport(const PassInput& input) {
    const std::optional<RecordLines> record = DoneRecord(input);
    if (!record) return std::nullopt;
    std::optional<PassReport> report = ReportFromLine(record->report);
    if (!report) return std::nullopt;  // not written whole by us: run the page again
    // File and output path come from the present input, not from the record, which does not hold
    // them.
    report->file = input.file;
    report->output = ResultPath(input.folder, input.file);
    report->recovered = true;
    return report;
}

ExistingResult FindExistingResult(const QString& workingFolder, const QString& name) {
    ExistingResult existing;
    existing.exists = QFileInfo(ResultPath(workingFolder, name)).isFile();
    if (!existing.exists) return existing;
    const std::optional<RecordLines> record = ReadRecord(workingFolder, name);
    // The result exists but its origin stays empty, which ReplaceNeedsQuestion takes as a reason
    // to ask.
    if (!record) return existing;
    const QList<QByteArray> made = record->made.split(' ');
    // For example "made 1 batch" splits into three words: the tag, the mode's number and the kind
    // of run. Any other shape leaves the origin unknown.
    if (made.size() != 3 || made[0] != "made" || (made[2] != "batch" && made[2] != "single"))
        return existing;
    const std::optional<ProcessingMode> mode = ReadProcessingMode(QString::fromLatin1(made[1]));
    if (mode) existing.origin = ResultOrigin{*mode, made[2] == "batch"};
    return existing;
}

bool ReplaceNeedsQuestion(const ExistingResult& existing, ProcessingMode mode) {
    if (!existing.exists) return false;
    // Replacing goes unasked only for a result of a single run in the same mode. One from a batch,
    // from another mode or of unknown origin needs the question.
    return !existing.origin || existing.origin->batch || existing.origin->mode != mode;
}

void WithdrawResult(const QString& workingFolder, PassReport& report, const PassReason& why) {
    // The record goes first: a result without one is never taken as done.
    QFile::remove(FinishedRecordPath(workingFolder, report.file));
    // An empty output means the report names no result file; the record is removed all the same.
    if (!report.output.isEmpty()) QFile::remove(report.output);
    report.outcome = PassOutcome::Skipped;
    report.reason = why;
    // Cleared last, since the removal above needs the path; afterwards the report no longer points
    // to a deleted file.
    report.output.clear();
}

}  // namespace processing
