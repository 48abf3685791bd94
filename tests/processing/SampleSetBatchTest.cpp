// The whole pipeline on the sample drawing set, through a session and a recording view: the
// standard frame designated and measured, and batch runs in each of the three modes.
#include "processing/Session.h"

#include "analysis/PageAnalysis.h"
#include "analysis/FrameDetection.h"
#include "imaging/ImageFile.h"
#include "imaging/Rounding.h"
#include "processing/DrawingFolder.h"
#include "processing/StatusTexts.h"
#include "samples/SampleSet.h"
#include "support/TestSupport.h"

#include "SessionFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using fixtures::RecordingView;
using processing::ProcessingMode;
using processing::Session;
using samples::PageKind;

const QString kStandardFrame = QStringLiteral("竣工图框.png");
// How a sample frame's cells are found: its number right of the label 图号, its title (which no
// label names) by the region entry.
const QString kSampleCellsFound = QStringLiteral("  图名按行列号，图号按标签");

// The sample set is drawn once per test program and copied for each test, which writes into
// its own OK folder.
class SampleSetBatchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        source_ = new QTemporaryDir;
        QString error;
        ASSERT_TRUE(samples::MakeSampleSet(source_->path(), &error)) << error.toStdString();
    }
    static void TearDownTestSuite() {
        delete source_;
        source_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const QString& name : processing::ListDrawings(source_->path()))
            ASSERT_TRUE(QFile::copy(QDir(source_->path()).filePath(name), dir_.filePath(name)));
        set_ = samples::DescribeSampleSet();
        session_ = std::make_unique<Session>(dir_.path(), view_);
        session_->SetKeepPictures(true);
        session_->OpenFolder();
        sources_ = fixtures::FolderFingerprint(dir_.path());
    }
    void TearDown() override {
        // Whatever a batch did, the sources are as they were.
        EXPECT_EQ(fixtures::FolderFingerprint(dir_.path()), sources_);
    }

    Session& session() { return *session_; }
    QString Output() const { return processing::OutputFolderOf(dir_.path()); }
    int IndexOf(const QString& name) const {
        return static_cast<int>(session_->Drawings().indexOf(name));
    }
    std::vector<const samples::SamplePage*> Pages(PageKind kind) const {
        std::vector<const samples::SamplePage*> pages;
        for (const samples::SamplePage& page : set_.pages)
            if (page.kind == kind) pages.push_back(&page);
        return pages;
    }
    QImage Source(const QString& name) const { return QImage(dir_.filePath(name)); }
    QImage Result(const QString& name) const { return QImage(QDir(Output()).filePath(name)); }

    void DesignateStandardFrame() {
        session_->SetSelectedIndex(IndexOf(kStandardFrame));
        session_->DesignateStandardFrame();
        ASSERT_TRUE(session_->Standard().measured);
    }
    void RunBatchFrom(int first) {
        session_->SetSelectedIndex(first);
        view_.statusTexts.clear();
        view_.hintTexts.clear();
        view_.messages.clear();
        session_->RunBatch();
    }

    static QTemporaryDir* source_;
    QTemporaryDir dir_;
    samples::SampleSet set_;
    RecordingView view_;
    std::unique_ptr<Session> session_;
    QMap<QString, QByteArray> sources_;
};

QTemporaryDir* SampleSetBatchTest::source_ = nullptr;

// Pixels where the two images differ, as rectangles of one pixel.
std::vector<QPoint> Differences(const QImage& a, const QImage& b) {
    std::vector<QPoint> points;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < std::min(x.height(), y.height()); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < std::min(x.width(), y.width()); ++col)
            if ((p[col] & 0xFFFFFFu) != (q[col] & 0xFFFFFFu)) points.emplace_back(col, row);
    }
    return points;
}

