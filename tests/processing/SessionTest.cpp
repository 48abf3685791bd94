// The pass of a session on pages drawn in code: its guard, its deskew rule, its steps that fail,
// and what it writes or refuses to write.
#include "processing/Session.h"

#include "SessionFixtures.h"
#include "analysis/FrameDetection.h"
#include "imaging/ImageFile.h"
#include "imaging/QuarterTurn.h"
#include "imaging/Rotation.h"
#include "processing/Straightening.h"
#include "processing/DrawingFolder.h"
#include "processing/StatusTexts.h"
#include "support/TestSupport.h"
#include "testkit/FieldPages.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixtures::RecordingView;
using processing::ProcessingMode;
using processing::Session;

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Folder() const { return dir_.path(); }
    void Write(const QString& name, const QImage& image) {
        ASSERT_TRUE(imaging::SaveImageFile(image, dir_.filePath(name))) << name.toStdString();
    }
    // A session on the folder with nothing selected yet.
    Session& Open() {
        session_ = std::make_unique<Session>(Folder(), view_);
        session_->SetKeepPictures(true);
        session_->OpenFolder();
        return *session_;
    }
    void SelectByName(const QString& name) {
        const int index = static_cast<int>(session_->Drawings().indexOf(name));
        ASSERT_GE(index, 0) << name.toStdString();
        session_->SetSelectedIndex(index);
    }

    QTemporaryDir dir_;
    RecordingView view_;
    std::unique_ptr<Session> session_;
};

TEST_F(SessionTest, OnWorkersTheNewestRequestRunsNextAndAnOvertakenPassIsNotShown) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        Write(QString::fromUtf8(name), fixtures::DrawFramePage({}));
    processing::WorkerRunner runner;
    Session session(Folder(), view_, &runner);
    session.OpenFolder();
    session.Options().mode = ProcessingMode::PageNumbers;
    session.SetKeepPictures(true);
    // Selecting quickly: a, then b, c and d while a is in hand. The calls return at once.
    session.Select(0);
    EXPECT_TRUE(session.PassRunning());
    for (int i : {1, 2, 3})
        session.Select(i);
    EXPECT_TRUE(view_.reports.empty());
    session.WaitUntilIdle();
    EXPECT_FALSE(session.PassRunning());
    // a ran, then d, the newest: a was overtaken, so only d is shown; b and c never ran.
    EXPECT_EQ(view_.log.filter(QStringLiteral("pass ")),
              (QStringList{QStringLiteral("pass a.png"), QStringLiteral("pass d.png")}));
    ASSERT_EQ(view_.reports.size(), 1u);
    EXPECT_EQ(view_.reports[0].file, QStringLiteral("d.png"));
    EXPECT_FALSE(view_.reports[0].picture.isNull());
    // A page selected while a batch runs is only looked at: no pass of its own.
    session.SetSelectedIndex(0);
    session.RunBatch(2);
    EXPECT_TRUE(session.BatchRunning());
    session.Select(2);
    EXPECT_EQ(session.SelectedIndex(), 2);
    session.WaitUntilIdle();
    EXPECT_FALSE(session.BatchRunning());
    EXPECT_EQ(view_.reports.size(), 5u);
}

TEST_F(SessionTest, TopEdgeLeaningATenthOfADegreeIsStraightenedLessIsNot) {
    // One row over 572 columns between the stored corners is 0.10017 degrees; over 573, 0.09999.
    fixtures::FramePage page;
    page.size = QSize(800, 600);
    page.frame = QRect(100, 100, 569, 421);
    page.tableHeight = 100;
    page.columns = 4;
    page.topRightRaise = 1;
    Write(QStringLiteral("a 572.png"), fixtures::DrawFramePage(page));
    page.frame.setWidth(570);
    Write(QStringLiteral("b 573.png"), fixtures::DrawFramePage(page));

    Session& session = Open();
    // The band's edge, as the corners give the lean: the page's own top edge is level but for a
    // one-row step, which the robust analysis measures as level.
    session.Options().exactAnalysis = true;
    for (int i = 0; i < 2; ++i) {
        session.SetSelectedIndex(i);
        view_.straightened = 0;
        session.ProcessSelectedFile();
        EXPECT_EQ(view_.classIndicators, std::make_pair(true, false));
        const bool turned = view_.reports.back().pageSize.width() != 800;
        EXPECT_EQ(turned, i == 0) << session.SelectedName().toStdString();
        EXPECT_EQ(view_.straightened, i == 0 ? 1 : 0);
    }
}

