// morvane-cli asbuilt as a black box: what it prints and writes, its report, its exit codes.
#include "VectorFixtures.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

namespace {

using testsupport::RunCli;

// Gives each test a temporary folder of its own with a standard frame and a set of two A3 sheets.
// The tests start the program on these as a separate process and judge it by its printed lines,
// its exit code and the files it leaves.
class AsBuiltCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        frame_ = vectortest::WriteStandardFramePng(dir_.path());
        std::vector<testkit::VectorSheet> sheets = testkit::MixedVectorSheets(2);
        sheets[0].paper = sheets[1].paper = testkit::SheetPaper::A3;
        sheets[1].text = testkit::SheetText::Real;
        // The name is not ASCII, so a run on this set also carries such a path through its
        // arguments, the output file and the printed lines.
        pdf_ = dir_.filePath(QStringLiteral("结构施工图.pdf"));
        ASSERT_TRUE(testkit::WriteVectorSet(pdf_, sheets));
    }
    // The names at the top level of the folder, sorted, so that lists taken before and after a run
    // can be compared. A new file or a new OK folder shows up in them; a change inside a folder
    // that was already there does not.
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Removed with all it holds when the fixture is destroyed, so no test sees the files of
    // another.
    QTemporaryDir dir_;
    QString frame_, pdf_;
};

