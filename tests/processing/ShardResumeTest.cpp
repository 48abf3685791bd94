// Batches beyond one run, as a black box: the parts of a sharded batch run side by side into one
// OK and give one run's results and (merged) report; a batch killed with SIGKILL leaves only
// whole results, and --resume finishes it with one run's results; report-merge puts reports
// back in list order and refuses what does not fit together.
#include "processing/DrawingFolder.h"
#include "processing/FinishedResult.h"
#include "processing/OptionTable.h"
#include "samples/SampleSet.h"
#include "support/TestSupport.h"

#include "SessionFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString kStandardFrame = QStringLiteral("竣工图框.png");
constexpr int kShards = 3;

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ShardResumeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid() && reports_.isValid());
        QString error;
        ASSERT_TRUE(samples::MakeSampleSet(dir_.path(), &error)) << error.toStdString();
        sources_ = fixtures::FolderFingerprint(dir_.path());
    }
    void TearDown() override { EXPECT_EQ(fixtures::FolderFingerprint(dir_.path()), sources_); }

    QString Output() const { return processing::OutputFolderOf(dir_.path()); }
    QString Report(const QString& name) const { return reports_.filePath(name); }
    QStringList ProcessArgs(const QStringList& args) const {
        return QStringList{QStringLiteral("process"), dir_.path()} + args;
    }
    // One run over the whole list: what every other way of running must give.
    void RunWhole(const QStringList& args) {
        QDir(Output()).removeRecursively();
        const testsupport::CliResult run = testsupport::RunCli(
            ProcessArgs(args + QStringList{QStringLiteral("--report"), Report("whole.jsonl")}));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        whole_ = fixtures::FolderFingerprint(Output());
        ASSERT_FALSE(whole_.isEmpty());
        for (const QString& name : whole_.keys())
            wholeBytes_[name] = Bytes(QDir(Output()).filePath(name));
        QDir(Output()).removeRecursively();
    }
    std::unique_ptr<QProcess> Start(const QStringList& args) const {
        auto process = std::make_unique<QProcess>();
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QStringLiteral(MORVANE_CLI_PATH), ProcessArgs(args));
        return process;
    }

    // Reads every file in OK as it is now: each must be a whole result of one run, under its
    // name or under the temporary name it is renamed from (NAME.xxxxxx). Counts the results.
    int CheckWhatOkHolds() {
        int results = 0;
        const QFileInfoList entries =
            QDir(Output()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            QString name = entry.fileName();
            if (!wholeBytes_.contains(name) && name.size() > 7 && name[name.size() - 7] == u'.')
                name.chop(7);
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly)) continue;  // renamed away meanwhile
            const QByteArray bytes = file.readAll();
            if (bytes != wholeBytes_.value(name)) {
                ADD_FAILURE() << "not a whole result: " << entry.fileName().toStdString() << " ("
                              << bytes.size() << " bytes)";
                ++strays_;
            }
            if (name == entry.fileName()) ++results;
        }
        return results;
    }

    QTemporaryDir dir_;
    QTemporaryDir reports_;  // beside the drawings, which must stay as they are
    QMap<QString, QByteArray> sources_;
    QMap<QString, QByteArray> whole_;       // fingerprint of one run's OK
    QMap<QString, QByteArray> wholeBytes_;  // its files
    int strays_ = 0;
};

const QStringList kSwapArgs = {QStringLiteral("--standard-frame"),
                               kStandardFrame,
                               QStringLiteral("--set"),
                               QStringLiteral("autoSave=on"),
                               QStringLiteral("--set"),
                               QStringLiteral("applyStandardFrame=on")};

