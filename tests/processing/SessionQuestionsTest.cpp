// What a session asks and says before it does something a clerk cannot take back: replacing a
// result in OK, starting a batch; and what it says of the folder it opens (no drawings, no OK
// until a result is written) and of a batch's warnings.
#include "processing/Session.h"

#include "SessionFixtures.h"
#include "imaging/ImageFile.h"
#include "processing/DrawingFolder.h"
#include "processing/OptionTable.h"
#include "processing/StatusTexts.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using fixtures::RecordingView;
using processing::ProcessingMode;
using processing::ReasonCode;
using processing::Session;

class SessionQuestionsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Folder() const { return dir_.path(); }
    QString Result(const QString& name) const { return processing::ResultPath(Folder(), name); }
    void Write(const QString& name, const QImage& image) {
        ASSERT_TRUE(imaging::SaveImageFile(image, dir_.filePath(name))) << name.toStdString();
    }
    Session& Open() {
        session_ = std::make_unique<Session>(Folder(), view_);
        session_->SetKeepPictures(true);
        session_->OpenFolder();
        return *session_;
    }
    QByteArray Bytes(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The log's lines of questions and passes, in order.
    QStringList QuestionsAndPasses() const {
        QStringList lines;
        for (const QString& line : view_.log)
            if (line.startsWith(QStringLiteral("question ")) || line.startsWith(QStringLiteral("pass ")))
                lines << line.section(u'\r', 0, 0);
        return lines;
    }

    QTemporaryDir dir_;
    RecordingView view_;
    std::unique_ptr<Session> session_;
};

TEST_F(SessionQuestionsTest, AResultOfAnotherModeOrABatchIsReplacedOnlyOnOk) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("b.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    processing::ProcessingOptions& options = session.Options();
    options.autoSave = true;
    options.mode = ProcessingMode::PageNumbers;
    session.SetSelectedIndex(0);
    const QString a = QStringLiteral("a.png");
    const QString question = QStringLiteral("question OK 中已有此页的结果，替换吗？");

    // Tuning in one mode: the pass replaces its own result without a word.
    session.ProcessSelectedFile();
    options.pageNumberFontSize = QStringLiteral("40");
    session.ProcessSelectedFile();
    EXPECT_TRUE(view_.questions.isEmpty());
    const QByteArray numbered = Bytes(Result(a));
    ASSERT_FALSE(numbered.isEmpty());

    // Another mode asks before its pass starts; 取消 keeps the result and says so, and the
    // answer holds while the page stays selected.
    view_.log.clear();
    options.mode = ProcessingMode::EditContent;
    view_.answers = {false};
    session.ProcessSelectedFile();
    options.editFontSize = QStringLiteral("24");
    session.ProcessSelectedFile();
    EXPECT_EQ(QuestionsAndPasses(), (QStringList{question, "pass a.png", "pass a.png"}));
    EXPECT_TRUE(view_.questions.last().contains(QStringLiteral("在“改页号”中得到的结果")));
    EXPECT_EQ(Bytes(Result(a)), numbered);
    EXPECT_EQ(view_.reports.back().reason.code, ReasonCode::ResultKept);
    EXPECT_TRUE(view_.statusTexts.last().contains(QStringLiteral("OK 中已有此页的结果，未替换")));

    // Selected again, it asks again; 确定 replaces, and later passes in that mode do not ask.
    session.Select(1);
    view_.log.clear();
    session.Select(0);
    session.ProcessSelectedFile();
    EXPECT_EQ(QuestionsAndPasses(), (QStringList{question, "pass a.png", "pass a.png"}));
    EXPECT_NE(Bytes(Result(a)), numbered);
    EXPECT_EQ(view_.reports.back().outcome, processing::PassOutcome::Done);

    // With saving off nothing is replaced, so nothing is asked.
    options.mode = ProcessingMode::PageNumbers;
    options.autoSave = false;
    view_.log.clear();
    session.ProcessSelectedFile();
    EXPECT_EQ(QuestionsAndPasses(), QStringList{"pass a.png"});

    // A batch in the same mode says how many results it replaces; afterwards a single pass in
    // that mode asks too: a batch's results are finished pages.
    options.autoSave = true;
    session.SetSelectedIndex(0);
    session.RunBatch(2);
    ASSERT_FALSE(view_.questions.isEmpty());
    EXPECT_TRUE(view_.questions.last().contains(QStringLiteral("OK 中已有其中 2 个文件的结果，将被替换。")));
    view_.log.clear();
    view_.answers = {false};
    session.SetSelectedIndex(0);
    session.ProcessSelectedFile();
    EXPECT_EQ(QuestionsAndPasses(), (QStringList{question, "pass a.png"}));
    EXPECT_TRUE(view_.questions.last().contains(QStringLiteral("由“改页号”自动执行得到的结果")));
}

