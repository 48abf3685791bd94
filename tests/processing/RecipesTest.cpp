// The recipes for running a batch on several machines, run here as far as one machine can: the
// GNU parallel block of README.md as it stands (its hosts replaced by three job slots on this
// host, its folder by a sample folder), the Slurm script with the variables Slurm gives each
// array task, and the Kubernetes Job's command with those an indexed pod gets. Each must give
// what one run gives: the same results, and (merged) the same report. The recipe files also pass
// their linters where those are installed.
#include "processing/DrawingFolder.h"
#include "samples/SampleSet.h"
#include "support/TestSupport.h"

#include "SessionFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(MORVANE_SOURCE_DIR);

QString SourceText(const QString& path) {
    QFile file(QDir(kSource).filePath(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Shell {
    int exitCode = -1;
    QString err;
};

// Runs `program arguments` with morvane-cli on the path and `variables` set.
Shell RunWithCli(const QString& program, const QStringList& arguments,
                 const QMap<QString, QString>& variables = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(MORVANE_CLI_PATH)).path() +
                                                   u':' +
                                                   environment.value(QStringLiteral("PATH")));
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    Shell shell;
    if (!process.waitForFinished(600'000)) return shell;
    shell.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    shell.err = QString::fromUtf8(process.readAllStandardError());
    return shell;
}

class RecipesTest : public ::testing::Test {
  protected:
    // A sample folder named `name`, and one run over its whole list.
    void Prepare(const QString& name) {
        ASSERT_TRUE(dir_.isValid());
        drawings_ = dir_.filePath(name);
        QString error;
        ASSERT_TRUE(samples::MakeSampleSet(drawings_, &error)) << error.toStdString();
        // One run over the whole list, as the recipes ask it.
        const testsupport::CliResult whole = testsupport::RunCli(
            {QStringLiteral("process"), drawings_, QStringLiteral("--standard-frame"),
             QStringLiteral("竣工图框.png"), QStringLiteral("--set"), QStringLiteral("autoSave=on"),
             QStringLiteral("--set"), QStringLiteral("applyStandardFrame=on"),
             QStringLiteral("--report"), dir_.filePath(QStringLiteral("whole.jsonl"))});
        ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
        wholeResults_ = fixtures::FolderFingerprint(Output());
        wholeReport_ = fixtures::ReportFileWithoutSeconds(dir_.filePath("whole.jsonl"));
        ASSERT_FALSE(wholeResults_.isEmpty());
        ASSERT_FALSE(wholeReport_.isEmpty());
        QDir(Output()).removeRecursively();
    }

    QString Output() const { return processing::OutputFolderOf(drawings_); }
    // The parts' reports merged: one run's report, and the parts' results one run's results.
    void ExpectOneRun(const QStringList& reports) {
        EXPECT_EQ(fixtures::FolderFingerprint(Output()), wholeResults_);
        QStringList args{QStringLiteral("report-merge")};
        for (const QString& report : reports)
            args << QDir(drawings_).filePath(report);
        const testsupport::CliResult merged = testsupport::RunCli(args);
        ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
        EXPECT_EQ(fixtures::ReportWithoutSeconds(merged.out.toUtf8()), wholeReport_);
    }

    QTemporaryDir dir_;
    QString drawings_;
    QMap<QString, QByteArray> wholeResults_;
    QStringList wholeReport_;
};

TEST_F(RecipesTest, TheGnuParallelBlockOfReadmeGivesOneRun) {
    ASSERT_NO_FATAL_FAILURE(Prepare(QStringLiteral("project a")));  // a blank in the path
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup-deps installs it)";
    const QString readme = SourceText(QStringLiteral("README.md"));
    const QRegularExpressionMatch block =
        QRegularExpression(QStringLiteral("<!-- recipe: GNU parallel[^\\n]*-->\\n```sh\\n(.*?)```"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(readme);
    ASSERT_TRUE(block.hasMatch()) << "no GNU parallel recipe in README.md";
    QString script = block.captured(1);
    // Three job slots on this host (":" is this host without SSH) stand for three hosts.
    const QRegularExpression hosts(QStringLiteral("^HOSTS=.*$"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpression folder(QStringLiteral("^DIR=.*$"),
                                    QRegularExpression::MultilineOption);
    ASSERT_TRUE(script.contains(hosts) && script.contains(folder));
    script.replace(hosts, QStringLiteral("HOSTS=3/:"));
    script.replace(folder, QStringLiteral("DIR='%1'").arg(drawings_));

    const Shell run = RunWithCli(
        QStringLiteral("bash"),
        {QStringLiteral("-euo"), QStringLiteral("pipefail"), QStringLiteral("-c"), script});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(fixtures::FolderFingerprint(Output()), wholeResults_);
    EXPECT_EQ(fixtures::ReportFileWithoutSeconds(QDir(drawings_).filePath("report.jsonl")),
              wholeReport_);
}

TEST_F(RecipesTest, TheSlurmArrayScriptGivesOneRun) {
    ASSERT_NO_FATAL_FAILURE(Prepare(QStringLiteral("project a")));
    // An array counted from 0, as --array=0-2 gives it: the script makes the parts 1 to 3.
    for (int task = 0; task < 3; ++task) {
        const Shell run = RunWithCli(
            QStringLiteral("bash"),
            {QDir(kSource).filePath(QStringLiteral("packaging/cluster/morvane-shards.sbatch")),
             drawings_},
            {{QStringLiteral("SLURM_ARRAY_TASK_ID"), QString::number(task)},
             {QStringLiteral("SLURM_ARRAY_TASK_MIN"), QStringLiteral("0")},
             {QStringLiteral("SLURM_ARRAY_TASK_COUNT"), QStringLiteral("3")},
             {QStringLiteral("SLURM_CPUS_PER_TASK"), QStringLiteral("2")}});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    ExpectOneRun({QStringLiteral("report-3-of-3.jsonl"), QStringLiteral("report-1-of-3.jsonl"),
                  QStringLiteral("report-2-of-3.jsonl")});
}

TEST_F(RecipesTest, TheKubernetesJobsCommandGivesOneRun) {
    // The folder stands for the volume's mount path, which holds no blank.
    ASSERT_NO_FATAL_FAILURE(Prepare(QStringLiteral("drawings")));
    // The container's command: the folded scalar under args, its lines joined by blanks.
    const QString job = SourceText(QStringLiteral("packaging/cluster/morvane-shards-job.yaml"));
    const QRegularExpressionMatch args =
        QRegularExpression(QStringLiteral("\\n( *)args:\\n *- >-\\n((?:\\1   +\\S[^\\n]*\\n)+)"))
            .match(job);
    ASSERT_TRUE(args.hasMatch()) << "no args in the Job";
    QStringList lines = args.captured(2).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    const QString command = lines.join(u' ').replace(QStringLiteral("/drawings"), drawings_);
    const QRegularExpressionMatch parts =
        QRegularExpression(QStringLiteral("name: PARTS\\n *value: \"(\\d+)\"")).match(job);
    const QRegularExpressionMatch completions =
        QRegularExpression(QStringLiteral("completions: (\\d+)")).match(job);
    ASSERT_TRUE(parts.hasMatch() && completions.hasMatch());
    ASSERT_EQ(parts.captured(1), completions.captured(1)) << "PARTS must equal completions";

    const int count = parts.captured(1).toInt();
    QStringList reports;
    for (int index = 0; index < count; ++index) {
        const Shell run =
            RunWithCli(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command},
                       {{QStringLiteral("JOB_COMPLETION_INDEX"), QString::number(index)},
                        {QStringLiteral("PARTS"), parts.captured(1)}});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        reports << QStringLiteral("report-%1-of-%2.jsonl").arg(index + 1).arg(count);
    }
    ExpectOneRun(reports);
}

TEST(RecipeFiles, PassTheirLinters) {
    struct Linter {
        const char* program;
        QStringList arguments;
        const char* file;
    };
    const Linter linters[] = {
        {"shellcheck", {}, "packaging/cluster/morvane-shards.sbatch"},
        {"yamllint", {QStringLiteral("--strict")}, "packaging/cluster/morvane-shards-job.yaml"},
    };
    int ran = 0;
    for (const Linter& linter : linters) {
        if (QStandardPaths::findExecutable(QLatin1String(linter.program)).isEmpty()) continue;
        QProcess process;
        process.start(
            QLatin1String(linter.program),
            linter.arguments + QStringList{QDir(kSource).filePath(QLatin1String(linter.file))});
        ASSERT_TRUE(process.waitForFinished(60'000));
        EXPECT_EQ(process.exitCode(), 0)
            << linter.program << ": " << process.readAllStandardOutput().toStdString();
        ++ran;
    }
    if (ran < static_cast<int>(std::size(linters)))
        GTEST_SKIP() << "shellcheck or yamllint is not installed (scripts/setup-deps installs "
                        "them)";
}

}  // namespace