bool HasInk(const QImage& image, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

TEST_F(SampleSetBatchTest, StandardFrameIsMeasuredOnlyByASwapPassOverIt) {
    // Designated in another mode, the name is kept but nothing is measured.
    session().Options().mode = ProcessingMode::EditContent;
    session().SetSelectedIndex(IndexOf(kStandardFrame));
    session().DesignateStandardFrame();
    EXPECT_EQ(session().Standard().fileName, kStandardFrame);
    EXPECT_TRUE(view_.swapFrameOptionsEnabled);
    EXPECT_FALSE(session().Standard().measured);

    session().Options().mode = ProcessingMode::SwapFrame;
    view_.statusTexts.clear();
    session().ProcessSelectedFile();
    const processing::StandardFrame& standard = session().Standard();
    ASSERT_TRUE(standard.measured);
    EXPECT_EQ(view_.standardListEnabled, true);
    EXPECT_EQ(view_.statusTexts,
              QStringList{processing::MeasuredReportText(kStandardFrame) + kSampleCellsFound});
    EXPECT_EQ(view_.reports.back().outcome, processing::PassOutcome::Measured);
    EXPECT_TRUE(fixtures::FilesIn(Output()).isEmpty());
    const samples::SamplePage& page = *Pages(PageKind::StandardFrame).front();
    const analysis::PageRegions& regions = standard.regions;
    const processing::Highlights& shown = view_.highlights;
    for (const auto& [region, highlight] :
         {std::pair{regions.drawingArea, shown.drawingArea}, {regions.title, shown.title},
          {regions.number, shown.number}, {regions.compiledBy, shown.compiledBy}}) {
        ASSERT_TRUE(region.has_value());
        EXPECT_FALSE(region->isEmpty());
        EXPECT_TRUE(page.frame.contains(*region));
        EXPECT_EQ(highlight, region);
    }
    // The drawing area ends 9 pixels above the title cell, the title and number cells lie in
    // the table's first and second row.
    EXPECT_EQ(regions.drawingArea->bottom() + 1 + 9, regions.title->top());
    EXPECT_LT(regions.title->bottom(), regions.number->top());
    EXPECT_LT(regions.compiledBy->bottom(), regions.number->top());

    // Another page disables the list; a name without the words only beeps.
    session().Select(0);
    EXPECT_EQ(view_.standardListEnabled, false);
    const processing::StandardFrame before = standard;
    session().DesignateStandardFrame();
    EXPECT_EQ(view_.beeps, 1);
    EXPECT_TRUE(view_.beepReasons.last().contains(session().SelectedName()));
    EXPECT_EQ(session().Standard().fileName, before.fileName);
    EXPECT_EQ(session().Standard().regions, before.regions);

    // Designating again forgets the measurement: until the new pass measures it, no page is
    // pasted at places measured on another image.
    session().Options().mode = ProcessingMode::PageNumbers;
    session().SetSelectedIndex(IndexOf(kStandardFrame));
    session().DesignateStandardFrame();
    EXPECT_FALSE(session().Standard().measured);
    EXPECT_EQ(session().Standard().regions, analysis::PageRegions());
}

TEST_F(SampleSetBatchTest, AFailedMeasurementLeavesTheFrameUnmeasuredAndComposesNothing) {
    session().Options().autoSave = true;
    session().Options().applyStandardFrame = true;
    struct Case {
        processing::CellRef entry;  // the standard frame's number cell
        processing::ReasonCode code;
    };
    const Case cases[] = {
        {{5, 1}, processing::ReasonCode::StandardFrameCellNotFound},
        {{2, 40}, processing::ReasonCode::StandardFrameCellNotFound},
    };
    const QString page = Pages(PageKind::Frame).front()->fileName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.Text().toStdString());
        session().Options().standardFrameRegions.number = c.entry;
        session().SetSelectedIndex(IndexOf(kStandardFrame));
        session().DesignateStandardFrame();
        EXPECT_FALSE(session().Standard().measured);
        EXPECT_EQ(session().Standard().failure.code, c.code);
        EXPECT_EQ(view_.reports.back().outcome, processing::PassOutcome::Skipped);

        session().SetSelectedIndex(IndexOf(page));
        session().ProcessSelectedFile();
        const processing::PassReport& report = view_.reports.back();
        EXPECT_EQ(report.outcome, processing::PassOutcome::Skipped);
        EXPECT_EQ(report.reason.code, c.code);
        EXPECT_TRUE(report.reason.Text().contains(c.entry.Text()));
    }
    EXPECT_EQ(session().DoneCount(), 0);
    EXPECT_TRUE(fixtures::FilesIn(Output()).isEmpty());
}