TEST_F(SessionTest, ClassFoundBeforeTheTurnStands) {
    // A frame page turned by -1 degree whose left edge, once straightened, lies more than 400
    // pixels from the page edge: detected again, it would be table class.
    fixtures::FramePage page;
    page.frame = QRect(366, 100, 2535, 1801);
    imaging::Canvas drawn, skewed;
    drawn.SetPicture(fixtures::DrawFramePage(page));
    imaging::RotateCanvas(drawn, -1, skewed);
    analysis::BinaryMatrix matrix;
    analysis::CornerPoints corners;
    ASSERT_EQ(analysis::FindFrameCorners(skewed, 5, matrix, corners),
              analysis::DrawingClass::FrameClass);
    const double angle = analysis::LeanOf(corners);
    ASSERT_TRUE(processing::NeedsStraightening(angle));
    imaging::Canvas level;
    imaging::RotateCanvas(skewed, angle, level);
    corners.Clear();
    ASSERT_EQ(analysis::FindFrameCorners(level, 5, matrix, corners),
              analysis::DrawingClass::TableClass);
    Write(QStringLiteral("skewed.png"), skewed.Image());

    Session& session = Open();
    session.SetSelectedIndex(0);
    session.ProcessSelectedFile();
    EXPECT_EQ(view_.reports.back().pageSize.width(), level.Width());
    EXPECT_EQ(view_.classIndicators, std::make_pair(true, false));
    // The frame branch went on: the frame outline and the drawing's region list.
    EXPECT_EQ(view_.drawingRegionListEnabled, true);
    EXPECT_TRUE(view_.highlights.outline.has_value());
}

TEST_F(SessionTest, WithoutDetectionAPassOnlyShowsThePageAndSaysSo) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    session.Options().autoDetectClass = false;
    session.Options().autoSave = true;
    session.SetSelectedIndex(0);
    for (const ProcessingMode mode :
         {ProcessingMode::SwapFrame, ProcessingMode::EditContent, ProcessingMode::PageNumbers}) {
        session.Options().mode = mode;
        session.ProcessSelectedFile();
    }
    EXPECT_EQ(view_.passes, 3);
    ASSERT_EQ(view_.reports.size(), 3u);
    for (const processing::PassReport& report : view_.reports) {
        EXPECT_EQ(report.outcome, processing::PassOutcome::Skipped);
        EXPECT_EQ(report.reason.code, processing::ReasonCode::DetectionOff);
    }
    EXPECT_EQ(view_.statusTexts.size(), 3);
    EXPECT_TRUE(view_.hintTexts.isEmpty());
    EXPECT_EQ(view_.classIndicators, std::make_pair(false, false));
    EXPECT_FALSE(view_.drawingRegionListEnabled.has_value());
    EXPECT_EQ(view_.reports.back().pageSize.width(), 3000);
    EXPECT_TRUE(fixtures::FilesIn(processing::OutputFolderOf(Folder())).isEmpty());
}

