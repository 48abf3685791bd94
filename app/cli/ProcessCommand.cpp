// process DIR [--mode swap|edit|pages|seal] [--standard-frame NAME] [--from NAME] [--set FIELD=VALUE]...
//         [--jobs N] [--shard K/N] [--resume] [--verify] [--report FILE]
//
// The batch run of the main window without the window: the same session, with a view that prints
// each pass's report. Every argument is checked before anything runs; then the standard frame,
// when one is named, is designated and measured by a frame-swap pass, and the batch runs from
// --from (default: the first drawing) to the last, on --jobs workers; --shard takes the K-th of
// N parts of those pages, so that N runs on N machines share them, and --resume skips the pages
// a finished pass already did.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"

#include "cli/OptionFlags.h"
#include "processing/DrawingFolder.h"
#include "processing/Session.h"
#include "processing/StandardFrame.h"
#include "processing/StatusTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QRegularExpression>

#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <map>
#include <optional>
#include <thread>

namespace cli {

namespace {

struct ProcessRequest {
    QString folder;
    QString standardFrame;
    QString from;
    processing::ProcessingOptions options;
    bool templateTextsSet = false;  // currentPageText or totalPagesText, and no template after
    bool applySet = false;          // applyStandardFrame was given: the designation keeps it
    int jobs = 1;
    processing::BatchScope scope;
    bool verify = false;
    QString reportPath;  // empty: no report file
};

// Reads and checks every argument; an exit code when the command must stop here.
std::optional<int> ReadRequest(const Invocation& invocation, ProcessRequest& request) {
    const CommandSpec& command = invocation.Command();
    request.folder = invocation.Arguments()[0];
    if (const std::optional<QString> error = ReadOptionFlags(invocation, request.options))
        return BadArguments(command, *error);
    for (const QString& assignment : invocation.Values(QStringLiteral("set"))) {
        const QString field = assignment.section(u'=', 0, 0);
        if (field == QLatin1String("currentPageText") || field == QLatin1String("totalPagesText")) {
            request.templateTextsSet = true;
        } else if (field == QLatin1String("pageNumberTemplate")) {
            request.templateTextsSet = false;
        } else if (field == QLatin1String("applyStandardFrame")) {
            request.applySet = true;
        }
    }
    request.jobs = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    if (invocation.IsSet(QStringLiteral("jobs"))) {
        bool ok = false;
        request.jobs = invocation.Value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || request.jobs < 1 || request.jobs > 256) {
            return BadArguments(command, QStringLiteral("--jobs takes 1 to 256, not '%1'")
                                             .arg(invocation.Value(QStringLiteral("jobs"))));
        }
    }
    if (invocation.IsSet(QStringLiteral("shard"))) {
        const QString shard = invocation.Value(QStringLiteral("shard"));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^(\\d{1,6})/(\\d{1,6})$")).match(shard);
        const int k = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int n = match.hasMatch() ? match.captured(2).toInt() : 0;
        if (k < 1 || k > n)
            return BadArguments(command, QStringLiteral("--shard takes K/N with 1 <= K <= N "
                                                        "(the K-th of N parts), not '%1'")
                                             .arg(shard));
        request.scope.shard = k;
        request.scope.shards = n;
    }
    request.scope.resume = invocation.IsSet(QStringLiteral("resume"));
    request.verify = invocation.IsSet(QStringLiteral("verify"));
    request.reportPath = invocation.Value(QStringLiteral("report"));
    if (invocation.IsSet(QStringLiteral("report")) && request.reportPath.isEmpty())
        return BadArguments(command, QStringLiteral("--report needs a file name"));

    if (!QFileInfo(request.folder).isDir())
        return BadArguments(command, QStringLiteral("%1 is not a folder").arg(request.folder));
    const QStringList drawings = processing::ListDrawings(request.folder);
    request.standardFrame = invocation.Value(QStringLiteral("standard-frame"));
    if (!request.standardFrame.isEmpty()) {
        if (!drawings.contains(request.standardFrame))
            return BadArguments(
                command,
                QStringLiteral("no drawing %1 in %2").arg(request.standardFrame, request.folder));
        if (!processing::IsStandardFrameName(request.standardFrame))
            return BadArguments(command, QStringLiteral("%1 cannot be the standard frame: its "
                                                        "name holds neither 竣工图框 nor 标准图框")
                                             .arg(request.standardFrame));
    }
    request.from = invocation.Value(QStringLiteral("from"));
    if (!request.from.isEmpty() && !drawings.contains(request.from))
        return BadArguments(
            command, QStringLiteral("no drawing %1 in %2").arg(request.from, request.folder));
    return std::nullopt;
}

// One JSON object per pass and line, written as each pass is finished, so that the report holds
// every page done even when the batch is killed, and the command holds no report in memory.
// `position` is the page's place in the whole drawing list (from 1), whichever part of it the
// batch ran: report-merge puts the reports of several parts back in list order by it.
class ReportFile final {
  public:
    explicit ReportFile(const QString& path) : file_(path) {}
    // A resumed batch adds to the report of the run it resumes, so that the report holds every
    // page's line (report-merge keeps the line that did a page over one that found it done).
    bool Open(bool append) {
        if (!append) return file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!file_.open(QIODevice::ReadWrite | QIODevice::Append)) return false;
        // A run killed in the middle of a line: the next line starts on a line of its own.
        if (file_.size() > 0 && file_.seek(file_.size() - 1) && file_.peek(1) != "\n")
            file_.write("\n");
        return file_.seek(file_.size());
    }
    QString Error() const { return file_.errorString(); }
    bool Failed() const { return failed_; }

