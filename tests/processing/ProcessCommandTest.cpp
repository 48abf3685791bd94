// morvane-cli process as a black box: run on a folder of sample drawings, then the exit status,
// the lines printed and the files in OK.
#include "processing/DrawingFolder.h"
#include "processing/StatusTexts.h"
#include "samples/SampleSet.h"
#include "support/TestSupport.h"

#include "SessionFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the command on a temporary folder of generated drawings and judges it from outside: exit
// status, captured output, the files in the output folder and the JSON lines of the report. The
// fixture lists the drawings and fingerprints the folder before the command runs, and compares the
// fingerprint again after the test, so a run may add results but must leave the source drawings as
// they were. Expected file lists and positions come from that listing, and several expected lines
// from the processing library's own text functions. The tests expect status 0 for a finished
// batch, 1 for well-formed arguments whose work cannot be done, and 2 for arguments refused at the
// start.
const QString kStandardFrame = QStringLiteral("竣工图框.png");

class ProcessCommandTest : public ::testing::Test {
  protected:
    // An ASSERT failing here makes GoogleTest skip the test body but still run TearDown. The
    // listing is taken before any run, so its order is the one in which results and report lines
    // are expected.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QString error;
        ASSERT_TRUE(samples::MakeSampleSet(dir_.path(), &error)) << error.toStdString();
        drawings_ = processing::ListDrawings(dir_.path());
        sources_ = fixtures::FolderFingerprint(dir_.path());
    }
    // A file left beside the drawings would count as a change, so a test that puts its report in
    // this folder removes it before it ends.
    void TearDown() override { EXPECT_EQ(fixtures::FolderFingerprint(dir_.path()), sources_); }

    QString Output() const { return processing::OutputFolderOf(dir_.path()); }
    // The folder comes first and the test's own arguments after it, so a bare word in args reaches
    // the command as a second folder.
    testsupport::CliResult Process(const QStringList& args) {
        return testsupport::RunCli(QStringList{QStringLiteral("process"), dir_.path()} + args);
    }

    QTemporaryDir dir_;
    QStringList drawings_;
    // The baseline for TearDown. A test that adds a drawing on purpose has to take it again, or
    // its own file is reported as damage.
    QMap<QString, QByteArray> sources_;
};

TEST_F(ProcessCommandTest, SwapBatchOnTheMeasuredStandardFrame) {
    // The two settings are written differently on purpose: as two arguments with "on", and as one
    // "--set=" argument with "true". Both forms have to take effect for the results below to
    // appear.
    const testsupport::CliResult run =
        Process({QStringLiteral("--standard-frame"), kStandardFrame, QStringLiteral("--set"),
                 QStringLiteral("autoSave=on"), QStringLiteral("--set=applyStandardFrame=true")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The standard frame is measured and gets no result file, so it is taken out of the expected
    // list. The comparison also requires the output folder to list its files in the order of the
    // drawings.
    QStringList expected = drawings_;
    expected.removeAll(kStandardFrame);
    EXPECT_EQ(fixtures::FilesIn(Output()), expected);
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    // The number in a done line counts results from 1 and passes over the standard frame:
    // expected[3] must be reported as number 4 even if the standard frame stands before it in the
    // folder. Only the start of the line is compared, as more may follow on it.
    for (int k = 0; k < expected.size(); ++k) {
        const QString done = processing::DoneReportText(k + 1, expected[k]);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& line) { return line.startsWith(done); }))
            << expected[k].toStdString();
    }
    // Each pass of the swap mode shows its analysis time.
    EXPECT_EQ(lines.filter(QStringLiteral("  分析用时 ")).size(), drawings_.size() + 1);
    // The message holds CRLF line ends and the captured output has plain LF, so the text is
    // converted before the search.
    EXPECT_TRUE(
        run.out.contains(QString(processing::BatchDoneMessage(static_cast<int>(expected.size())))
                             .replace(QLatin1String("\r\n"), QLatin1String("\n"))));
    // Comparing whole lists checks two things at once: just one line contains these words, and
    // that line is the total and nothing else.
    EXPECT_EQ(lines.filter(QStringLiteral("共完成")),
              QStringList{processing::BatchTotalText(static_cast<int>(expected.size()))});
}

