// process DIR [--mode swap|edit|pages] [--standard-frame NAME] [--from NAME] [--set FIELD=VALUE]...
//         [--jobs N] [--report FILE]
//
// The batch run of the main window without the window: the same session, with a view that prints
// each pass's report. Every argument is checked before anything runs; then the standard frame,
// when one is named, is designated and measured by a frame-swap pass, and the batch runs from
// --from (default: the first drawing) to the last, on --jobs workers.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"

#include "processing/DrawingFolder.h"
#include "processing/OptionFields.h"
#include "processing/Session.h"
#include "processing/StandardFrame.h"

#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

#include <cstdio>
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
    int jobs = 1;
    bool verify = false;
    QString reportPath;  // empty: no report file
};

// Reads and checks every argument; an exit code when the command must stop here.
std::optional<int> ReadRequest(const Invocation& invocation, ProcessRequest& request) {
    const CommandSpec& command = invocation.Command();
    request.folder = invocation.Arguments()[0];
    if (invocation.IsSet(QStringLiteral("mode"))) {
        const QString mode = invocation.Value(QStringLiteral("mode"));
        if (!processing::ParseProcessingMode(mode, &request.options.mode))
            return BadArguments(command, QStringLiteral("unknown mode '%1'").arg(mode));
    }
    for (const QString& assignment : invocation.Values(QStringLiteral("set"))) {
        if (!assignment.contains(u'='))
            return BadArguments(command, QStringLiteral("--set needs FIELD=VALUE"));
        const QString field = assignment.section(u'=', 0, 0);
        QString error;
        if (!processing::SetOptionField(request.options, field, assignment.section(u'=', 1),
                                        &error)) {
            return BadArguments(command, error);
        }
        if (field == QLatin1String("currentPageText") || field == QLatin1String("totalPagesText")) {
            request.templateTextsSet = true;
        } else if (field == QLatin1String("pageNumberTemplate")) {
            request.templateTextsSet = false;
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

// Prints each pass's report as it is finished, and the batch's messages.
class PrintingView final : public processing::NullSessionView {
  public:
    PrintingView() : progress_(isatty(fileno(stderr)) != 0) {}

    void PassFinished(const processing::PassReport& report) override {
        ClearProgress();
        PrintLine(report.statusText);
        if (report.hintText) PrintLine(*report.hintText);
        reports_.push_back(report);
    }
    void BatchProgress(int, int done, int count) override {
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

    // The reports of the passes finished so far (the designation's and the batch's).
    const std::vector<processing::PassReport>& Reports() const { return reports_; }
    void ForgetReports() { reports_.clear(); }

  private:
    void ClearProgress() const {
        if (!progress_) return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }

    const bool progress_;
    std::vector<processing::PassReport> reports_;
};

QString OutcomeName(processing::PassOutcome outcome) {
    switch (outcome) {
        case processing::PassOutcome::Done:
            return QStringLiteral("done");
        case processing::PassOutcome::Measured:
            return QStringLiteral("measured");
        case processing::PassOutcome::Skipped:
            break;
    }
    return QStringLiteral("skipped");
}

// One JSON object per pass and line; written to a temporary file and renamed into place.
bool WriteReport(const QString& path, const std::vector<processing::PassReport>& reports,
                 QString* error) {
    const auto orNull = [](bool empty, const QString& text) {
        return empty ? std::string("null") : JsonString(text);
    };
    std::string lines;
    for (const processing::PassReport& report : reports) {
        lines += "{\"file\": " + JsonString(report.file) +
                 ", \"outcome\": " + JsonString(OutcomeName(report.outcome)) +
                 ", \"reason\": " + orNull(report.reason.Empty(), report.reason.Text()) +
                 ", \"output\": " + orNull(report.output.isEmpty(), report.output) +
                 ", \"class\": " + std::to_string(static_cast<int>(report.drawingClass)) +
                 ", \"uprightTurn\": " + std::to_string(report.uprightTurnDegrees) +
                 ", \"lean\": " + JsonNumber(report.lean == 0 ? 0 : report.lean) +
                 ", \"seconds\": " + JsonNumber(report.seconds.total);
        if (!report.warnings.empty()) {
            lines += ", \"warnings\": [";
            for (size_t i = 0; i < report.warnings.size(); ++i)
                lines += (i > 0 ? ", " : "") + JsonString(report.warnings[i].Text());
            lines += "]";
        }
        lines += "}\n";
    }
    QSaveFile file(path);
    const qint64 size = static_cast<qint64>(lines.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.data(), size) != size ||
        !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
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
        session.DesignateStandardFrame();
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
    view.ForgetReports();  // the report file is the batch's
    session.RunBatch(request.jobs);

    if (!request.reportPath.isEmpty()) {
        QString error;
        if (!WriteReport(request.reportPath, view.Reports(), &error)) {
            Warn(invocation.Command(),
                 QStringLiteral("cannot write the report %1: %2").arg(request.reportPath, error));
            return kExitFailed;
        }
    }
    return kExitOk;
}

}  // namespace cli