TEST_F(SampleSetBatchTest, SwapBatchRebuildsFramePagesOnTheStandardFrame) {
    session().Options().autoSave = true;
    session().Options().applyStandardFrame = true;
    DesignateStandardFrame();
    const processing::StandardFrame standard = session().Standard();
    RunBatchFrom(0);

    const QImage frame = Source(kStandardFrame);
    QStringList expectedFiles, expectedReports;
    int done = 0;
    for (const QString& name : session().Drawings()) {
        if (name == kStandardFrame) {  // measured again, never saved
            expectedReports << processing::MeasuredReportText(name) + kSampleCellsFound;
            continue;
        }
        expectedFiles << name;
        const bool frame = std::any_of(set_.pages.begin(), set_.pages.end(), [&](const auto& p) {
            return p.fileName == name && p.kind == PageKind::Frame;
        });
        expectedReports << processing::DoneReportText(++done, name) +
                               (frame ? kSampleCellsFound : QString());
    }
    expectedFiles.sort();
    EXPECT_EQ(fixtures::FilesIn(Output()), expectedFiles);
    EXPECT_EQ(view_.statusTexts, expectedReports + QStringList{processing::BatchTotalText(done)});
    processing::BatchPlan plan;
    plan.firstFile = session().Drawings().front();
    plan.count = static_cast<int>(session().Drawings().size()) - 1;  // the frame is no page
    plan.saving = true;
    EXPECT_EQ(view_.questions, QStringList{processing::BatchStartMessage(plan)});
    EXPECT_EQ(view_.messages, QStringList{processing::BatchDoneMessage(done)});
    EXPECT_EQ(view_.hintTexts.size(), session().Drawings().size());
    for (const QString& hint : view_.hintTexts)
        EXPECT_TRUE(hint.startsWith(QStringLiteral("  分析用时 ")) &&
                    hint.endsWith(QStringLiteral(" 秒")));
    EXPECT_EQ(session().SelectedIndex(), 0);  // the batch does not move the selection
    EXPECT_EQ(session().Options().pageOffset, 0);

    for (const samples::SamplePage* page : Pages(PageKind::Frame)) {
        SCOPED_TRACE(page->fileName.toStdString());
        const QImage result = Result(page->fileName);
        ASSERT_EQ(result.size(), frame.size());
        // Only the standard frame and the three regions, each inside its target.
        for (const QPoint& p : Differences(result, frame)) {
            const analysis::PageRegions& into = standard.regions;
            const bool inTarget = into.drawingArea->contains(p) || into.title->contains(p) ||
                                  into.number->contains(p);
            ASSERT_TRUE(inTarget) << p.x() << "," << p.y();
        }
        for (const QRect& target :
             {*standard.regions.drawingArea, *standard.regions.title, *standard.regions.number})
            EXPECT_TRUE(HasInk(result, target));
    }
    for (const samples::SamplePage* page : Pages(PageKind::Table)) {
        SCOPED_TRACE(page->fileName.toStdString());
        const QImage result = Result(page->fileName), source = Source(page->fileName);
        EXPECT_EQ(result.size(), source.size());
        EXPECT_GT(testsupport::DifferingPixels(result, source), 0);
    }
}

TEST_F(SampleSetBatchTest, NumberInitialBecomesJOnTheComposedPage) {
    session().Options().applyStandardFrame = true;
    DesignateStandardFrame();
    const QString name = Pages(PageKind::Frame).front()->fileName;
    const QRect numberTarget = *session().Standard().regions.number;
    QImage composed[2];
    for (const bool toJ : {false, true}) {
        session().Options().frameNumberInitialToJ = toJ;
        session().SetSelectedIndex(IndexOf(name));
        session().ProcessSelectedFile();
        ASSERT_EQ(view_.reports.back().shown, processing::ShownCanvas::Composition);
        composed[toJ] = view_.reports.back().picture;
    }
    ASSERT_EQ(composed[0].size(), composed[1].size());
    const std::vector<QPoint> changed = Differences(composed[0], composed[1]);
    EXPECT_FALSE(changed.empty());
    for (const QPoint& p : changed)
        ASSERT_TRUE(numberTarget.contains(p)) << p.x() << "," << p.y();
    EXPECT_EQ(session().DoneCount(), 2);  // counted without saving
    EXPECT_TRUE(fixtures::FilesIn(Output()).isEmpty());
}