TEST_F(SessionTest, UnreadablePageIsSkippedWithWhyInEveryMode) {
    QFile broken(dir_.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n truncated");
    broken.close();
    Session& session = Open();
    session.Options().autoSave = true;
    session.SetSelectedIndex(0);
    const processing::PassReason unreadable =
        processing::Because(processing::ReasonCode::PageUnreadable, imaging::FileError::Damaged);
    for (const ProcessingMode mode :
         {ProcessingMode::SwapFrame, ProcessingMode::EditContent, ProcessingMode::PageNumbers}) {
        session.Options().mode = mode;
        session.ProcessSelectedFile();
        EXPECT_EQ(view_.statusTexts.last(),
                  processing::SkipReportText(0, QStringLiteral("broken.png")) +
                      QStringLiteral("  ") + unreadable.TextChinese());
    }
    EXPECT_EQ(view_.statusTexts.size(), 3);
    ASSERT_EQ(view_.hintTexts.size(), 1);  // the swap mode shows its time
    EXPECT_TRUE(view_.hintTexts[0].startsWith(QStringLiteral("  分析用时 ")));
    EXPECT_TRUE(fixtures::FilesIn(processing::OutputFolderOf(Folder())).isEmpty());
}

TEST_F(SessionTest, RegionEntryEditsAreBoundedByTheTitleBlockAndRunThePassAgain) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    auto& entries = session.Options().drawingFrameRegions;
    // No grid measured yet: nothing to bound by.
    EXPECT_FALSE(
        session.EditRegionEntry(processing::RegionList::DrawingFrame, 0, QStringLiteral("1,9")));
    session.SetSelectedIndex(0);
    session.ProcessSelectedFile();
    ASSERT_EQ(session.TitleBlock().Rows(), 2);
    ASSERT_EQ(session.TitleBlock().Columns(), 12);

    struct Case {
        const char* answer;
        std::optional<processing::CellRef> entry;  // none: unchanged
        int beeps;
    };
    // clang-format off
    const Case cases[] = {
        {"2,5",   processing::CellRef{2, 5}, 0},
        {"0,7",   processing::CellRef{1, 7}, 0},
        {"99,2",  processing::CellRef{2, 2}, 1},
        {"99,99", processing::CellRef{2, 12}, 2},
        {"2.5,3", processing::CellRef{2, 3}, 0},
        {"2",     std::nullopt, 0},
        {"2，5",  std::nullopt, 0},
        {"",      std::nullopt, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const processing::CellRef before = entries.title;
        const int passes = view_.passes, beeps = view_.beeps;
        const bool changed = session.EditRegionEntry(processing::RegionList::DrawingFrame, 0,
                                                     QString::fromUtf8(c.answer));
        EXPECT_EQ(changed, c.entry.has_value());
        EXPECT_EQ(entries.title, c.entry.value_or(before));
        EXPECT_EQ(view_.beeps - beeps, c.beeps);
        EXPECT_EQ(view_.passes - passes, changed ? 1 : 0);
    }
    EXPECT_EQ(entries.number, (processing::CellRef{2, 10}));
}

TEST_F(SessionTest, FramePageThatIsNotComposedIsSkippedWithWhy) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    session.Options().autoSave = true;
    session.SetSelectedIndex(0);
    struct Case {
        processing::CellRef title;
        int highlights;  // the frame outline, and the three regions when both cells were found
        processing::PassReason reason;
    };
    const Case cases[] = {
        {{1, 9}, 4, processing::Because(processing::ReasonCode::StandardFrameMissing)},
        {{3, 1}, 1,
         processing::BecauseOfCell(processing::ReasonCode::CellNotFound, QStringLiteral("3,1"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.Text().toStdString());
        session.Options().drawingFrameRegions.title = c.title;
        session.ProcessSelectedFile();
        EXPECT_EQ(fixtures::ShownHighlights(view_.highlights), c.highlights);
        EXPECT_TRUE(view_.highlights.outline.has_value());
        EXPECT_EQ(view_.drawingRegionListEnabled, true);
        EXPECT_EQ(view_.reports.back().outcome, processing::PassOutcome::Skipped);
        EXPECT_EQ(view_.reports.back().reason.Text(), c.reason.Text());
        EXPECT_EQ(view_.statusTexts.last(), processing::SkipReportText(0, QStringLiteral("a.png")) +
                                                QStringLiteral("  ") + c.reason.TextChinese());
    }
    EXPECT_TRUE(fixtures::FilesIn(processing::OutputFolderOf(Folder())).isEmpty());
}

// A sheet scanned sideways or upside down is set upright before anything else, the status line
// and the report say by how much, and the result is written upright; a table turned sideways,
// whose way up nothing tells, is skipped with that reason and nothing is written.
TEST_F(SessionTest, ATurnedSheetIsSetUprightAndOneThatCannotBeToldIsSkipped) {
    const testkit::FieldPageOptions small{100};
    const testkit::FieldPage frame = testkit::DrawFieldPage(testkit::FieldKind::Clean, 3, small);
    const testkit::FieldPage table =
        testkit::DrawFieldPage(testkit::FieldKind::TablePage, 1, small);
    struct Case {
        const char* name;
        const testkit::FieldPage* page;
        int turnedBy;     // clockwise quarter turns the sheet was turned by
        int uprightTurn;  // degrees the pass turns it by, clockwise; -1: it cannot tell
    };
    const Case cases[] = {{"upright.png", &frame, 0, 0},
                          {"quarter.png", &frame, 1, 270},
                          {"half.png", &frame, 2, 180},
                          {"three quarters.png", &frame, 3, 90},
                          {"table sideways.png", &table, 1, -1}};
    for (const Case& c : cases)
        Write(QString::fromUtf8(c.name), imaging::TurnedByQuarters(c.page->image, c.turnedBy));
    Session& session = Open();
    session.Options().mode = ProcessingMode::PageNumbers;
    session.Options().autoSave = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        SelectByName(name);
        session.ProcessSelectedFile();
        ASSERT_FALSE(view_.reports.empty());
        const processing::PassReport& report = view_.reports.back();
        ASSERT_EQ(report.file, name);
        const QString result = processing::ResultPath(Folder(), name);
        if (c.uprightTurn < 0) {
            EXPECT_EQ(report.outcome, processing::PassOutcome::Skipped);
            EXPECT_EQ(report.reason.code, processing::ReasonCode::OrientationUnknown);
            EXPECT_TRUE(view_.statusTexts.last().endsWith(report.reason.TextChinese()));
            EXPECT_FALSE(QFile::exists(result));
            continue;
        }
        EXPECT_EQ(report.outcome, processing::PassOutcome::Done);
        EXPECT_EQ(report.uprightTurnDegrees, c.uprightTurn);
        EXPECT_EQ(report.layout.drawingClass, analysis::DrawingClass::FrameClass);
        EXPECT_EQ(
            view_.statusTexts.last().contains(QStringLiteral("  已转正 %1°").arg(c.uprightTurn)),
            c.uprightTurn != 0);
        // Written upright: the size the sheet was drawn at.
        QImage written;
        ASSERT_TRUE(imaging::ReadImageFile(result, written));
        EXPECT_EQ(written.height(), frame.image.height());
    }
}

TEST_F(SessionTest, PageNumberAreaIsClearedAtEachOfTheFourPositions) {
    QImage black(1000, 600, QImage::Format_RGB32);
    black.fill(0xFF000000u);
    Write(QStringLiteral("a.png"), black);
    Session& session = Open();
    processing::ProcessingOptions& options = session.Options();
    options.mode = ProcessingMode::PageNumbers;
    options.clearPageNumberArea = true;
    options.addPageNumber = false;
    options.autoSave = true;
    session.SetSelectedIndex(0);
    struct Case {
        bool centered, top;
        QRect cleared;  // the 350 x 90 area's white box
    };
    const Case cases[] = {
        {false, true, QRect(QPoint(650, 2), QPoint(998, 90))},
        {false, false, QRect(QPoint(650, 510), QPoint(998, 598))},
        {true, true, QRect(QPoint(325, 2), QPoint(674, 90))},
        {true, false, QRect(QPoint(325, 510), QPoint(674, 598))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared.x() * 1000 + c.cleared.y());
        options.pageNumberCentered = c.centered;
        options.pageNumberAtTop = c.top;
        session.ProcessSelectedFile();
        const QImage page = view_.reports.back().picture;
        const QImage saved(processing::ResultPath(Folder(), QStringLiteral("a.png")));
        EXPECT_EQ(testsupport::DifferingPixels(saved, page), 0);
        int white = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                white += page.pixel(x, y) == 0xFFFFFFFFu;
        EXPECT_EQ(white, c.cleared.width() * c.cleared.height());
        EXPECT_EQ(page.pixel(c.cleared.topLeft()), 0xFFFFFFFFu);
        EXPECT_EQ(page.pixel(c.cleared.bottomRight()), 0xFFFFFFFFu);
    }
    EXPECT_EQ(session.DoneCount(), 4);
    // Page 0 is not a finished page.
    options.currentPageText = QStringLiteral("第0");
    session.ProcessSelectedFile();
    EXPECT_EQ(session.DoneCount(), 4);
}

TEST_F(SessionTest, ReselectingStampsAFreshlyLoadedPage) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("b.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    session.Options().mode = ProcessingMode::PageNumbers;
    session.SetSelectedIndex(0);
    session.ProcessSelectedFile();
    const QImage first = view_.reports.back().picture;
    EXPECT_GT(testsupport::DifferingPixels(first, QImage(dir_.filePath(QStringLiteral("a.png")))),
              0);
    session.Select(1);
    session.Select(0);
    EXPECT_EQ(testsupport::DifferingPixels(view_.reports.back().picture, first), 0);
}

TEST_F(SessionTest, APassKeepsItsFileWhenTheListIsRebuiltMeanwhile) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("b.png"), fixtures::DrawFramePage({}));
    processing::WorkerRunner runner;
    Session session(Folder(), view_, &runner);
    session.OpenFolder();
    session.Options().mode = ProcessingMode::PageNumbers;
    session.Options().autoSave = true;
    session.SetSelectedIndex(1);
    session.ProcessSelectedFile();
    // While b is in hand, the list is read again and 0.png selected: its pass waits for b's.
    Write(QStringLiteral("0.png"), fixtures::DrawFramePage({}));
    session.NewFileList();
    session.WaitUntilIdle();
    EXPECT_EQ(session.SelectedName(), QStringLiteral("0.png"));
    // b was finished and written, but a newer pass overtook it: only 0.png is shown.
    EXPECT_EQ(view_.statusTexts,
              QStringList{processing::DoneReportText(2, QStringLiteral("0.png"))});
    EXPECT_EQ(fixtures::FilesIn(processing::OutputFolderOf(Folder())),
              (QStringList{"0.png", "b.png"}));
}