// The parts run at once, with a run over the whole list beside them that writes every page a
// second time into the same OK: each file ever seen in OK is whole, and the parts together give
// one run's results and, merged, its report. Page numbers follow the list position in every part.
TEST_F(ShardResumeTest, PartsRunSideBySideGiveOneRunsResultsAndReport) {
    const QStringList modes[] = {
        kSwapArgs,
        {QStringLiteral("--mode"), QStringLiteral("pages"), QStringLiteral("--set"),
         QStringLiteral("autoSave=on"), QStringLiteral("--set"),
         QStringLiteral("currentPageText=1"), QStringLiteral("--set"),
         QStringLiteral("totalPagesText=共11页")},
    };
    for (const QStringList& args : modes) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        RunWhole(args);
        std::vector<std::unique_ptr<QProcess>> runs;
        QStringList reports;
        for (int k = 1; k <= kShards; ++k) {
            reports << Report(QStringLiteral("part-%1.jsonl").arg(k));
            runs.push_back(Start(args + QStringList{QStringLiteral("--shard"),
                                                    QStringLiteral("%1/%2").arg(k).arg(kShards),
                                                    QStringLiteral("--report"), reports.back()}));
        }
        runs.push_back(Start(args));  // the whole list again, over the parts' results
        QElapsedTimer timer;
        timer.start();
        const auto running = [&] {
            for (const auto& run : runs)
                if (run->state() != QProcess::NotRunning) return true;
            return false;
        };
        while (running() && timer.elapsed() < 300'000) {
            CheckWhatOkHolds();
            for (const auto& run : runs)
                run->waitForFinished(5);
        }
        for (const auto& run : runs) {
            ASSERT_EQ(run->exitStatus(), QProcess::NormalExit);
            ASSERT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        }
        EXPECT_EQ(strays_, 0);
        EXPECT_EQ(fixtures::FolderFingerprint(Output()), whole_);
        EXPECT_EQ(fixtures::FilesIn(Output()), whole_.keys());  // no temporary file left
        // Each result's record, whichever run wrote it last, says a batch made it.
        for (const QString& name : whole_.keys()) {
            EXPECT_EQ(processing::FindExistingResult(dir_.path(), name).origin,
                      (processing::ResultOrigin{processing::ReadProcessingMode(
                                                    args.contains(QStringLiteral("pages"))
                                                        ? QStringLiteral("pages")
                                                        : QStringLiteral("swap"))
                                                    .value(),
                                                true}))
                << name.toStdString();
        }

        // Each part's lines carry the positions of its pages in the whole list.
        for (int k = 1; k <= kShards; ++k) {
            for (const QString& line : fixtures::ReportFileWithoutSeconds(reports[k - 1])) {
                const int position = QJsonDocument::fromJson(line.toUtf8())
                                         .object()
                                         .value(QStringLiteral("position"))
                                         .toInt();
                EXPECT_EQ((position - 1) % kShards + 1, k) << line.toStdString();
            }
        }
        // Merged in any order, the parts' reports are the one run's.
        const testsupport::CliResult merged = testsupport::RunCli(
            {QStringLiteral("report-merge"), reports[2], reports[0], reports[1]});
        ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
        EXPECT_EQ(fixtures::ReportWithoutSeconds(merged.out.toUtf8()),
                  fixtures::ReportFileWithoutSeconds(Report("whole.jsonl")));
    }
}