TEST_F(ProcessCommandTest, PageBatchFromANamedEntry) {
    // The batch includes the entry it starts from. With 10 drawings, starting at index 2 gives 8
    // results, which is both mid(2) and the total of size - 2, while the done lines still count
    // from 1. No standard frame is named, so nothing is taken out of the expected list.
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
    // The analysis time belongs to the swap mode's report and must not appear when pages are
    // numbered.
    EXPECT_FALSE(run.out.contains(QStringLiteral("分析用时")));
}

// Lines printed by a batch, without the analysis times, which differ from run to run.
QStringList ReportLines(const QString& out) {
    // Only the timing lines are dropped. What remains keeps its order, so comparing two such lists
    // also compares the order of reporting.
    QStringList lines = out.split(QLatin1Char('\n'));
    lines.removeIf(
        [](const QString& line) { return line.startsWith(QStringLiteral("  分析用时 ")); });
    return lines;
}

TEST_F(ProcessCommandTest, TwoWorkersWriteWhatOneWritesAndReportInListOrder) {
    struct Case {
        const char* mode;
        QStringList sets;
    };
    const Case cases[] = {
        {"swap", {QStringLiteral("applyStandardFrame=on")}},
        {"edit", {}},
        {"pages", {QStringLiteral("currentPageText=1"), QStringLiteral("totalPagesText=共20页")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        QStringList args = {QStringLiteral("--mode"),
                            QString::fromLatin1(c.mode),
                            QStringLiteral("--standard-frame"),
                            kStandardFrame,
                            QStringLiteral("--set"),
                            QStringLiteral("autoSave=on")};
        for (const QString& set : c.sets)
            args << QStringLiteral("--set") << set;
        // Index 0 holds the run with one worker and index 1 the run with two, hence jobs - 1
        // below.
        QMap<QString, QByteArray> written[2];
        QStringList lines[2];
        for (const int jobs : {1, 2}) {
            // Each run starts without earlier results. Otherwise files left by the first run could
            // stand in for ones the second failed to write, and the fingerprints would still
            // agree.
            QDir(Output()).removeRecursively();
            const testsupport::CliResult run =
                Process(args + QStringList{QStringLiteral("--jobs"), QString::number(jobs)});
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            written[jobs - 1] = fixtures::FolderFingerprint(Output());
            lines[jobs - 1] = ReportLines(run.out);
        }
        // Two runs that wrote nothing would also compare equal, so the first must have produced
        // something.
        EXPECT_FALSE(written[0].isEmpty());
        EXPECT_EQ(written[0], written[1]);
        EXPECT_EQ(lines[0], lines[1]);
    }
}

TEST_F(ProcessCommandTest, ReportFileHasOneObjectPerPassInListOrder) {
    // The report lies among the drawings, where TearDown would see it as a change, so it is
    // removed as soon as its lines are in memory and before the checks that could end the test
    // early.
    const QString report = dir_.filePath(QStringLiteral("report.jsonl"));
    const testsupport::CliResult run =
        Process({QStringLiteral("--standard-frame"), kStandardFrame, QStringLiteral("--set"),
                 QStringLiteral("autoSave=on"), QStringLiteral("--set"),
                 QStringLiteral("applyStandardFrame=on"), QStringLiteral("--report"), report});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Trimming drops the final line end. Without it the split would give an empty last element and
    // the count would be one too high.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QFile::remove(report);
    // The batch from the first entry: every drawing once, the standard frame measured.
    ASSERT_EQ(lines.size(), drawings_.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Not const, because take() removes the optional key as it reads it, which leaves a fixed
        // set of keys for the exact comparison.
        QJsonObject object = QJsonDocument::fromJson(lines[i]).object();
        // How the title and number cells were found, on the pages whose cells were named.
        if (object.contains(QStringLiteral("cellsFound")))
            EXPECT_FALSE(object.take(QStringLiteral("cellsFound")).toString().isEmpty());
        // QJsonObject returns its keys sorted, so the expected list is in alphabetical order. The
        // match is exact: an additional key, such as the "warnings" or "seal" that other tests
        // read, would fail here.
        EXPECT_EQ(object.keys(),
                  (QStringList{"class", "file", "lean", "outcome", "output", "position", "reason",
                               "seconds", "uprightTurn"}));
        EXPECT_EQ(object.value(QStringLiteral("file")).toString(), drawings_[i]);
        const bool standard = drawings_[i] == kStandardFrame;
        EXPECT_EQ(object.value(QStringLiteral("outcome")).toString(),
                  standard ? QStringLiteral("measured") : QStringLiteral("done"));
        // A measured page has the key with a null value instead of lacking it. value() on an
        // absent key gives undefined, for which isNull() is false.
        EXPECT_EQ(object.value(QStringLiteral("output")).isNull(), standard);
        if (!standard) {
            EXPECT_EQ(QFileInfo(object.value(QStringLiteral("output")).toString()).fileName(),
                      drawings_[i]);
        }
        EXPECT_TRUE(object.value(QStringLiteral("reason")).isNull());
    }
    // A report that cannot be written fails the command.
    const testsupport::CliResult unwritable =
        Process({QStringLiteral("--report"), dir_.filePath(QStringLiteral("no/such/r.jsonl"))});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral("report")));
}

