// report-merge FILE... : the reports of several process runs as one, in list order.
//
// Each line of a report names its page and the page's position in the whole drawing list, so the
// reports of the parts of a sharded batch (in any order) give back the report that one run would
// have written. The lines are passed on byte for byte: "seconds" stays each pass's own time, on
// the machine that ran it. A page found in several reports (a part run again with --resume) keeps
// the line of the run that did it rather than one that skipped it as already done; otherwise the
// report named last wins. Two reports that name different pages at one position come from
// different lists and are refused; positions missing between the first and the last are named. A
// line cut short (by a run killed while writing it) is left out with a warning.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <map>

namespace cli {

namespace {

struct ReportLine {
    QByteArray text;
    QString file;
    bool alreadyDone = false;
    int report = 0;  // which of the reports given it comes from
};

constexpr int kMissingNamed = 10;  // missing positions named in the warning; the rest counted

}  // namespace

int RunReportMerge(const Invocation& invocation) {
    const CommandSpec& command = invocation.Command();
    const QStringList paths = invocation.Arguments();
    std::map<qint64, ReportLine> merged;
    for (int r = 0; r < paths.size(); ++r) {
        QFile file(paths[r]);
        if (!file.open(QIODevice::ReadOnly))
            return BadArguments(
                command, QStringLiteral("cannot read %1: %2").arg(paths[r], file.errorString()));
        int number = 0;
        while (!file.atEnd()) {
            QByteArray text = file.readLine();
            ++number;
            if (text.endsWith('\n')) text.chop(1);
            if (text.trimmed().isEmpty()) continue;
            QJsonParseError error{};
            const QJsonObject object = QJsonDocument::fromJson(text, &error).object();
            if (error.error != QJsonParseError::NoError) {
                // A run killed while writing a line leaves it cut short; its page was not
                // finished (and a resumed run does it again, with a line of its own).
                Warn(command,
                     QStringLiteral("%1:%2: a line cut short, left out").arg(paths[r]).arg(number));
                continue;
            }
            const qint64 position = object.value(QStringLiteral("position")).toInteger(0);
            const QString name = object.value(QStringLiteral("file")).toString();
            if (position < 1 || name.isEmpty()) {
                Warn(command, QStringLiteral("%1:%2: not a line of a process report with its "
                                             "position (written by an older version?)")
                                  .arg(paths[r])
                                  .arg(number));
                return kExitFailed;
            }
            ReportLine line{
                text, name,
                object.value(QStringLiteral("reason")).toString() == QLatin1String("already done"),
                r};
            const auto [found, inserted] = merged.try_emplace(position, line);
            if (inserted) continue;
            ReportLine& kept = found->second;
            if (kept.file != name) {
                Warn(command, QStringLiteral("%1 and %2 name different pages at position %3 (%4, "
                                             "%5): reports of different folders or lists")
                                  .arg(paths[kept.report], paths[r])
                                  .arg(position)
                                  .arg(kept.file, name));
                return kExitFailed;
            }
            if (!line.alreadyDone || kept.alreadyDone) kept = line;
        }
    }

    QByteArray out;
    QStringList missing;
    qint64 missingCount = 0;
    qint64 expected = merged.empty() ? 0 : merged.begin()->first;
    for (const auto& [position, line] : merged) {
        for (; expected < position; ++expected) {
            if (missing.size() < kMissingNamed) missing << QString::number(expected);
            ++missingCount;
        }
        expected = position + 1;
        out += line.text + '\n';
    }
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    std::fflush(stdout);
    if (missingCount > 0) {
        Warn(command, QStringLiteral("%1 positions are missing between the first and the last "
                                     "(%2%3): is the report of a part not given?")
                          .arg(missingCount)
                          .arg(missing.join(QStringLiteral(", ")),
                               missingCount > kMissingNamed ? QStringLiteral(", ...") : QString()));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace cli