    void Write(const processing::PassReport& report, int position) {
        const auto orNull = [](bool empty, const QString& text) {
            return empty ? std::string("null") : JsonString(text);
        };
        std::string line =
            "{\"file\": " + JsonString(report.file) +
            ", \"position\": " + std::to_string(position) +
            ", \"outcome\": " + JsonString(OutcomeName(report.outcome)) +
            ", \"reason\": " + orNull(report.reason.Empty(), report.reason.Text()) +
            ", \"output\": " + orNull(report.output.isEmpty(), report.output) +
            ", \"class\": " + std::to_string(static_cast<int>(report.layout.drawingClass)) +
            ", \"uprightTurn\": " + std::to_string(report.uprightTurnDegrees) +
            ", \"lean\": " + JsonNumber(report.layout.lean == 0 ? 0 : report.layout.lean) +
            ", \"seconds\": " + JsonNumber(report.seconds.total);
        if (report.seal) line += ", \"seal\": " + SealJson(*report.seal, report.dotsPerInch);
        const QString cellsFound = processing::CellsFoundText(report.layout).trimmed();
        if (!cellsFound.isEmpty()) line += ", \"cellsFound\": " + JsonString(cellsFound);
        if (!report.warnings.empty()) {
            line += ", \"warnings\": [";
            for (size_t i = 0; i < report.warnings.size(); ++i)
                line += (i > 0 ? ", " : "") + JsonString(report.warnings[i].Text());
            line += "]";
        }
        line += "}\n";
        const qint64 size = static_cast<qint64>(line.size());
        if (file_.write(line.data(), size) != size || !file_.flush()) failed_ = true;
    }

  private:
    QFile file_;
    bool failed_ = false;
};

// Prints each pass's report as it is finished, and the batch's messages; writes the batch's
// reports into the report file when there is one.
class PrintingView final : public processing::NullSessionView {
  public:
    PrintingView() : progress_(isatty(fileno(stderr)) != 0) {}

    void PassFinished(const processing::PassReport& report) override {
        KillIfAskedBefore(report.file);
        ClearProgress();
        PrintLine(report.statusText);
        if (report.hintText) PrintLine(*report.hintText);
        if (!report_) return;
        report_->Write(report, selected_ + 1);
        if (report.writtenNumber && !report.writtenNumber->text.isEmpty())
            writtenNumbers_.emplace_back(report.file, report.writtenNumber->text);
    }
    // The session moves the selection to the designated frame, and names each batch page's
    // place before its report.
    void SelectionMoved(int index) override { selected_ = index; }
    void BatchProgress(int index, int done, int count) override {
        selected_ = index;
        // On a terminal, standard error shows how far the batch is.
        if (!progress_) return;
        std::fprintf(stderr, "\r\033[K[%d/%d]", done + 1, count);
        std::fflush(stderr);
    }
    void StatusChanged(const QString& text) override { PrintLine(text); }
    void ShowMessage(const QString& text) override {
        QString shown = text;
        PrintLine(shown.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }

    // The reports of the passes from now on go into `report` (the batch's, not the designation's).
    void ReportInto(ReportFile* report) { report_ = report; }
    // The numbers read back from the batch's results, by page.
    const std::vector<std::pair<QString, QString>>& WrittenNumbers() const {
        return writtenNumbers_;
    }

  private:
    // The tests' way to kill a batch at the moment that matters most to a resumed run: a page's
    // result and record written, its report line not yet.
    static void KillIfAskedBefore(const QString& file) {
        static const QString page = qEnvironmentVariable("MORVANE_TEST_KILL_BEFORE_REPORT_OF");
        if (!page.isEmpty() && file == page) ::raise(SIGKILL);
    }

    void ClearProgress() const {
        if (!progress_) return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }

    const bool progress_;
    int selected_ = -1;
    ReportFile* report_ = nullptr;
    std::vector<std::pair<QString, QString>> writtenNumbers_;
};

// A number read back from more than one result is a warning on each of them: known only once the
// batch has ended, it is added to those pages' lines of the report, which is written again whole
// and renamed into place. Keys keep their order. False when the report could not be written.
bool AddRepeatedNumbers(const QString& path,
                        const std::vector<std::pair<QString, QString>>& writtenNumbers) {
    std::map<QString, int> counts;
    for (const auto& [file, number] : writtenNumbers)
        ++counts[number];
    std::map<QString, QString> repeated;  // file -> its number
    for (const auto& [file, number] : writtenNumbers)
        if (counts[number] > 1) repeated[file] = number;
    if (repeated.empty()) return true;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.isEmpty() && i == lines.size() - 1) break;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const auto found = repeated.find(object.value(QStringLiteral("file")).toString());
        if (found != repeated.end() && line.endsWith('}')) {
            const std::string warning = JsonString(
                processing::BecauseOf(processing::ReasonCode::WrittenNumberRepeated,
                                      found->second)
                    .Text());
            if (line.endsWith("]}")) {
                line.insert(line.size() - 2, (", " + warning).c_str());
            } else {
                line.insert(line.size() - 1, (", \"warnings\": [" + warning + "]").c_str());
            }
        }
        out.write(line + '\n');
    }
    return out.commit();
}

}  // namespace