TEST_F(SessionTest, AResultThatCannotBeWrittenIsSkippedAndNotCounted) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("b.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    // A folder where a.png's result should go, and OK itself replaced by a link back to the
    // working folder, which would put results over sources.
    ASSERT_TRUE(QDir().mkpath(processing::ResultPath(Folder(), QStringLiteral("a.png"))));
    const auto sources = fixtures::FolderFingerprint(Folder());
    session.Options().mode = ProcessingMode::PageNumbers;
    session.Options().autoSave = true;
    session.SetSelectedIndex(0);
    session.ProcessSelectedFile();
    EXPECT_TRUE(
        view_.statusTexts.last().startsWith(processing::SkipReportText(0, QStringLiteral("a.png")) +
                                            QStringLiteral("  结果无法写入：")));
    session.Select(1);
    EXPECT_EQ(view_.statusTexts.last(), processing::DoneReportText(1, QStringLiteral("b.png")));

    ASSERT_TRUE(QDir(processing::OutputFolderOf(Folder())).removeRecursively());
    ASSERT_TRUE(QFile::link(Folder(), processing::OutputFolderOf(Folder())));
    session.ProcessSelectedFile();
    EXPECT_EQ(view_.statusTexts.last(),
              processing::SkipReportText(1, QStringLiteral("b.png")) + QStringLiteral("  ") +
                  processing::Because(processing::ReasonCode::OutputLeadsToSources).TextChinese());
    EXPECT_EQ(session.DoneCount(), 1);
    EXPECT_EQ(fixtures::FolderFingerprint(Folder()), sources);
}

}  // namespace