TEST_F(AsBuiltCommand, WritesTheSetBesideItAndReportsEveryPage) {
    const QString report = dir_.filePath(QStringLiteral("report.json"));
    const testsupport::CliResult run =
        RunCli({QStringLiteral("asbuilt"), pdf_, QStringLiteral("--standard-frame"), frame_,
                QStringLiteral("--report"), report, QStringLiteral("--pdfa")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString output = dir_.filePath(QStringLiteral("OK/结构施工图.pdf"));
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // One line a page, the summary, then the path of the output: 2 + 1 + 1 = 4.
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("page 1: done (J-10 四层柱平面图, exact)"));
    EXPECT_EQ(lines[1], QStringLiteral("page 2: done (J-11 四层梁平面图, exact)"));
    EXPECT_EQ(lines[2], QStringLiteral("2 of 2 pages converted, 0 kept as they were"));
    EXPECT_EQ(lines[3], output);
    EXPECT_EQ(vectortest::PageCount(output), 2);

    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The report holds one JSON object a line. At least two pieces are asked for, not exactly two,
    // because a closing line break leaves an empty last piece after the split.
    const QList<QByteArray> json = file.readAll().split('\n');
    ASSERT_GE(json.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject line = QJsonDocument::fromJson(json[i]).object();
        EXPECT_EQ(line.value(QStringLiteral("page")).toInt(), i + 1);
        EXPECT_EQ(line.value(QStringLiteral("outcome")).toString(), QStringLiteral("done"));
        EXPECT_EQ(line.value(QStringLiteral("output")).toString(), output);
        const QJsonObject number = line.value(QStringLiteral("number")).toObject();
        // Index 0 gives J-10 and index 1 gives J-11, the same numbers as in the printed lines
        // above.
        EXPECT_EQ(number.value(QStringLiteral("text")).toString(),
                  QStringLiteral("J-1%1").arg(i));
        EXPECT_TRUE(number.value(QStringLiteral("exact")).toBool());
    }
    // PDF/A: the XMP packet named in the catalogue.
    QPDF written;
    written.processFile(output.toLocal8Bit().constData());
    EXPECT_TRUE(written.getRoot().getKey("/Metadata").isStream());
    EXPECT_TRUE(written.getRoot().getKey("/OutputIntents").isArray());
}

// A run in which no page took the frame is no as-built set: nothing is written, the summary
// says so, and the exit status is 1; with a frame the same set is converted.
TEST_F(AsBuiltCommand, ARunThatConvertsNoPageWritesNothingAndFails) {
    const QString output = dir_.filePath(QStringLiteral("OK/结构施工图.pdf"));
    const testsupport::CliResult run = RunCli({QStringLiteral("asbuilt"), pdf_});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Two page lines and the summary. The line with the output's path, the fourth in a run that
    // succeeds, is absent because there is no output.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("0 of 2 pages converted, 2 kept as they were"));
    EXPECT_TRUE(run.err.contains(QStringLiteral("未生成：没有一页套用了图框"))) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

// Exit code 2 sets a wrong call apart from the 1 of a run whose set could not be converted. Every
// case must also give some message on the error stream.
TEST_F(AsBuiltCommand, RefusesBadArgumentsBeforeWriting) {
    const QString missing = dir_.filePath(QStringLiteral("none.pdf"));
    // Each entry breaks one thing: the set is left out or missing, an option has a value it does
    // not take, the frame is missing, the output's folder does not exist, or the output is the set
    // itself, which would be overwritten.
    const QStringList bad[] = {
        {QStringLiteral("asbuilt")},
        {QStringLiteral("asbuilt"), missing},
        {QStringLiteral("asbuilt"), pdf_, QStringLiteral("--mode"), QStringLiteral("fast")},
        {QStringLiteral("asbuilt"), pdf_, QStringLiteral("--jobs"), QStringLiteral("0")},
        {QStringLiteral("asbuilt"), pdf_, QStringLiteral("--zoom"), QStringLiteral("5")},
        {QStringLiteral("asbuilt"), pdf_, QStringLiteral("--set"), QStringLiteral("speed=9")},
        {QStringLiteral("asbuilt"), pdf_, QStringLiteral("--standard-frame"), missing},
        {QStringLiteral("asbuilt"), pdf_, QStringLiteral("--out"),
         dir_.filePath(QStringLiteral("no/such/folder/x.pdf"))},
        {QStringLiteral("asbuilt"), pdf_, QStringLiteral("--out"), pdf_},
    };
    // Taken once for all the cases: a file left behind by any of them shows in the comparison
    // after the loop.
    const QStringList before = Entries();
    for (const QStringList& args : bad) {
        const testsupport::CliResult run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_EQ(Entries(), before);
}

TEST_F(AsBuiltCommand, ADamagedSetIsRefusedWithItsReasonAndNothingWritten) {
    QFile file(pdf_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first half only. A PDF keeps its trailer and the pointer to its cross-reference table at
    // the end, so the cut file has lost both.
    const QByteArray half = file.read(file.size() / 2);
    file.close();
    const QString cut = testsupport::WriteFile(dir_.path(), QStringLiteral("cut.pdf"), half);
    // Taken after cut.pdf is written, so that the test's own file is not counted as something the
    // run produced.
    const QStringList before = Entries();
    const testsupport::CliResult run = RunCli({QStringLiteral("asbuilt"), cut});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("damaged"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(Entries(), before);
}

// S-01 and T-01 both become J-01 (as 建施-01 and 结施-01 both become J施-01): said in the closing
// lines and the report, and found again when the numbers are read back from the written set.
TEST_F(AsBuiltCommand, EqualNumbersAreNamedAndReadBackWithVerify) {
    std::vector<testkit::VectorSheet> sheets = testkit::MixedVectorSheets(3);
    for (testkit::VectorSheet& sheet : sheets) {
        sheet.paper = testkit::SheetPaper::A3;
        sheet.text = testkit::SheetText::Real;
    }
    // Pages 1 and 3 end up with the same number. Page 2 becomes J-02 and stands for a page whose
    // number is its own.
    sheets[0].number = QStringLiteral("S-01");
    sheets[1].number = QStringLiteral("T-02");
    sheets[2].number = QStringLiteral("T-01");
    const QString pdf = dir_.filePath(QStringLiteral("全套.pdf"));
    ASSERT_TRUE(testkit::WriteVectorSet(pdf, sheets));
    const QString report = dir_.filePath(QStringLiteral("report.json"));
    // The same set is run without and with --verify. The warning about equal numbers has to come
    // both times, and the second run finds the report of the first in its place.
    for (const bool verify : {false, true}) {
        SCOPED_TRACE(verify ? "--verify" : "");
        QStringList args = {QStringLiteral("asbuilt"), pdf, QStringLiteral("--standard-frame"),
                            frame_, QStringLiteral("--report"), report};
        if (verify) args << QStringLiteral("--verify");
        const testsupport::CliResult run = RunCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("pages 1, 3 all have the number J-01")))
            << run.err.toStdString();
        // Only with --verify is a page named as read back, and of the equal pair it is the later
        // one, page 3. Pages 1 and 2 must not be named in either run.
        EXPECT_EQ(run.err.contains(QStringLiteral("page 3, read back:")), verify)
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("page 1, read back:")))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("page 2, read back:")));

        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> json = file.readAll().split('\n');
        ASSERT_GE(json.size(), 3);
        // Takes the value from one page's line of the report. It is undefined when the key is
        // absent, which is how a page with a number of its own is told from one with an empty
        // list.
        const auto sameAs = [&json](int index) {
            const QJsonObject line = QJsonDocument::fromJson(json[index]).object();
            return line.value(QStringLiteral("sameNumberAs"));
        };
        EXPECT_EQ(sameAs(0).toArray().at(0).toInt(), 3);
        EXPECT_TRUE(sameAs(1).isUndefined());
        EXPECT_EQ(sameAs(2).toArray().at(0).toInt(), 1);
    }
}

// Looks at three texts: the general help, the command's own help with its options, and the manual.
// Renaming one of the listed options without changing the help fails here.
TEST_F(AsBuiltCommand, IsInTheHelpAndTheManual) {
    const testsupport::CliResult help = RunCli({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral("asbuilt SET.pdf")));
    const testsupport::CliResult own = RunCli({QStringLiteral("asbuilt"), QStringLiteral("--help")});
    for (const char* option : {"--standard-frame", "--set", "--jobs", "--report", "--pdfa", "--out"})
        EXPECT_TRUE(own.out.contains(QString::fromLatin1(option))) << option;
    const testsupport::CliResult manual = RunCli({QStringLiteral("--manual")});
    EXPECT_TRUE(manual.out.contains(QStringLiteral("asbuilt")));
}

}  // namespace