TEST_F(SessionQuestionsTest, AResultOfUnknownOriginIsAskedAbout) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    ASSERT_TRUE(QDir().mkpath(processing::OutputFolderOf(Folder())));
    ASSERT_TRUE(QFile::copy(dir_.filePath(QStringLiteral("a.png")), Result(QStringLiteral("a.png"))));
    const QByteArray byHand = Bytes(Result(QStringLiteral("a.png")));
    Session& session = Open();
    session.Options().autoSave = true;
    session.Options().mode = ProcessingMode::PageNumbers;
    view_.answers = {false};
    session.SetSelectedIndex(0);
    session.ProcessSelectedFile();
    ASSERT_EQ(view_.questions.size(), 1);
    EXPECT_TRUE(view_.questions[0].contains(QStringLiteral("不知是如何得到的结果")));
    EXPECT_EQ(Bytes(Result(QStringLiteral("a.png"))), byHand);
}

TEST_F(SessionQuestionsTest, TheBatchStartsWhereTheMessageSaysOrNotAtAll) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("b.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("竣工图框.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    session.Options().mode = ProcessingMode::PageNumbers;
    session.SetSelectedIndex(2);  // the standard frame, as the usage text has it selected

    // 取消: nothing runs, nothing moves.
    view_.answers = {false};
    session.RunBatch(1);
    EXPECT_EQ(view_.passes, 0);
    EXPECT_FALSE(view_.log.contains(QStringLiteral("batch 3")));
    EXPECT_EQ(session.SelectedIndex(), 2);
    EXPECT_EQ(view_.statusTexts.last(), QStringLiteral("  已取消自动执行"));

    // 确定: from the first drawing, over the whole list, as the message said.
    session.RunBatch(1);
    processing::BatchPlan plan;
    plan.standardFrameSelected = QStringLiteral("竣工图框.png");
    plan.firstFile = QStringLiteral("a.png");
    plan.count = 3;
    EXPECT_EQ(view_.questions.last(), processing::BatchStartMessage(plan));
    EXPECT_TRUE(view_.questions.last().contains(QStringLiteral("未选“自动保存”，结果不会保存。")));
    QStringList passed;
    for (const processing::PassReport& report : view_.reports)
        passed << report.file;
    EXPECT_EQ(passed, (QStringList{"a.png", "b.png", "竣工图框.png"}));

    // A list of nothing but the standard frame has nothing to run.
    QFile::remove(dir_.filePath(QStringLiteral("a.png")));
    QFile::remove(dir_.filePath(QStringLiteral("b.png")));
    session.NewFileList();
    const int questions = static_cast<int>(view_.questions.size());
    const int beeps = view_.beeps;
    session.RunBatch(1);
    EXPECT_EQ(view_.questions.size(), questions);
    EXPECT_EQ(view_.beeps, beeps + 1);
    EXPECT_TRUE(view_.beepReasons.last().contains(QStringLiteral("除标准图框外没有图纸图片")));
}

TEST_F(SessionQuestionsTest, AnEmptyFolderClearsThePageAndTheBatchSaysWhyItDoesNotStart) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    session.SetSelectedIndex(0);
    session.ProcessSelectedFile();
    ASSERT_GT(fixtures::ShownHighlights(view_.highlights), 0);

    QTemporaryDir empty;
    ASSERT_TRUE(session.ChangeFolder(empty.path()));
    EXPECT_EQ(session.SelectedIndex(), -1);
    EXPECT_TRUE(view_.log.last().startsWith(QStringLiteral("no page ")));
    EXPECT_EQ(view_.statusTexts.last(), QStringLiteral("  ") + processing::NoDrawingsText());
    EXPECT_EQ(fixtures::ShownHighlights(view_.highlights), 0);
    EXPECT_EQ(view_.classIndicators, std::make_pair(false, false));

    const int passes = view_.passes;
    session.RunBatch(1);
    EXPECT_EQ(view_.passes, passes);
    EXPECT_TRUE(view_.questions.isEmpty());
    EXPECT_TRUE(view_.beepReasons.last().startsWith(processing::NoDrawingsText()));
    EXPECT_FALSE(view_.log.contains(QStringLiteral("batch 0")));
    // Nothing was written, so no OK was made.
    EXPECT_FALSE(QFileInfo::exists(processing::OutputFolderOf(empty.path())));
}