TEST_F(SampleSetBatchTest, MissingStandardFrameImageSkipsTheComposition) {
    session().Options().autoSave = true;
    session().Options().applyStandardFrame = true;
    DesignateStandardFrame();
    // Moved away after the measurement (and kept out of the source check).
    ASSERT_TRUE(QFile::rename(QDir(dir_.path()).filePath(kStandardFrame),
                              QDir(dir_.path()).filePath(QStringLiteral("frame.bak"))));
    sources_.remove(kStandardFrame);
    sources_[QStringLiteral("frame.bak")] =
        fixtures::FolderFingerprint(dir_.path())[QStringLiteral("frame.bak")];
    const QString name = Pages(PageKind::Frame).front()->fileName;
    session().SetSelectedIndex(IndexOf(name));
    session().ProcessSelectedFile();
    EXPECT_EQ(view_.statusTexts.last(),
              processing::SkipReportText(0, name) + QStringLiteral("  ") +
                  processing::Because(processing::ReasonCode::StandardFrameUnreadable,
                                      imaging::FileError::NotFound)
                      .TextChinese());
    EXPECT_EQ(session().DoneCount(), 0);
    EXPECT_TRUE(fixtures::FilesIn(Output()).isEmpty());
}

TEST_F(SampleSetBatchTest, EditBatchRewritesTheNamedCells) {
    session().Options().mode = ProcessingMode::EditContent;
    session().Options().autoSave = true;
    RunBatchFrom(0);

    // Every frame-class page, the standard frame among them, is saved; table pages are not.
    QStringList expected;
    for (const samples::SamplePage& page : set_.pages)
        if (page.kind != PageKind::Table) expected << page.fileName;
    expected.sort();
    EXPECT_EQ(fixtures::FilesIn(Output()), expected);
    EXPECT_EQ(session().DoneCount(), expected.size());
    EXPECT_TRUE(view_.hintTexts.isEmpty());

    for (const samples::SamplePage* page : Pages(PageKind::Frame)) {
        if (page->skewDegrees != 0) continue;  // straightened: not comparable pixel by pixel
        SCOPED_TRACE(page->fileName.toStdString());
        const QImage source = Source(page->fileName), result = Result(page->fileName);
        EXPECT_EQ(result.width(), 4 * imaging::RoundToInt(source.width() / 4.0));
        EXPECT_EQ(result.height(), source.height());
        // The cells the first two edits name, measured on the source; the third names the
        // drawing number's cell and is not applied.
        imaging::Canvas canvas;
        canvas.SetPicture(source);
        analysis::BinaryMatrix matrix;
        analysis::CornerPoints corners;
        ASSERT_EQ(analysis::FindFrameCorners(canvas, 5, matrix, corners),
                  analysis::DrawingClass::FrameClass);
        const analysis::TitleBlock block =
            analysis::MeasureTitleBlock(analysis::AnalysisMode::Exact, matrix, corners);
        std::vector<QRect> cells;
        for (const analysis::CellRef at : {analysis::CellRef{1, 8}, analysis::CellRef{2, 8}}) {
            const std::optional<analysis::TitleBlockCell> cell = block.At(at);
            ASSERT_TRUE(cell);
            cells.push_back(cell->inside.adjusted(2, 2, -2, -2));
        }
        for (const QPoint& p : Differences(source, result)) {
            const bool inCell = cells[0].contains(p) || cells[1].contains(p);
            ASSERT_TRUE(inCell) << p.x() << "," << p.y();
        }
        for (const QRect& cell : cells) {
            EXPECT_TRUE(HasInk(result, cell));  // the new text
            EXPECT_GT(testsupport::DifferingPixels(source.copy(cell), result.copy(cell)), 0);
        }
    }
}