// SIGKILL in the middle of a batch, while OK is read all along: no file in OK is ever anything
// but a whole result, none is left half-written, and --resume runs only the rest and ends with
// one run's results; the report it adds to the killed run's merges into one run's report.
TEST_F(ShardResumeTest, AKilledBatchLeavesWholeResultsAndResumeFinishesIt) {
    const QStringList args = kSwapArgs + QStringList{QStringLiteral("--jobs"), QStringLiteral("1")};
    RunWhole(args);
    // The resumed run adds to the killed run's report.
    const QStringList reportArgs = {QStringLiteral("--report"), Report("batch.jsonl")};
    const auto killed = Start(args + reportArgs);
    QElapsedTimer timer;
    timer.start();
    int written = 0;
    while (written < 3 && killed->state() != QProcess::NotRunning && timer.elapsed() < 300'000)
        written = CheckWhatOkHolds();
    killed->kill();  // SIGKILL
    killed->waitForFinished();
    ASSERT_EQ(killed->exitStatus(), QProcess::CrashExit) << "the batch ended before it was killed";
    CheckWhatOkHolds();
    EXPECT_EQ(strays_, 0);
    const QStringList left = fixtures::FilesIn(Output());
    ASSERT_GE(left.size(), 3);
    ASSERT_LT(left.size(), whole_.size()) << "killed too late to leave any page undone";
    for (const QString& name : left)
        EXPECT_TRUE(whole_.contains(name)) << name.toStdString();

    const QStringList killedReport = fixtures::ReportFileWithoutSeconds(Report("batch.jsonl"));
    const testsupport::CliResult resumed = testsupport::RunCli(
        ProcessArgs(args + reportArgs + QStringList{QStringLiteral("--resume")}));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_EQ(fixtures::FolderFingerprint(Output()), whole_);
    // Each page the killed run finished (and recorded) is found done and reported as its
    // finishing pass reported it; the run says so of each.
    const QStringList wholeReport = fixtures::ReportFileWithoutSeconds(Report("whole.jsonl"));
    const QStringList resumedLines =
        fixtures::ReportFileWithoutSeconds(Report("batch.jsonl")).mid(killedReport.size());
    int found = 0;
    for (const QString& line : resumedLines) {
        if (killedReport.contains(line)) {
            ++found;
        } else {
            EXPECT_TRUE(wholeReport.contains(line)) << line.toStdString();
        }
    }
    EXPECT_GE(found, left.size() - 1);  // the last may have been killed before its record
    EXPECT_LE(found, left.size());
    EXPECT_GE(resumed.out.count(QStringLiteral("已完成")), found);

    const testsupport::CliResult merged =
        testsupport::RunCli({QStringLiteral("report-merge"), Report("batch.jsonl")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    EXPECT_EQ(fixtures::ReportWithoutSeconds(merged.out.toUtf8()),
              fixtures::ReportFileWithoutSeconds(Report("whole.jsonl")));

    // Resumed again, nothing is left to do.
    const testsupport::CliResult again =
        testsupport::RunCli(ProcessArgs(args + QStringList{QStringLiteral("--resume")}));
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(
        QStringLiteral("共完成 0 个文件处理，另 %1 个已完成").arg(whole_.size())))
        << again.out.toStdString();
}

// Killed after a page's result and record were written but before its report line, with a
// worker ahead of it: the resumed run reports that page (and any page the worker ahead finished)
// as the finishing pass would have, and the two reports merge into one run's.
TEST_F(ShardResumeTest, AKillBetweenARecordAndItsReportLineLeavesNoLineOut) {
    const QStringList args = kSwapArgs + QStringList{QStringLiteral("--jobs"), QStringLiteral("2")};
    RunWhole(args);
    const QStringList wholeReport = fixtures::ReportFileWithoutSeconds(Report("whole.jsonl"));
    ASSERT_GE(wholeReport.size(), 5);
    const QString victim = QJsonDocument::fromJson(wholeReport[3].toUtf8())
                               .object()
                               .value(QStringLiteral("file"))
                               .toString();
    const QStringList reportArgs = {QStringLiteral("--report"), Report("batch.jsonl")};
    QProcess killed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MORVANE_TEST_KILL_BEFORE_REPORT_OF"), victim);
    killed.setProcessEnvironment(environment);
    killed.setStandardOutputFile(QProcess::nullDevice());
    killed.start(QStringLiteral(MORVANE_CLI_PATH), ProcessArgs(args + reportArgs));
    ASSERT_TRUE(killed.waitForFinished(300'000));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);
    // The victim's result and record are there, its line is not.
    EXPECT_TRUE(QFileInfo::exists(processing::FinishedRecordPath(dir_.path(), victim)));
    const QStringList killedReport = fixtures::ReportFileWithoutSeconds(Report("batch.jsonl"));
    EXPECT_EQ(killedReport, wholeReport.mid(0, 3));

    const testsupport::CliResult resumed = testsupport::RunCli(
        ProcessArgs(args + reportArgs + QStringList{QStringLiteral("--resume")}));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_EQ(fixtures::FolderFingerprint(Output()), whole_);
    const testsupport::CliResult merged =
        testsupport::RunCli({QStringLiteral("report-merge"), Report("batch.jsonl")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    EXPECT_EQ(fixtures::ReportWithoutSeconds(merged.out.toUtf8()), wholeReport);
    // The resumed run says which pages it found done.
    EXPECT_TRUE(resumed.out.contains(victim + QStringLiteral("〓〓〓  已完成")))
        << resumed.out.toStdString();
}

TEST(ReportMerge, PutsReportsInListOrderAndRefusesWhatDoesNotFit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto line = [](int position, const char* file, const char* reason = nullptr) {
        return QStringLiteral(R"({"file": "%1", "position": %2, "outcome": "%3", "reason": %4})")
            .arg(QLatin1String(file))
            .arg(position)
            .arg(reason ? "skipped" : "done")
            .arg(reason ? QStringLiteral("\"%1\"").arg(QLatin1String(reason))
                        : QStringLiteral("null"));
    };
    struct Case {
        const char* what;
        std::vector<QStringList> reports;
        int exitCode;
        QStringList out;  // the lines printed
        const char* error = "";
    };
    const QString a1 = line(1, "a.png"), b2 = line(2, "b.png"), c3 = line(3, "c.png"),
                  d4 = line(4, "d.png"), b2done = line(2, "b.png", "already done"),
                  b2skip = line(2, "b.png", "no frame or table found");
    const Case cases[] = {
        {"parts in any order", {{b2, d4}, {c3}, {a1}}, 0, {a1, b2, c3, d4}},
        {"a batch begun further down the list", {{d4}, {c3}}, 0, {c3, d4}},
        {"a page done in one run and skipped as done in its resumption",
         {{a1, b2}, {b2done, c3}},
         0,
         {a1, b2, c3}},
        {"the resumption named first", {{b2done, c3}, {a1, b2}}, 0, {a1, b2, c3}},
        {"a page run again: the report named last wins", {{a1, b2skip}, {b2}}, 0, {a1, b2}},
        {"a missing part", {{a1}, {d4}}, 1, {a1, d4}, "2 positions are missing"},
        {"different pages at one position", {{a1, b2}, {line(2, "x.png")}}, 1, {}, "x.png"},
        {"not a report line", {{a1, QStringLiteral("{\"file\": \"b.png\"}"), c3}}, 1, {}, ":2:"},
        {"a line cut short by a kill, then the resumed run's lines",
         {{a1, b2.left(20), b2done, c3}},
         0,
         {a1, b2done, c3},
         "r0.jsonl:2: a line cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList args{QStringLiteral("report-merge")};
        for (size_t r = 0; r < c.reports.size(); ++r) {
            const QString path = dir.filePath(QStringLiteral("r%1.jsonl").arg(r));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write((c.reports[r].join(u'\n') + u'\n').toUtf8());
            args << path;
        }
        const testsupport::CliResult run = testsupport::RunCli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out, c.out.isEmpty() ? QString() : c.out.join(u'\n') + u'\n');
        EXPECT_TRUE(run.err.contains(QLatin1String(c.error))) << run.err.toStdString();
    }
    const testsupport::CliResult missing = testsupport::RunCli(
        {QStringLiteral("report-merge"), dir.filePath(QStringLiteral("none.jsonl"))});
    EXPECT_EQ(missing.exitCode, 2);
}

}  // namespace