TEST_F(ProcessCommandTest, SealBatchStampsEveryDrawingWithRoomOverNoInkAndResumes) {
    // The report is kept in a folder of its own because it has to outlast the first run: the
    // resumed run adds its lines to the same file.
    QTemporaryDir reports;
    const QString report = reports.filePath(QStringLiteral("seal.jsonl"));
    const QStringList args = {QStringLiteral("--mode"),   QStringLiteral("seal"),
                              QStringLiteral("--set"),    QStringLiteral("autoSave=on"),
                              QStringLiteral("--jobs"),   QStringLiteral("2"),
                              QStringLiteral("--report"), report};
    const testsupport::CliResult run = Process(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("竣工图章：距左")));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    // Closed so that the same object can be opened again after the resumed run; QFile refuses to
    // open while it is already open.
    file.close();
    ASSERT_EQ(lines.size(), drawings_.size());
    for (const QByteArray& line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QString name = object.value(QStringLiteral("file")).toString();
        SCOPED_TRACE(name.toStdString());
        // The catalogue's table fills its sheet: no 84 x 54 mm of paper is left on it.
        if (name.contains(QStringLiteral("图纸目录"))) {
            EXPECT_EQ(object.value(QStringLiteral("reason")).toString(),
                      QStringLiteral("no free space on the sheet holds the as-built seal"));
            EXPECT_FALSE(object.contains(QStringLiteral("seal")));
            continue;
        }
        ASSERT_EQ(object.value(QStringLiteral("outcome")).toString(), QStringLiteral("done"))
            << object.value(QStringLiteral("reason")).toString().toStdString();
        const QJsonObject seal = object.value(QStringLiteral("seal")).toObject();
        // The seal measures 80 x 50 mm; with the 2 mm margin on each side it needs the 84 x 54 mm
        // of free paper named above. The tolerance of 1 mm leaves room for rounding to whole
        // pixels.
        EXPECT_NEAR(seal.value(QStringLiteral("widthMm")).toDouble(), 80, 1);
        EXPECT_NEAR(seal.value(QStringLiteral("heightMm")).toDouble(), 50, 1);
        // Over paper only: no source pixel under the seal or its 2 mm margin is anything but
        // near-white.
        const double dpi = seal.value(QStringLiteral("dpi")).toDouble();
        // A missing dpi would read as 0 and shrink the margin to nothing, so the check below would
        // pass too easily.
        ASSERT_GT(dpi, 0);
        // Rounded up so the checked margin is not narrower than 2 mm: at 300 dpi, 2 * 300 / 25.4
        // is 23.6, which becomes 24 pixels.
        const int margin = static_cast<int>(std::ceil(2 * dpi / 25.4));
        const QRect box(seal.value(QStringLiteral("x")).toInt(), seal.value(QStringLiteral("y")).toInt(),
                        seal.value(QStringLiteral("width")).toInt(),
                        seal.value(QStringLiteral("height")).toInt());
        const QImage source = QImage(QDir(dir_.path()).filePath(name)).convertToFormat(QImage::Format_RGB32);
        const QRect clear = box.adjusted(-margin, -margin, margin, margin);
        // The margin has to fit on the page as well as the seal. It also keeps the pixel reads
        // below within the image.
        ASSERT_TRUE(source.rect().contains(clear));
        int marked = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, so the
        // loops include them.
        for (int y = clear.top(); y <= clear.bottom(); ++y) {
            for (int x = clear.left(); x <= clear.right(); ++x) {
                const QRgb p = source.pixel(x, y);
                // The darkest channel decides, so coloured lines count as ink too: pure red (255,
                // 0, 0) has a minimum of 0 and is counted, while (252, 251, 250) is not.
                marked += std::min({qRed(p), qGreen(p), qBlue(p)}) < 250;
            }
        }
        EXPECT_EQ(marked, 0);
        EXPECT_TRUE(QFileInfo::exists(processing::ResultPath(dir_.path(), name)));
    }
    // Resumed, every page stamped is found done and reported as its pass reported it, seal and
    // all; the others are tried again.
    const testsupport::CliResult again = Process(args + QStringList{QStringLiteral("--resume")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> both = file.readAll().trimmed().split('\n');
    ASSERT_EQ(both.size(), 2 * drawings_.size());
    const qsizetype count = drawings_.size();
    for (qsizetype i = count; i < both.size(); ++i) {
        QJsonObject first = QJsonDocument::fromJson(both[i - count]).object();
        QJsonObject resumed = QJsonDocument::fromJson(both[i]).object();
        first.remove(QStringLiteral("seconds"));
        resumed.remove(QStringLiteral("seconds"));
        EXPECT_EQ(resumed, first) << both[i].toStdString();
    }
    // Counted from the first run's lines, since the resumed run must print its already-done mark
    // once for each page that was stamped then, and not for the pages it tries again.
    const auto stamped = std::count_if(lines.begin(), lines.end(), [](const QByteArray& line) {
        return QJsonDocument::fromJson(line).object().value(QStringLiteral("outcome")) ==
               QStringLiteral("done");
    });
    EXPECT_EQ(again.out.count(QStringLiteral("〓〓〓  已完成")), stamped);
}

TEST_F(ProcessCommandTest, PagesWhoseNumberCellIsMissingAreSkippedWithTheCell) {
    const QString report = dir_.filePath(QStringLiteral("report.jsonl"));
    // The setting asks for a cell that the sample frames do not have. The batch as a whole still
    // ends with status 0: a page that cannot be edited is skipped and does not fail the command.
    const testsupport::CliResult run =
        Process({QStringLiteral("--standard-frame"), kStandardFrame, QStringLiteral("--set"),
                 QStringLiteral("autoSave=on"), QStringLiteral("--set"),
                 QStringLiteral("applyStandardFrame=on"), QStringLiteral("--set"),
                 QStringLiteral("drawingFrameRegions[1]=9,9"), QStringLiteral("--report"), report});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int skipped = 0;
    for (const QByteArray& line : file.readAll().trimmed().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // Other classes of page do not need the cell, and the standard frame is left out by name.
        // A missing class reads as 0 and is passed over too. The count after the loop catches a
        // filter that matches nothing.
        if (object.value(QStringLiteral("class")).toInt() != 8 ||
            object.value(QStringLiteral("file")).toString() == kStandardFrame)
            continue;
        ++skipped;
        EXPECT_EQ(object.value(QStringLiteral("outcome")).toString(), QStringLiteral("skipped"));
        EXPECT_EQ(object.value(QStringLiteral("reason")).toString(),
                  QStringLiteral("the cell 9,9 was not found"));
    }
    file.close();
    QFile::remove(report);
    EXPECT_EQ(skipped, 8);  // every frame page of the sample set
    // Each page's status line, and its line in the closing message.
    EXPECT_EQ(run.out.count(QStringLiteral("未找到单元格 9,9")), 2 * 8);
    EXPECT_TRUE(run.out.contains(QStringLiteral("跳过 8 个文件")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("(no report)")));
}

TEST_F(ProcessCommandTest, VerifyReadsTheWrittenNumberBackAndWarnsWithoutJ) {
    const QString report = dir_.filePath(QStringLiteral("report.jsonl"));
    // Both runs use the same report path and leave the first run's results in place. Without
    // --resume the second run must start the report afresh and do every page again: lines kept
    // from the first would make 16 frame pages instead of 8.
    for (const bool toJ : {true, false}) {
        SCOPED_TRACE(toJ);
        const testsupport::CliResult run =
            Process({QStringLiteral("--standard-frame"), kStandardFrame, QStringLiteral("--set"),
                     QStringLiteral("autoSave=on"), QStringLiteral("--set"),
                     QStringLiteral("applyStandardFrame=on"), QStringLiteral("--set"),
                     QStringLiteral("frameNumberInitialToJ=%1").arg(toJ ? "on" : "off"),
                     QStringLiteral("--verify"), QStringLiteral("--report"), report});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        int framePages = 0, warned = 0;
        for (const QByteArray& line : file.readAll().trimmed().split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            // Asking for "done" also keeps out the standard frame, whose outcome is "measured".
            if (object.value(QStringLiteral("class")).toInt() != 8 ||
                object.value(QStringLiteral("outcome")).toString() != QStringLiteral("done"))
                continue;
            ++framePages;
            // A warning, not a skip: the page is written all the same.
            const QJsonArray warnings = object.value(QStringLiteral("warnings")).toArray();
            if (!warnings.isEmpty()) {
                ++warned;
                EXPECT_TRUE(warnings[0].toString().contains(QStringLiteral("no J")));
            }
        }
        EXPECT_EQ(framePages, 8);
        // With the initial changed to J no page may warn; with the change switched off all 8 must,
        // which shows that the check reads the result and does not merely stay silent.
        EXPECT_EQ(warned, toJ ? 0 : 8);
    }
    QFile::remove(report);
}

// Two drawings of one number (a sheet copied under another name) give two results read back as
// J-02: both are warned about, and the closing message names the number and the pages.
TEST_F(ProcessCommandTest, VerifyNamesANumberTwoResultsShare) {
    const QString copy = QStringLiteral("S-02a 基础平面布置图.png");
    ASSERT_TRUE(QFile::copy(dir_.filePath(QStringLiteral("S-02 基础平面布置图.png")),
                            dir_.filePath(copy)));
    // The copy is now one of the sources, so the baseline is taken again before the command runs.
    // drawings_ still lacks the copy and is not used in this test.
    sources_ = fixtures::FolderFingerprint(dir_.path());
    const QString report = dir_.filePath(QStringLiteral("report.jsonl"));
    const testsupport::CliResult run =
        Process({QStringLiteral("--standard-frame"), kStandardFrame, QStringLiteral("--set"),
                 QStringLiteral("autoSave=on"), QStringLiteral("--set"),
                 QStringLiteral("applyStandardFrame=on"), QStringLiteral("--verify"),
                 QStringLiteral("--report"), report});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Collected in report order. The first of the two pages must carry the warning as well,
    // although the result it clashes with comes later in the list.
    QStringList repeated;
    for (const QByteArray& line : file.readAll().trimmed().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        for (const QJsonValue warning : object.value(QStringLiteral("warnings")).toArray())
            if (warning.toString().contains(QStringLiteral("J-02, as another page")))
                repeated << object.value(QStringLiteral("file")).toString();
    }
    file.close();
    QFile::remove(report);
    EXPECT_EQ(repeated, (QStringList{QStringLiteral("S-02 基础平面布置图.png"), copy}));
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("图号重复：J-02（S-02 基础平面布置图.png、%1）").arg(copy)))
        << run.out.toStdString();
}

