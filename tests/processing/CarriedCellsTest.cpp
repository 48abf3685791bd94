// The checks a frame swap makes of the cells it carries before it calls a page done: what the
// readings of the title, the number and the labels beside them say against the cells; a page
// whose region entries name cells holding something else is skipped with the reason, nothing
// written, while the exact analysis composes it as it always has; and a batch takes back a page
// whose cells do not read right in a title block unlike the set's.
#include "processing/CarriedCells.h"
#include "processing/DrawingFolder.h"
#include "processing/FinishedResult.h"
#include "processing/Pass.h"
#include "samples/SampleSet.h"

#include "imaging/ImageFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using processing::ReasonCode;

reading::Reading Read(const char* text, int confidence = 95) {
    reading::Reading read;
    read.text = QString::fromUtf8(text);
    read.confidence = read.text.isEmpty() ? 0 : confidence;
    return read;
}

TEST(CarriedCells, ReadingsSpeakAgainstACellOnlyWhenSureAndPlain) {
    struct Case {
        const char* what;
        processing::CarriedReadings read;
        ReasonCode expected;
        const char* detail;
    };
    const auto cells = [](reading::Reading title, reading::Reading number) {
        processing::CarriedReadings read;
        read.title = title;
        read.number = number;
        return read;
    };
    processing::CarriedReadings blankNumber = cells(Read("一层平面图"), Read(""));
    blankNumber.numberInked = false;
    processing::CarriedReadings blankButLabelled = blankNumber;
    blankButLabelled.numberLabel = Read("图号");
    processing::CarriedReadings faintNumber = cells(Read("一层平面图"), Read(""));
    processing::CarriedReadings numberBesideOther = cells(Read("一层平面图"), Read("王-0工", 60));
    numberBesideOther.numberLabel = Read("设计");
    processing::CarriedReadings titleBesideOther = cells(Read("某某花园", 90), Read("S-02"));
    titleBesideOther.titleLabel = Read("日期");
    processing::CarriedReadings unsureLabel = numberBesideOther;
    unsureLabel.numberLabel = Read("设计", 40);

    const Case cases[] = {
        {"a title and a number", cells(Read("一层平面图"), Read("S-02")), ReasonCode::None, ""},
        {"a scale as the title", cells(Read("1:100"), Read("S-02")), ReasonCode::TitleCellNotTitle,
         "1:100"},
        {"a scale read unsurely", cells(Read("1:100", 60), Read("S-02")), ReasonCode::None, ""},
        {"a label as the title", cells(Read("比例"), Read("S-02")), ReasonCode::TitleCellNotTitle,
         "比例"},
        {"a stamp's words as the title", cells(Read("施工图审查合格"), Read("S-02")),
         ReasonCode::TitleCellNotTitle, "施工图审查合格"},
        {"a name as the title, very sure", cells(Read("孙伟", 98), Read("S-02")),
         ReasonCode::TitleCellNotTitle, "孙伟"},
        {"a title misread as a name", cells(Read("王和", 82), Read("S-02")), ReasonCode::None, ""},
        {"a title misread as one figure", cells(Read("7", 86), Read("S-02")), ReasonCode::None, ""},
        {"a date as the number", cells(Read("一层平面图"), Read("2021-06-20")),
         ReasonCode::NumberCellNotNumber, "2021-06-20"},
        {"a label as the number", cells(Read("一层平面图"), Read("审核")),
         ReasonCode::NumberCellNotNumber, "审核"},
        {"Chinese words as the number", cells(Read("一层平面图"), Read("会签栏", 100)),
         ReasonCode::NumberCellNotNumber, "会签栏"},
        {"a number under a seal read as letters", cells(Read("一层平面图"), Read("ALSMAN", 93)),
         ReasonCode::None, ""},
        {"an empty number cell", blankNumber, ReasonCode::NumberCellBlank, ""},
        {"an empty number cell its label names", blankButLabelled, ReasonCode::None, ""},
        {"a number too faint to read", faintNumber, ReasonCode::None, ""},
        {"a number beside another field's label", numberBesideOther,
         ReasonCode::NumberLabelOfOther, "设计"},
        {"a title beside another field's label", titleBesideOther, ReasonCode::TitleLabelOfOther,
         "日期"},
        {"a label read unsurely", unsureLabel, ReasonCode::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const processing::PassReason reason = processing::JudgeCarriedCells(c.read);
        EXPECT_EQ(reason.code, c.expected);
        EXPECT_EQ(reason.detail, QString::fromUtf8(c.detail));
    }
    // Labels are read only beside a cell whose own text does not show what it is.
    const processing::LabelsToRead plain =
        processing::LabelsNeeded(cells(Read("一层平面图"), Read("S-02")));
    EXPECT_FALSE(plain.title || plain.number);
    const processing::LabelsToRead odd =
        processing::LabelsNeeded(cells(Read("一层平面图"), Read("2-4")));
    EXPECT_FALSE(odd.title);
    EXPECT_TRUE(odd.number);
}

TEST(CarriedCells, InkIsFoundInTheMiddleOfABoxHoweverFaint) {
    QImage page(400, 100, QImage::Format_RGB32);
    const auto box = [&](QColor paper, QColor ink, bool text, bool edgeRule) {
        page.fill(paper);
        QPainter painter(&page);
        painter.setPen(ink);
        if (edgeRule) painter.drawLine(0, 2, 399, 2);
        if (text) {
            QFont font;
            font.setPixelSize(30);
            painter.setFont(font);
            painter.drawText(page.rect(), Qt::AlignCenter, QStringLiteral("S-02"));
        }
        painter.end();
        return processing::HoldsInk(page, page.rect());
    };
    EXPECT_FALSE(box(Qt::white, Qt::black, false, false));
    EXPECT_FALSE(box(Qt::white, Qt::black, false, true));   // a rule along the edge
    EXPECT_TRUE(box(Qt::white, Qt::black, true, false));
    EXPECT_TRUE(box(QColor(200, 200, 200), QColor(150, 150, 150), true, false));  // faint
}

// The sample drawing's title block: row 1 holds the title at column 9, the scale "1:150" at 11;
// row 2 the label "图号" at 9, the number at 10 and a date at 8.
TEST(CarriedCells, APageWhoseEntriesNameOtherCellsIsSkippedWithTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString frameName, pageName;
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        const bool frame = page.kind == samples::PageKind::StandardFrame;
        if (!frame && !page.fileName.startsWith(QStringLiteral("S-03"))) continue;
        ASSERT_TRUE(imaging::SaveImageFile(samples::DrawSamplePage(page),
                                           QDir(dir.path()).filePath(page.fileName)));
        (frame ? frameName : pageName) = page.fileName;
    }
    ASSERT_TRUE(processing::EnsureOutputFolder(dir.path()));
    processing::PassWorkspace workspace;
    if (!workspace.Reader().Ready()) GTEST_SKIP() << "no recognition models";
    processing::PassInput input;
    input.folder = dir.path();
    input.file = frameName;
    input.standard.frame.fileName = frameName;
    const processing::PassReport measured = processing::RunPass(input, workspace);
    ASSERT_EQ(measured.outcome, processing::PassOutcome::Measured);
    input.file = pageName;
    input.standard.frame = {frameName, measured.layout.regions, true, {}};
    input.options.autoSave = true;
    input.options.applyStandardFrame = true;

    struct Case {
        analysis::CellRef title, number;
        ReasonCode expected;
        const char* detail;  // what the reason's detail begins with
    };
    const Case cases[] = {
        {{1, 9}, {2, 10}, ReasonCode::None, ""},
        {{1, 11}, {2, 10}, ReasonCode::TitleCellNotTitle, "1:1"},
        {{1, 9}, {2, 8}, ReasonCode::NumberCellNotNumber, "2021-06-20"},
        {{1, 9}, {2, 9}, ReasonCode::NumberCellNotNumber, "图号"},
    };
    const QString result = processing::ResultPath(dir.path(), pageName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.Text().toStdString() + " " + c.number.Text().toStdString());
        QFile::remove(result);
        input.options.drawingFrameRegions = {c.title, c.number};
        input.options.exactAnalysis = false;
        const processing::PassReport robust = processing::RunPass(input, workspace);
        EXPECT_EQ(robust.reason.code, c.expected);
        const QString detail = QString::fromUtf8(c.detail);
        EXPECT_EQ(robust.reason.detail.left(detail.size()), detail);
        EXPECT_EQ(robust.outcome, c.expected == ReasonCode::None ? processing::PassOutcome::Done
                                                                 : processing::PassOutcome::Skipped);
        EXPECT_EQ(QFile::exists(result), c.expected == ReasonCode::None);
        input.options.exactAnalysis = true;
        EXPECT_EQ(processing::RunPass(input, workspace).outcome, processing::PassOutcome::Done);
    }
}