TEST_F(SessionQuestionsTest, OkIsMadeByTheFirstResultWritten) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    session.StartUp();  // the window's start-up: the first page is processed, not saved
    session.Options().mode = ProcessingMode::PageNumbers;
    session.ProcessSelectedFile();
    EXPECT_FALSE(QFileInfo::exists(processing::OutputFolderOf(Folder())));
    session.Options().autoSave = true;
    session.ProcessSelectedFile();
    EXPECT_TRUE(QFileInfo(Result(QStringLiteral("a.png"))).isFile());
}

TEST_F(SessionQuestionsTest, ThePreviewOfAPageNumberIsThePageThatWouldBeSaved) {
    // A width that saving keeps (a multiple of 4), so that the two are the same pixels.
    fixtures::FramePage page;
    page.size = QSize(1200, 800);
    page.frame = QRect(40, 40, 1121, 721);
    page.tableHeight = 120;
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage(page));
    Session& session = Open();
    processing::ProcessingOptions& options = session.Options();
    options.mode = ProcessingMode::PageNumbers;
    session.SetSelectedIndex(0);
    for (const bool centred : {false, true}) {
        for (const bool top : {false, true}) {
            SCOPED_TRACE(centred * 2 + top);
            options.pageNumberCentered = centred;
            options.pageNumberAtTop = top;
            options.autoSave = false;
            session.ProcessSelectedFile();
            const QImage shown = view_.reports.back().picture;
            EXPECT_EQ(view_.reports.back().reason.code, ReasonCode::SavingOff);
            options.autoSave = true;
            session.ProcessSelectedFile();
            const QImage saved(Result(QStringLiteral("a.png")));
            ASSERT_FALSE(saved.isNull());
            EXPECT_EQ(testsupport::DifferingPixels(shown, saved), 0);
            EXPECT_GT(testsupport::DifferingPixels(shown, QImage(dir_.filePath("a.png"))), 0);
        }
    }
}

TEST_F(SessionQuestionsTest, TheClosingMessageListsTheWarningsOfEachPage) {
    Write(QStringLiteral("a.png"), fixtures::DrawFramePage({}));
    Write(QStringLiteral("b.png"), fixtures::DrawFramePage({}));
    Session& session = Open();
    processing::ProcessingOptions& options = session.Options();
    options.mode = ProcessingMode::EditContent;
    options.autoSave = true;
    // The third edit names the drawing number's cell (2,10): refused, with a warning; on b the
    // only edit is that one, so b is skipped for it and says it once.
    options.cellEdits[2] = processing::ReadCellEdit(QStringLiteral("2,10,2025-1-1"));
    session.SetSelectedIndex(0);
    session.RunBatch(1);
    const QString refused =
        processing::BecauseOfCell(ReasonCode::EditOfNumberCell, QStringLiteral("2,10")).TextChinese();
    ASSERT_FALSE(view_.messages.isEmpty());
    const QString closing = view_.messages.last();
    EXPECT_TRUE(closing.contains(QStringLiteral("警告 2 个文件：")));
    EXPECT_TRUE(closing.contains(QStringLiteral("a.png：") + refused));
    EXPECT_TRUE(view_.statusTexts.last().contains(QStringLiteral("警告 2 个")));

    options.cellEdits = {processing::ReadCellEdit(QStringLiteral("2,10,X")), std::nullopt,
                         std::nullopt};
    view_.messages.clear();
    session.SetSelectedIndex(1);
    session.RunBatch(1);
    ASSERT_FALSE(view_.messages.isEmpty());
    EXPECT_TRUE(view_.messages.last().contains(QStringLiteral("b.png：") + refused));
    EXPECT_EQ(view_.messages.last().count(refused), 1);
    EXPECT_FALSE(view_.messages.last().contains(QStringLiteral("警告")));
}

}  // namespace
