// asbuilt SET.pdf [--out FILE.pdf] [--mode swap|edit|pages|seal] [--standard-frame FRAME]
//         [--set FIELD=VALUE]... [--zoom Z] [--jobs N] [--report FILE] [--pdfa] [--password P]
//         [--verify]
//
// The batch of `process` on the pages of a PDF drawing set, written as one as-built PDF in PDF
// terms (vector/AsBuiltJob.h). Every argument is checked before anything runs; the set is
// refused before anything is written when it is damaged, too large, or its password is not given
// or wrong.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Json.h"

#include "pdfexport/PageGeometry.h"
#include "cli/OptionFlags.h"
#include "processing/PageNumberText.h"
#include "vector/AsBuiltJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <thread>

namespace cli {

namespace {

// Reads and checks every argument; an exit code when the command must stop here.
std::optional<int> ReadRequest(const Invocation& invocation, vector::AsBuiltRequest& request,
                               QString& reportPath) {
    const CommandSpec& command = invocation.Command();
    // Taking the first argument unchecked needs at least one to be there; RunCommandLine holds
    // each call to the minimum count in the command's table entry before it gets here.
    request.pdfPath = invocation.Arguments()[0];
    // This command writes its result and composes on the frame it is given.
    request.options.autoSave = true;
    request.options.applyStandardFrame = true;
    if (const std::optional<QString> error = ReadOptionFlags(invocation, request.options))
        return BadArguments(command, *error);
    // The later of two settings wins. After currentPageText=3 and then pageNumberTemplate=X the
    // flag is false and X stands; in the opposite order it is true, and the template is built
    // again from the two texts.
    bool templateTextsSet = false;
    for (const QString& assignment : invocation.Values(QStringLiteral("set"))) {
        // Takes what stands before the first '=', so a value may itself contain that sign:
        // "currentPageText=a=b" still names currentPageText.
        const QString field = assignment.section(u'=', 0, 0);
        if (field == QLatin1String("currentPageText") || field == QLatin1String("totalPagesText")) {
            templateTextsSet = true;
        } else if (field == QLatin1String("pageNumberTemplate")) {
            templateTextsSet = false;
        }
    }
    // Works on the texts in request.options, so it has to come after ReadOptionFlags has read the
    // settings.
    if (templateTextsSet) {
        request.options.pageNumberTemplate =
            processing::BuildPageNumberTemplate(request.options.currentPageText,
                                                request.options.totalPagesText)
                .text;
    }
    // hardware_concurrency() may return 0 when the number is not known; the maximum with 1 keeps
    // at least one job.
    request.jobs = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    if (invocation.IsSet(QStringLiteral("jobs"))) {
        bool ok = false;
        request.jobs = invocation.Value(QStringLiteral("jobs")).toInt(&ok);
        // toInt clears ok for an empty value or one such as "4x", so these are refused along with
        // numbers out of range. The message repeats the value as it was typed.
        if (!ok || request.jobs < 1 || request.jobs > 256) {
            return BadArguments(command, QStringLiteral("--jobs takes 1 to 256, not '%1'")
                                             .arg(invocation.Value(QStringLiteral("jobs"))));
        }
    }
    if (invocation.IsSet(QStringLiteral("zoom"))) {
        bool ok = false;
        request.zoom = invocation.Value(QStringLiteral("zoom")).toInt(&ok);
        // Only whole numbers pass, as toInt refuses "1.5". Both limits are themselves allowed.
        if (!ok || request.zoom < pdfexport::kMinZoom || request.zoom > pdfexport::kMaxZoom) {
            return BadArguments(command, QStringLiteral("the zoom must be %1 to %2, not '%3'")
                                             .arg(pdfexport::kMinZoom)
                                             .arg(pdfexport::kMaxZoom)
                                             .arg(invocation.Value(QStringLiteral("zoom"))));
        }
    }
    request.pdfa = invocation.IsSet(QStringLiteral("pdfa"));
    request.password = invocation.Value(QStringLiteral("password"));
    request.verify = invocation.IsSet(QStringLiteral("verify"));
    reportPath = invocation.Value(QStringLiteral("report"));
    // Tells an option that was left out from one given with an empty value: without --report no
    // report is written, but --report "" stops the command.
    if (invocation.IsSet(QStringLiteral("report")) && reportPath.isEmpty())
        return BadArguments(command, QStringLiteral("--report needs a file name"));
    // Without --out the path stays empty, passes the checks below and is left to
    // vector::RunAsBuilt; the path printed at the end is the one the result names.
    request.output = invocation.Value(QStringLiteral("out"));
    if (invocation.IsSet(QStringLiteral("out")) && request.output.isEmpty())
        return BadArguments(command, QStringLiteral("--out needs a file name"));

    // isFile() is false for a missing path as well as for a folder, so one message covers both.
    if (!QFileInfo(request.pdfPath).isFile())
        return BadArguments(command, QStringLiteral("%1 is not a file").arg(request.pdfPath));
    request.standardFrame = invocation.Value(QStringLiteral("standard-frame"));
    // Without the option standardFrame stays empty and is not checked; only a frame that was named
    // has to exist.
    if (invocation.IsSet(QStringLiteral("standard-frame")) && !QFileInfo(request.standardFrame).isFile())
        return BadArguments(command,
                            QStringLiteral("%1 is not a file").arg(request.standardFrame));
    if (!request.output.isEmpty()) {
        // A relative name is resolved against the current folder, so a plain "out.pdf" passes when
        // that folder exists. Only the folder must be there; the file need not be.
        const QFileInfo out(request.output);
        if (!out.absoluteDir().exists())
            return BadArguments(command,
                                QStringLiteral("no folder %1").arg(out.absolutePath()));
        // Canonical paths have links and "." parts resolved, so "./set.pdf" or a link to the set
        // is recognised as the set. canonicalFilePath() is empty for a file that does not exist,
        // which is why exists() is asked first.
        if (out.exists() && out.canonicalFilePath() == QFileInfo(request.pdfPath).canonicalFilePath())
            return BadArguments(command, QStringLiteral("--out names the set itself"));
    }
    // No exit code means that the request is complete and the command may go on.
    return std::nullopt;
}

// A text that was not read and one that was read as empty both become null, so the report does not
// tell them apart.
std::string ReadingJson(const std::optional<vector::TextReadingRecord>& reading) {
    if (!reading || reading->text.isEmpty()) return "null";
    return "{\"text\": " + JsonString(reading->text) +
           ", \"exact\": " + (reading->exact ? "true" : "false") +
           ", \"confidence\": " + std::to_string(reading->confidence) + "}";
}

// One JSON object per page and line, as `process` writes them, with the page number and the
// readings; written aside and renamed into place.
bool WriteReport(const QString& path, const vector::AsBuiltResult& result, QString* error) {
    // The emptiness is passed beside the text, since for the output it depends on the page and not
    // on the text itself.
    const auto orNull = [](bool empty, const QString& text) {
        return empty ? std::string("null") : JsonString(text);
    };
    // Each page of a group gets the others in the group's order: pages 3, 7 and 9 with one number
    // give 3: 7, 9; 7: 3, 9; and 9: 3, 7. A page without an equal gets no entry, and so no
    // "sameNumberAs" key.
    std::map<int, std::vector<int>> sameNumber;  // by page, the other pages with its number
    for (const vector::EqualNumber& number : result.equalNumbers) {
        for (const int page : number.pages) {
            for (const int other : number.pages) {
                if (other != page) sameNumber[page].push_back(other);
            }
        }
    }
    std::string lines;
    for (const vector::PageRecord& page : result.pages) {
        // A page names the output only when it was done and the PDF was written. Pages kept as
        // they were, and all pages of a run that wrote nothing, have null there. The seconds are
        // the sum of the render, the pass and the reading.
        const bool done = page.outcome == processing::PassOutcome::Done;
        lines += "{\"file\": " + JsonString(page.file) + ", \"page\": " + std::to_string(page.page) +
                 ", \"outcome\": " + JsonString(OutcomeName(page.outcome)) +
                 ", \"reason\": " + orNull(page.reason.Empty(), page.reason.Text()) +
                 ", \"output\": " + orNull(!done || !result.written, result.output) +
                 ", \"class\": " + std::to_string(page.drawingClass) +
                 ", \"lean\": " + JsonNumber(page.lean == 0 ? 0 : page.lean) +
                 ", \"seconds\": " +
                 JsonNumber(page.renderSeconds + page.passSeconds + page.readSeconds) +
                 ", \"number\": " + ReadingJson(page.number) + ", \"title\": " +
                 ReadingJson(page.title);
        // The marks are written as soon as either reading exists, even one with empty text. A line
        // can therefore have null as its number and still say whether it needs a check.
        if (page.number || page.title) {
            lines += std::string(", \"numberNeedsCheck\": ") +
                     (page.readingMarks.number ? "true" : "false") + ", \"titleNeedsCheck\": " +
                     (page.readingMarks.title ? "true" : "false");
        }
        // The scale is given only for a composed page; for the other placements the key is left
        // out, not set to 0.
        if (page.placement == vector::PagePlacement::Composed)
            lines += ", \"drawingScale\": " + JsonNumber(page.drawingScale);
        if (const auto others = sameNumber.find(page.page); others != sameNumber.end()) {
            lines += ", \"sameNumberAs\": [";
            for (size_t i = 0; i < others->second.size(); ++i)
                lines += (i > 0 ? ", " : "") + std::to_string(others->second[i]);
            lines += "]";
        }
        // Like the warnings below, an empty list leaves its key out altogether.
        if (!page.annotationsLeftOut.isEmpty()) {
            lines += ", \"annotationsLeftOut\": [";
            for (qsizetype i = 0; i < page.annotationsLeftOut.size(); ++i)
                lines += (i > 0 ? ", " : "") + JsonString(page.annotationsLeftOut[i]);
            lines += "]";
        }
        if (page.seal) lines += ", \"seal\": " + SealJson(*page.seal, page.dotsPerInch);
        if (!page.warnings.empty()) {
            lines += ", \"warnings\": [";
            for (size_t i = 0; i < page.warnings.size(); ++i)
                lines += (i > 0 ? ", " : "") + JsonString(page.warnings[i].Text());
            lines += "]";
        }
        // The line break ends the record. No comma or outer bracket joins the pages, so each line
        // can be read as JSON by itself.
        lines += "}\n";
    }
    QSaveFile file(path);
    const qint64 size = static_cast<qint64>(lines.size());
    // The steps run in this order and stop at the first that fails, so a short write never reaches
    // commit(). A QSaveFile that goes away without a commit drops its temporary file, and a report
    // already at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.data(), size) != size ||
        !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Prints a line per page as it is placed; on a terminal, standard error shows how far it is.
class PrintingJob final : public vector::AsBuiltObserver {
  public:
    // Whether standard error is a terminal is asked once, here. When it is sent to a file or a
    // pipe, neither the counter nor its control sequences are written.
    PrintingJob(const CommandSpec& command, const QString& framePath)
        : command_(command), framePath_(framePath), progress_(isatty(fileno(stderr)) != 0) {}

    void FrameMeasured(const vector::FrameMeasurement& frame) override {
        // A measured frame needs no message. Otherwise the failure text is used when there is one,
        // and the general sentence when it is empty.
        if (frame.frame.measured) return;
        Warn(command_, QStringLiteral("%1 was not measured: %2")
                           .arg(framePath_, frame.frame.failure.Empty()
                                                ? QStringLiteral("no frame was found on it")
                                                : frame.frame.failure.Text()));
    }
    // The order within a call matters on a terminal: the old counter is wiped, the page's line and
    // its warnings are printed, and only then is the next counter drawn under them.
    void PageFinished(const vector::PageRecord& page, int done, int count) override {
        if (progress_) {
            // Goes back to the start of the line and clears it. The flush comes before PrintLine,
            // which writes to the other stream; otherwise the page's line could end up behind the
            // old counter.
            std::fprintf(stderr, "\r\033[K");
            std::fflush(stderr);
        }
        QString line = QStringLiteral("page %1: %2").arg(page.page).arg(OutcomeName(page.outcome));
        if (!page.reason.Empty()) line += QStringLiteral(": ") + page.reason.Text();
        // The reading is shown only when both number and title are there and the number is not
        // empty; "exact" is added only when both are exact. The three texts go into one arg()
        // call, so a "%1" within a title is left as it is.
        if (page.number && page.title && !page.number->text.isEmpty()) {
            line += QStringLiteral(" (%1 %2%3)")
                        .arg(page.number->text, page.title->text,
                             page.number->exact && page.title->exact ? QStringLiteral(", exact")
                                                                     : QString());
        }
        const reading::ReadingMarks& marks = page.readingMarks;
        for (const QString& doubt : {marks.numberReason, marks.titleReason}) {
            if (!doubt.isEmpty()) line += QStringLiteral(", 请核对：") + doubt;
        }
        if (const QString note = vector::ScaleNote(page); !note.isEmpty())
            line += QStringLiteral(", ") + note;
        // A seal position in dots becomes millimetres at 25.4 to the inch: at 300 dots per inch, x
        // = 1200 prints as 101.6. The test for a resolution above 0 also keeps the division valid.
        if (page.seal && page.dotsPerInch > 0) {
            const double mm = 25.4 / page.dotsPerInch;
            line += QStringLiteral(" (seal at %1, %2 mm)")
                        .arg(page.seal->x() * mm, 0, 'f', 1)
                        .arg(page.seal->y() * mm, 0, 'f', 1);
        }
        PrintLine(line);
        for (const processing::PassReason& warning : page.warnings)
            Warn(command_, QStringLiteral("page %1: %2").arg(page.page).arg(warning.Text()));
        if (!page.annotationsLeftOut.isEmpty()) {
            Warn(command_, QStringLiteral("page %1: annotations left out with the title block "
                                          "or as links and form fields: %2")
                               .arg(page.page)
                               .arg(page.annotationsLeftOut.join(QStringLiteral(", "))));
        }
        // The counter names the page being worked on, one past those finished: after 3 of 10 it
        // shows [4/10]. After the last page nothing is drawn, so the closing lines start on an
        // empty line.
        if (progress_ && done < count) {
            std::fprintf(stderr, "[%d/%d]", done + 1, count);
            std::fflush(stderr);
        }
    }

  private:
    // Held by reference, so the command's entry must outlive this object; the frame path is a
    // copy.
    const CommandSpec& command_;
    QString framePath_;
    const bool progress_;
};

}  // namespace

int RunAsBuilt(const Invocation& invocation) {
    vector::AsBuiltRequest request;
    QString reportPath;
    if (const std::optional<int> stop = ReadRequest(invocation, request, reportPath)) return *stop;
    // The job is given this very executable as its worker program.
    request.workerProgram = QCoreApplication::applicationFilePath();
    PrintingJob printing(invocation.Command(), request.standardFrame);
    // The namespace is needed because this function has the same name. The call returns when the
    // job is over; until then its progress arrives through the observer.
    const vector::AsBuiltResult result = vector::RunAsBuilt(request, printing);
    // Written before the result is judged, so a run that produced no PDF still leaves its report
    // once it has page records. When the report cannot be written the command ends as failed,
    // whatever became of the PDF.
    if (!reportPath.isEmpty() && !result.pages.empty()) {
        QString error;
        if (!WriteReport(reportPath, result, &error)) {
            Warn(invocation.Command(),
                 QStringLiteral("cannot write the report %1: %2").arg(reportPath, error));
            return kExitFailed;
        }
    }
    if (!result.pages.empty()) {
        const int converted = result.Converted();
        // Every page not converted counts as kept: 12 pages with 9 converted give 3. The size is
        // cast to int so that the subtraction is not done unsigned.
        PrintLine(QStringLiteral("%1 of %2 pages converted, %3 kept as they were")
                      .arg(converted)
                      .arg(result.pages.size())
                      .arg(static_cast<int>(result.pages.size()) - converted));
    }
    if (!result.written) {
        // When no page was converted, the text for the chosen mode is added in brackets after the
        // error.
        Warn(invocation.Command(), result.noneConverted
                                       ? result.error + QStringLiteral(" (") +
                                             vector::NoneConvertedText(request.options.mode) +
                                             QStringLiteral(")")
                                       : result.error);
        // The hint is for a set that was opened without a password. Whoever gave a wrong one sees
        // only the error above.
        if (result.passwordRefused && request.password.isEmpty())
            Warn(invocation.Command(), QStringLiteral("give the password with --password"));
        return kExitFailed;
    }
    // The closing lines: what a clerk must look at before the set goes out.
    for (const vector::EqualNumber& number : result.equalNumbers) {
        QStringList pages;
        for (const int page : number.pages)
            pages << QString::number(page);
        Warn(invocation.Command(), QStringLiteral("pages %1 all have the number %2")
                                       .arg(pages.join(QStringLiteral(", ")), number.number));
    }
    for (const vector::WrittenNumberWarning& check : result.numberWarnings) {
        Warn(invocation.Command(),
             QStringLiteral("page %1, read back: %2").arg(check.page).arg(check.warning.Text()));
    }
    // On success the path is the last line on standard output, separate from the warnings on
    // standard error.
    PrintLine(QDir::toNativeSeparators(result.output));
    return kExitOk;
}

}  // namespace cli