// The page as the stamp should leave it: the text printed bold in Times New Roman 30 with its
// cell's top 85 % of a line above the bottom of the 350 x 90 area at the right edge.
QImage StampedAtRightTop(const QImage& source, const QString& text) {
    imaging::Canvas canvas;
    canvas.SetPicture(source);
    canvas.SetFontName(QStringLiteral("Times New Roman"));
    canvas.SetFontSize(30);
    canvas.SetFontBold(true);
    const double line = canvas.TextHeight(QStringLiteral("|"));
    canvas.SetCurrentX(canvas.Width() - 350);
    canvas.SetCurrentY(90 - 0.85 * line);
    canvas.DrawText(text);
    canvas.SetWidth(4 * imaging::RoundToInt(canvas.Width() / 4.0));
    return canvas.Image();
}

TEST_F(SampleSetBatchTest, PageBatchStampsAdvancingNumbersInTheTemplatesForm) {
    session().Options().mode = ProcessingMode::PageNumbers;
    session().Options().autoSave = true;
    // The fixed place in pixels, as the options may still ask (by default the number is sized
    // for the sheet and moved off ink: SealPassTest).
    session().Options().pageNumberTrueSize = false;
    session().Options().pageNumberFreeSpace = false;
    RunBatchFrom(0);
    const QStringList& names = session().Drawings();
    EXPECT_EQ(session().DoneCount(), names.size());
    EXPECT_TRUE(view_.hintTexts.isEmpty());
    for (const int j : {0, 1, 2}) {
        EXPECT_EQ(
            testsupport::DifferingPixels(
                Result(names[j]), StampedAtRightTop(Source(names[j]), QString::number(j + 1))),
            0)
            << names[j].toStdString();
    }

    // 第n页 from the third entry on: the first page of the batch carries the typed number.
    session().Options().currentPageText = QStringLiteral("第1");
    EXPECT_EQ(session().UpdatePageNumberTemplate(), QStringLiteral("第1页"));
    RunBatchFrom(2);
    EXPECT_EQ(session().DoneCount(), names.size() - 2);
    for (const int j : {2, 4}) {
        EXPECT_EQ(testsupport::DifferingPixels(
                      Result(names[j]),
                      StampedAtRightTop(Source(names[j]), QStringLiteral("第%1页").arg(j - 1))),
                  0)
            << names[j].toStdString();
    }
}

TEST_F(SampleSetBatchTest, WithoutAutoSaveNothingIsWrittenAndNothingSaysSaved) {
    session().Options().applyStandardFrame = true;
    DesignateStandardFrame();
    RunBatchFrom(0);
    // Composed and edited pages count, and say they were not saved.
    const processing::PassReason savingOff =
        processing::Because(processing::ReasonCode::SavingOff);
    QStringList expected;
    processing::BatchSummary summary;
    summary.saved = false;
    for (const QString& name : session().Drawings()) {
        const auto page = std::find_if(set_.pages.begin(), set_.pages.end(),
                                       [&](const auto& p) { return p.fileName == name; });
        ASSERT_NE(page, set_.pages.end());
        if (page->kind == PageKind::Frame) {
            expected << processing::DoneReportText(++summary.done, name) + QStringLiteral("  ") +
                            savingOff.TextChinese() + kSampleCellsFound;
        }
        if (page->kind == PageKind::Table) {
            expected << processing::DoneReportText(++summary.done, name) + QStringLiteral("  ") +
                            savingOff.TextChinese();
        }
        if (page->kind == PageKind::StandardFrame)
            expected << processing::MeasuredReportText(name) + kSampleCellsFound;
    }
    EXPECT_EQ(view_.statusTexts, expected + QStringList{processing::BatchTotalText(summary)});
    EXPECT_EQ(summary.done,
              static_cast<int>(Pages(PageKind::Frame).size() + Pages(PageKind::Table).size()));
    EXPECT_EQ(view_.messages.last(), processing::BatchClosingMessage(summary));
    EXPECT_FALSE(view_.messages.last().contains(QStringLiteral("已保存")));

    for (const ProcessingMode mode : {ProcessingMode::EditContent, ProcessingMode::PageNumbers}) {
        SCOPED_TRACE(static_cast<int>(mode));
        session().Options().mode = mode;
        RunBatchFrom(0);
        // Edited or numbered on screen: done, each saying so, and none said to be saved.
        EXPECT_GT(session().DoneCount(), 0);
        EXPECT_TRUE(view_.hintTexts.isEmpty());
        for (const processing::PassReport& report : view_.reports) {
            if (report.outcome == processing::PassOutcome::Done) {
                EXPECT_EQ(report.reason.code, processing::ReasonCode::SavingOff);
            }
        }
        EXPECT_TRUE(view_.messages.last().contains(QStringLiteral("但未保存（未选“自动保存”）")));
        EXPECT_FALSE(view_.messages.last().contains(QStringLiteral("已保存")));
        // Only pages the mode cannot work on are skipped, none for saving being off.
        EXPECT_FALSE(view_.messages.last().contains(savingOff.TextChinese()));
    }
    EXPECT_TRUE(fixtures::FilesIn(Output()).isEmpty());
}