namespace {

// A quick user designates the standard frame while the pass of selecting it is still in hand,
// then selects a drawing at once: the frame is measured all the same (a pass of its own, not
// shown), before the drawing's pass, which composes on it.
TEST_F(SessionTest, ADesignationIsMeasuredEvenWhenTheUserMovesOnAtOnce) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("竣工图框.png"), fixtures::DrawFramePage({}));
    processing::WorkerRunner runner;
    Session session(Folder(), view_, &runner);
    session.OpenFolder();
    session.Options().applyStandardFrame = true;
    session.Select(1);
    ASSERT_TRUE(session.PassRunning());
    session.DesignateStandardFrame();
    session.Select(0);
    session.WaitUntilIdle();
    EXPECT_TRUE(session.Standard().measured);
    ASSERT_FALSE(view_.reports.empty());
    EXPECT_EQ(view_.reports.back().file, QStringLiteral("a.png"));
    EXPECT_EQ(view_.reports.back().outcome, processing::PassOutcome::Done);
    EXPECT_EQ(view_.reports.back().shown, processing::ShownCanvas::Composition);
}

}  // namespace

namespace {

// A folder of two drawings with the standard frame between them in the list.
class TemplateTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
        Write(kFrame, fixtures::DrawFramePage({}));
        Write(QStringLiteral("c.png"), fixtures::DrawFramePage({}));
    }
    const QString kFrame = QStringLiteral("b竣工图框.png");
};