// Content edits find their cells by row and column: a page whose title and number do not stand
// where the entries say has its block measured otherwise than they assume, and is left as it is.
TEST(CarriedCells, ContentEditsWaitForCellsThatReadRight) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString pageName;
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        if (!page.fileName.startsWith(QStringLiteral("S-03"))) continue;
        ASSERT_TRUE(imaging::SaveImageFile(samples::DrawSamplePage(page),
                                           QDir(dir.path()).filePath(page.fileName)));
        pageName = page.fileName;
    }
    ASSERT_TRUE(processing::EnsureOutputFolder(dir.path()));
    processing::PassWorkspace workspace;
    if (!workspace.Reader().Ready()) GTEST_SKIP() << "no recognition models";
    processing::PassInput input;
    input.folder = dir.path();
    input.file = pageName;
    input.options.mode = processing::ProcessingMode::EditContent;
    input.options.autoSave = true;
    input.options.exactAnalysis = false;
    const struct {
        analysis::CellRef title, number;
        ReasonCode expected;
    } cases[] = {
        {{1, 9}, {2, 10}, ReasonCode::None},
        {{1, 11}, {2, 10}, ReasonCode::TitleCellNotTitle},
        {{1, 9}, {2, 8}, ReasonCode::NumberCellNotNumber},
    };
    const QString result = processing::ResultPath(dir.path(), pageName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.Text().toStdString() + " " + c.number.Text().toStdString());
        QFile::remove(result);
        input.options.drawingFrameRegions = {c.title, c.number};
        const processing::PassReport report = processing::RunPass(input, workspace);
        EXPECT_EQ(report.reason.code, c.expected);
        EXPECT_EQ(QFile::exists(result), c.expected == ReasonCode::None);
    }
}

