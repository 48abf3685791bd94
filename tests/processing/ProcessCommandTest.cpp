// morvane-cli process as a black box: run on a folder of sample drawings, then the exit status,
// the lines printed and the files in OK.
#include "processing/DrawingFolder.h"
#include "processing/StatusTexts.h"
#include "samples/SampleSet.h"
#include "support/TestSupport.h"

#include "SessionFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kStandardFrame = QStringLiteral("竣工图框.png");

class ProcessCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QString error;
        ASSERT_TRUE(samples::MakeSampleSet(dir_.path(), &error)) << error.toStdString();
        drawings_ = processing::ListDrawings(dir_.path());
        sources_ = fixtures::FolderFingerprint(dir_.path());
    }
    void TearDown() override { EXPECT_EQ(fixtures::FolderFingerprint(dir_.path()), sources_); }

    QString Output() const { return processing::OutputFolderOf(dir_.path()); }
    testsupport::CliResult Process(const QStringList& args) {
        return testsupport::RunCli(QStringList{QStringLiteral("process"), dir_.path()} + args);
    }

    QTemporaryDir dir_;
    QStringList drawings_;
    QMap<QString, QByteArray> sources_;
};

TEST_F(ProcessCommandTest, SwapBatchOnTheMeasuredStandardFrame) {
    const testsupport::CliResult run =
        Process({QStringLiteral("--standard-frame"), kStandardFrame, QStringLiteral("--set"),
                 QStringLiteral("autoSave=on"), QStringLiteral("--set=applyStandardFrame=true")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList expected = drawings_;
    expected.removeAll(kStandardFrame);
    EXPECT_EQ(fixtures::FilesIn(Output()), expected);
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    for (int k = 0; k < expected.size(); ++k) {
        EXPECT_TRUE(lines.contains(processing::DoneReportText(k + 1, expected[k])))
            << expected[k].toStdString();
    }
    // Each pass of the swap mode shows its analysis time.
    EXPECT_EQ(lines.filter(QStringLiteral("  分析用时 ")).size(), drawings_.size() + 1);
    EXPECT_TRUE(
        run.out.contains(QString(processing::BatchDoneMessage(static_cast<int>(expected.size())))
                             .replace(QLatin1String("\r\n"), QLatin1String("\n"))));
    EXPECT_EQ(lines.filter(QStringLiteral("共完成")),
              QStringList{processing::BatchTotalText(static_cast<int>(expected.size()))});
}

TEST_F(ProcessCommandTest, PageBatchFromANamedEntry) {
    const QString from = drawings_[2];
    const testsupport::CliResult run =
        Process({QStringLiteral("--mode"), QStringLiteral("pages"), QStringLiteral("--from"), from,
                 QStringLiteral("--set"), QStringLiteral("autoSave=1"), QStringLiteral("--set"),
                 QStringLiteral("currentPageText=第1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(fixtures::FilesIn(Output()), drawings_.mid(2));
    EXPECT_TRUE(run.out.contains(processing::DoneReportText(1, from)));
    EXPECT_TRUE(
        run.out.contains(processing::BatchTotalText(static_cast<int>(drawings_.size()) - 2)));
    EXPECT_FALSE(run.out.contains(QStringLiteral("分析用时")));
}

TEST_F(ProcessCommandTest, BadArgumentsStopBeforeAnythingRuns) {
    const QStringList bad[] = {
        {QStringLiteral("--mode"), QStringLiteral("fast")},
        {QStringLiteral("--mode")},
        {QStringLiteral("--set"), QStringLiteral("autosave=on")},
        {QStringLiteral("--set"), QStringLiteral("autoSave=maybe")},
        {QStringLiteral("--set"), QStringLiteral("cellEdits[3]=1,2,x")},
        {QStringLiteral("--set"), QStringLiteral("drawingFrameRegions[0]=9")},
        {QStringLiteral("--set"), QStringLiteral("autoSave")},
        {QStringLiteral("--from"), QStringLiteral("missing.png")},
        {QStringLiteral("--standard-frame"), QStringLiteral("missing 竣工图框.png")},
        {QStringLiteral("--standard-frame"), QStringLiteral("S-04 二层平面图.png")},
        {QStringLiteral("--quick")},
        {QStringLiteral("second-folder")},
    };
    for (const QStringList& args : bad) {
        const testsupport::CliResult run = Process(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    const testsupport::CliResult missing =
        testsupport::RunCli({QStringLiteral("process"), dir_.filePath(QStringLiteral("none"))});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(Output()));
}

}  // namespace