int RunProcess(const Invocation& invocation) {
    ProcessRequest request;
    if (const std::optional<int> stop = ReadRequest(invocation, request)) return *stop;

    if (processing::ListDrawings(request.folder).isEmpty()) {
        // Most likely the wrong folder: say so (and make no OK in it) rather than run a batch
        // of nothing.
        Warn(invocation.Command(),
             QStringLiteral("%1 holds no drawing images (PNG, JPG or BMP)").arg(request.folder));
        return kExitFailed;
    }
    // The report is opened before anything runs: a report that cannot be written stops the
    // command before a long batch, not after it.
    std::optional<ReportFile> report;
    if (!request.reportPath.isEmpty()) {
        report.emplace(request.reportPath);
        if (!report->Open(request.scope.resume)) {
            Warn(invocation.Command(), QStringLiteral("cannot write the report %1: %2")
                                           .arg(request.reportPath, report->Error()));
            return kExitFailed;
        }
    }
    PrintingView view;
    processing::Session session(request.folder, view);
    session.OpenFolder();
    session.Options() = request.options;
    session.SetVerifyNumbers(request.verify);
    if (request.templateTextsSet) session.UpdatePageNumberTemplate();

    const QStringList& drawings = session.Drawings();
    if (drawings.isEmpty()) {
        // Most likely the wrong folder: say so rather than report a batch of nothing.
        Warn(invocation.Command(),
             QStringLiteral("%1 holds no drawing images (PNG, JPG or BMP)").arg(request.folder));
        return kExitFailed;
    }
    if (!request.standardFrame.isEmpty()) {
        // Measuring needs a frame-swap pass, whatever mode the batch runs in.
        session.Options().mode = processing::ProcessingMode::SwapFrame;
        session.SetSelectedIndex(static_cast<int>(drawings.indexOf(request.standardFrame)));
        // As in the window, a designated frame is composed on unless the caller said otherwise.
        session.DesignateStandardFrame(!request.applySet);
        session.Options().mode = request.options.mode;
        if (!session.Standard().measured) {
            const processing::PassReason& why = session.Standard().failure;
            Warn(invocation.Command(),
                 QStringLiteral("%1 was not measured: %2")
                     .arg(request.standardFrame,
                          why.Empty() ? QStringLiteral("no frame was found on it") : why.Text()));
        }
    }
    const int first = request.from.isEmpty() ? 0 : static_cast<int>(drawings.indexOf(request.from));
    session.SetSelectedIndex(drawings.isEmpty() ? -1 : first);
    if (report) view.ReportInto(&*report);  // the report file is the batch's
    session.RunBatch(request.jobs, request.scope);
    if (report && request.verify &&
        !AddRepeatedNumbers(request.reportPath, view.WrittenNumbers())) {
        Warn(invocation.Command(), QStringLiteral("the report %1 could not be written whole")
                                       .arg(request.reportPath));
        return kExitFailed;
    }

    if (report && report->Failed()) {
        Warn(invocation.Command(), QStringLiteral("the report %1 could not be written whole: %2")
                                       .arg(request.reportPath, report->Error()));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace cli