// The designated standard frame is a template in every mode: no mode but the frame swap looks at
// it, none numbers, edits, writes or counts it, and the page after it takes the next number.
TEST_F(TemplateTest, TheStandardFrameIsNeverNumberedEditedWrittenOrCounted) {
    for (const ProcessingMode mode : {ProcessingMode::PageNumbers, ProcessingMode::EditContent}) {
        SCOPED_TRACE(static_cast<int>(mode));
        QDir(processing::OutputFolderOf(Folder())).removeRecursively();
        view_ = RecordingView();
        Session& session = Open();
        session.Options().mode = mode;
        session.Options().autoSave = true;
        SelectByName(kFrame);
        session.DesignateStandardFrame();
        ASSERT_FALSE(view_.reports.empty());
        EXPECT_EQ(view_.reports.back().outcome, processing::PassOutcome::Skipped);
        EXPECT_EQ(view_.reports.back().reason.code, processing::ReasonCode::StandardFrameIsTemplate);
        EXPECT_FALSE(QFileInfo::exists(processing::ResultPath(Folder(), kFrame)));

        SelectByName(QStringLiteral("a.png"));
        view_.reports.clear();
        session.RunBatch();
        ASSERT_EQ(view_.questions.size(), 1);
        EXPECT_TRUE(view_.questions[0].contains(QStringLiteral("共 2 个文件"))) << view_.questions[0].toStdString();
        EXPECT_EQ(fixtures::FilesIn(processing::OutputFolderOf(Folder())),
                  (QStringList{QStringLiteral("a.png"), QStringLiteral("c.png")}));
        ASSERT_EQ(view_.reports.size(), 2u);
        EXPECT_EQ(view_.reports[0].file, QStringLiteral("a.png"));
        EXPECT_EQ(view_.reports[1].file, QStringLiteral("c.png"));
        if (mode == ProcessingMode::PageNumbers) {
            EXPECT_EQ(view_.reports[0].pageNumber, 1);
            EXPECT_EQ(view_.reports[1].pageNumber, 2);
        }
        EXPECT_EQ(session.DoneCount(), 2);
        ASSERT_FALSE(view_.messages.isEmpty());
        EXPECT_TRUE(view_.messages.last().startsWith(QStringLiteral("已经成功完成 2 个图片操作")));
        EXPECT_FALSE(view_.messages.last().contains(kFrame));
    }
}