// Out of the box no edit names the title or the number cell the drawing regions name: every
// frame page is edited without a warning, and its title and number stay as they were.
TEST_F(SampleSetBatchTest, DefaultEditsTouchNeitherTheTitleNorTheNumber) {
    const processing::ProcessingOptions defaults;
    for (const std::optional<processing::CellEdit>& edit : defaults.cellEdits) {
        if (!edit) continue;
        EXPECT_NE(edit->cell, defaults.drawingFrameRegions.title) << edit->cell.Text().toStdString();
        EXPECT_NE(edit->cell, defaults.drawingFrameRegions.number) << edit->cell.Text().toStdString();
    }
    session().Options().mode = ProcessingMode::EditContent;
    session().Options().autoSave = true;
    RunBatchFrom(0);
    int edited = 0;
    for (const processing::PassReport& report : view_.reports) {
        if (report.outcome != processing::PassOutcome::Done) continue;
        SCOPED_TRACE(report.file.toStdString());
        ++edited;
        EXPECT_TRUE(report.warnings.empty());
        if (report.layout.straightened) continue;  // not comparable pixel by pixel
        for (const analysis::CellRef at :
             {defaults.drawingFrameRegions.title, defaults.drawingFrameRegions.number}) {
            const std::optional<analysis::TitleBlockCell> cell = report.layout.titleBlock.At(at);
            ASSERT_TRUE(cell);
            EXPECT_EQ(testsupport::DifferingPixels(Source(report.file).copy(cell->inside),
                                                   Result(report.file).copy(cell->inside)),
                      0);
        }
    }
    EXPECT_EQ(edited, static_cast<int>(Pages(PageKind::Frame).size()) + 1);  // + the frame sheet
    EXPECT_EQ(view_.messages.last().contains(QStringLiteral("警告")), false);
}

// An edit that names the number's cell is refused, and says so.
TEST_F(SampleSetBatchTest, AnEditOfTheNumberCellLeavesTheDrawingNumberAndSaysSo) {
    session().Options().mode = ProcessingMode::EditContent;
    session().Options().autoSave = true;
    session().Options().cellEdits[2] =
        processing::CellEdit{{2, 10}, QStringLiteral("2025-1-1")};
    const QString name = Pages(PageKind::Frame).front()->fileName;
    session().SetSelectedIndex(IndexOf(name));
    session().ProcessSelectedFile();
    const processing::PassReport& report = view_.reports.back();
    ASSERT_EQ(report.outcome, processing::PassOutcome::Done);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0].code, processing::ReasonCode::EditOfNumberCell);
    EXPECT_TRUE(view_.statusTexts.last().contains(report.warnings[0].TextChinese()));
    // The number's cell of the written page is the source's, pixel for pixel.
    const std::optional<analysis::TitleBlockCell> number = report.layout.titleBlock.At({2, 10});
    ASSERT_TRUE(number);
    const QRect& inside = number->inside;
    EXPECT_EQ(testsupport::DifferingPixels(Source(name).copy(inside), Result(name).copy(inside)), 0);
    EXPECT_FALSE(report.highlights.editedCells[2].has_value());
}

}  // namespace