// A batch of the sample drawings, then a copy of one with a divider drawn through its title: the
// cell the entry names now holds the title's first characters, which no check of the page alone
// finds wrong (a number cell cut so would be: the number must read whole before its J is made).
// Its block is unlike the eight before it whose cells read right, so it is taken back: no result,
// no record, skipped with the reason.
TEST(CarriedCells, ABatchTakesBackAPageWhoseBlockIsUnlikeTheSets) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage divided;
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        if (page.kind == samples::PageKind::Table) continue;
        const QImage image = samples::DrawSamplePage(page);
        ASSERT_TRUE(imaging::SaveImageFile(image, QDir(dir.path()).filePath(page.fileName)));
        if (page.fileName.startsWith(QStringLiteral("S-04"))) divided = image;
    }
    ASSERT_FALSE(divided.isNull());
    // The title cell (row 1, column 9) of this sheet runs from x 1358 to 1964, its text in the
    // middle.
    QPainter painter(&divided);
    painter.fillRect(QRect(1640, 1575, 3, 58), Qt::black);
    painter.end();
    const QString odd = QStringLiteral("S-10 二层平面图.png");
    ASSERT_TRUE(imaging::SaveImageFile(divided, QDir(dir.path()).filePath(odd)));
    {
        processing::PassWorkspace workspace;
        if (!workspace.Reader().Ready()) GTEST_SKIP() << "no recognition models";
    }

    const QString report = dir.filePath(QStringLiteral("report.jsonl"));
    const testsupport::CliResult run = testsupport::RunCli(
        {QStringLiteral("process"), dir.path(), QStringLiteral("--standard-frame"),
         QStringLiteral("竣工图框.png"), QStringLiteral("--set"), QStringLiteral("autoSave=on"),
         QStringLiteral("--set"), QStringLiteral("applyStandardFrame=on"), QStringLiteral("--jobs"),
         QStringLiteral("2"), QStringLiteral("--report"), report});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString ok = processing::OutputFolderOf(dir.path());
    EXPECT_FALSE(QFile::exists(QDir(ok).filePath(odd)));
    EXPECT_FALSE(QFile::exists(processing::FinishedRecordPath(dir.path(), odd)));
    EXPECT_TRUE(QFile::exists(QDir(ok).filePath(QStringLiteral("S-04 二层平面图.png"))));
    EXPECT_TRUE(run.out.contains(odd + QStringLiteral("：标题栏与本批其他图纸不同")))
        << run.out.toStdString();
    QFile lines(report);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    int done = 0;
    for (const QByteArray& line : lines.readAll().split('\n')) {
        if (line.contains("\"done\"")) ++done;
        if (line.contains(odd.toUtf8())) {
            EXPECT_TRUE(line.contains("\"skipped\"")) << line.data();
        }
    }
    EXPECT_EQ(done, 8);
}

}  // namespace