// Designating a frame switches composing on it on, once, and says so; the user may switch it off
// again, and a driver may designate without it.
TEST_F(TemplateTest, DesignatingAFrameSwitchesComposingOnAndSaysSo) {
    Session& session = Open();
    ASSERT_FALSE(session.Options().applyStandardFrame);
    SelectByName(kFrame);
    session.DesignateStandardFrame();
    EXPECT_TRUE(session.Options().applyStandardFrame);
    ASSERT_FALSE(view_.statusTexts.isEmpty());
    EXPECT_TRUE(view_.statusTexts.last().contains(QStringLiteral("勾选了“自动套用图框”")))
        << view_.statusTexts.last().toStdString();
    EXPECT_TRUE(session.Standard().measured);

    session.Options().applyStandardFrame = false;
    SelectByName(QStringLiteral("a.png"));
    session.ProcessSelectedFile();
    EXPECT_EQ(view_.reports.back().reason.code, processing::ReasonCode::ApplyStandardFrameOff);
    EXPECT_FALSE(view_.statusTexts.last().contains(QStringLiteral("勾选了")));  // said once

    SelectByName(kFrame);
    session.DesignateStandardFrame(false);
    EXPECT_FALSE(session.Options().applyStandardFrame);
}

// Another folder opened with saving ticked: nothing is written into it, saving is off, and the
// status line says why.
TEST_F(TemplateTest, OpeningAnotherFolderSwitchesSavingOff) {
    Session session(Folder(), view_);
    session.StartUp();
    session.Options().autoSave = true;
    QTemporaryDir other;
    ASSERT_TRUE(imaging::SaveImageFile(fixtures::DrawFramePage({}),
                                       QDir(other.path()).filePath(QStringLiteral("x.png"))));
    session.Options().mode = ProcessingMode::PageNumbers;
    ASSERT_TRUE(session.ChangeFolder(other.path()));
    EXPECT_FALSE(session.Options().autoSave);
    EXPECT_FALSE(QFileInfo::exists(processing::OutputFolderOf(other.path())));
    ASSERT_FALSE(view_.statusTexts.isEmpty());
    EXPECT_TRUE(view_.statusTexts.last().contains(QStringLiteral("“自动保存”已取消")))
        << view_.statusTexts.last().toStdString();
}