TEST_F(ProcessCommandTest, BadArgumentsStopBeforeAnythingRuns) {
    // Each entry breaks one rule: an unknown or missing value, a setting name in the wrong case,
    // an incomplete or non-numeric cell, a file that is absent, or a drawing that exists but is
    // not accepted as a standard frame. Shards count from 1, so both 0/3 and 4/3 are out of range.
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
        {QStringLiteral("--jobs"), QStringLiteral("0")},
        {QStringLiteral("--jobs"), QStringLiteral("two")},
        {QStringLiteral("--report")},
        {QStringLiteral("--shard"), QStringLiteral("0/3")},
        {QStringLiteral("--shard"), QStringLiteral("4/3")},
        {QStringLiteral("--shard"), QStringLiteral("2")},
        {QStringLiteral("--shard"), QStringLiteral("one/three")},
        {QStringLiteral("--shard")},
    };
    for (const QStringList& args : bad) {
        const testsupport::CliResult run = Process(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        // The complaint goes to the error stream alone; a line on standard output would mean that
        // the batch had begun.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    const testsupport::CliResult missing =
        testsupport::RunCli({QStringLiteral("process"), dir_.filePath(QStringLiteral("none"))});
    EXPECT_EQ(missing.exitCode, 2);
    // One check at the end covers all the refused runs, because an output folder made by any of
    // them would still be there.
    EXPECT_FALSE(QFileInfo::exists(Output()));

    // A folder without drawings fails with the reason, and writes nothing.
    QTemporaryDir empty;
    // The arguments are valid and only the folder's content is at fault, hence status 1.
    // QDir::isEmpty() counts subfolders too, so not even an empty output folder may be left
    // behind.
    const testsupport::CliResult none = testsupport::RunCli(
        {QStringLiteral("process"), empty.path(), QStringLiteral("--set=autoSave=on")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("holds no drawing images")))
        << none.err.toStdString();
    EXPECT_TRUE(QDir(empty.path()).isEmpty());
}

}  // namespace