// A batch stopped after its first page is continued: the pages finished before the stop are
// kept (not run again), the start message says how many, and the rest are done.
TEST_F(TemplateTest, AStoppedBatchIsContinuedKeepingThePagesDone) {
    Write(QStringLiteral("d.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("e.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    session.Options().mode = ProcessingMode::PageNumbers;
    session.Options().autoSave = true;
    SelectByName(QStringLiteral("a.png"));
    view_.onPassFinished = [&](const processing::PassReport&) { session.StopBatch(); };
    session.RunBatch(1, processing::BatchScope{1, 1, true});
    view_.onPassFinished = {};
    const QStringList written = fixtures::FilesIn(processing::OutputFolderOf(Folder()));
    ASSERT_GE(written.size(), 1);
    ASSERT_LT(written.size(), 5);  // the stop came before the end
    EXPECT_TRUE(view_.continuable);
    EXPECT_EQ(session.StoppedBatchStart(), QStringLiteral("a.png"));

    // The user looked at another page meanwhile: 继续 still starts where the batch began.
    SelectByName(QStringLiteral("d.png"));
    view_.questions.clear();
    view_.reports.clear();
    ASSERT_TRUE(session.ContinueBatch());
    ASSERT_EQ(view_.questions.size(), 1);
    EXPECT_TRUE(view_.questions[0].contains(
        QStringLiteral("从“a.png”开始，共 5 个文件。")))
        << view_.questions[0].toStdString();
    EXPECT_TRUE(view_.questions[0].contains(QStringLiteral("其中 %1 个文件已完成").arg(written.size())))
        << view_.questions[0].toStdString();
    int kept = 0;
    for (const processing::PassReport& report : view_.reports)
        kept += report.recovered;
    EXPECT_EQ(kept, written.size());
    EXPECT_EQ(fixtures::FilesIn(processing::OutputFolderOf(Folder())).size(), 5);
    EXPECT_FALSE(view_.continuable);
    EXPECT_FALSE(session.ContinueBatch());  // nothing left to continue
}

// The batch marks its place and leaves the selection where it put it at the start.
TEST_F(TemplateTest, TheBatchDoesNotMoveTheSelection) {
    Session& session = Open();
    session.Options().mode = ProcessingMode::PageNumbers;
    SelectByName(QStringLiteral("a.png"));
    view_.log.clear();
    session.RunBatch();
    EXPECT_EQ(session.SelectedIndex(), 0);
    EXPECT_EQ(view_.log.filter(QStringLiteral("select ")).size(), 0) << view_.log.join(u'|').toStdString();
    EXPECT_EQ(view_.log.filter(QStringLiteral("reveal ")),
              (QStringList{QStringLiteral("reveal 0"), QStringLiteral("reveal 1"),
                           QStringLiteral("reveal 2")}));
}

}  // namespace

namespace {

// A standard frame with an as-built stamp box inside its drawing area, and a drawing whose ink
// spans its whole drawing area, so that the pasted drawing covers the stamp's place.
TEST_F(SessionTest, TheStandardFramesStampStaysVisibleOverTheDrawing) {
    QImage frame = fixtures::DrawFramePage({});
    const QRect stamp(2300, 1450, 300, 150);
    fixtures::FillBox(frame, stamp.left(), stamp.top(), stamp.right(), stamp.top() + 4);
    fixtures::FillBox(frame, stamp.left(), stamp.bottom() - 4, stamp.right(), stamp.bottom());
    fixtures::FillBox(frame, stamp.left(), stamp.top(), stamp.left() + 4, stamp.bottom());
    fixtures::FillBox(frame, stamp.right() - 4, stamp.top(), stamp.right(), stamp.bottom());
    Write(QStringLiteral("竣工图框.png"), frame);
    QImage page = fixtures::DrawFramePage({});
    fixtures::FillBox(page, 140, 140, 146, 146);
    fixtures::FillBox(page, 2850, 1680, 2856, 1686);
    // A line of the drawing that crosses the stamp's place.
    fixtures::FillBox(page, 1200, 1520, 2880, 1524);
    Write(QStringLiteral("a.png"), page);
    Session& session = Open();
    session.Options().autoSave = true;
    SelectByName(QStringLiteral("竣工图框.png"));
    session.DesignateStandardFrame();
    ASSERT_TRUE(session.Standard().measured);
    SelectByName(QStringLiteral("a.png"));
    session.ProcessSelectedFile();
    ASSERT_EQ(view_.reports.back().outcome, processing::PassOutcome::Done);
    QImage result;
    ASSERT_TRUE(imaging::ReadImageFile(processing::ResultPath(Folder(), QStringLiteral("a.png")), result));
    const QRect area = *session.Standard().regions.drawingArea;
    ASSERT_TRUE(area.contains(stamp));
    const auto dark = [&](int x, int y) { return qGray(result.pixel(x, y)) < 128; };
    // The stamp's four sides, and the drawing's line through it, both shown.
    EXPECT_TRUE(dark(stamp.left() + 2, stamp.center().y()));
    EXPECT_TRUE(dark(stamp.right() - 2, stamp.center().y()));
    EXPECT_TRUE(dark(stamp.center().x(), stamp.top() + 2));
    EXPECT_TRUE(dark(stamp.center().x(), stamp.bottom() - 2));
    int lineRows = 0;
    for (int y = stamp.top() + 10; y < stamp.bottom() - 10; ++y)
        lineRows += dark(stamp.center().x(), y);
    EXPECT_GT(lineRows, 0);
    EXPECT_LT(lineRows, 20);  // the line, not a filled box
}

}  // namespace
