// Which results a resumed pass takes as done: only one that a finished pass with the same inputs
// recorded, still the file that pass wrote, and newer than the page and the standard frame. A
// result put there by hand, cut short, written again, or made with other options is not, and the
// resumed pass runs the page again. And how a result in OK was made, while its record still
// speaks for it, with the rule of when a pass in the window asks before replacing it.
#include "processing/DrawingFolder.h"
#include "processing/FinishedResult.h"
#include "processing/Pass.h"

#include "SessionFixtures.h"
#include "imaging/ImageFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using processing::PassInput;
using processing::PassOutcome;
using processing::PassReport;

// Runs real passes over a small page in a temporary folder, then disturbs the result, its record,
// the sources or the inputs and asks what still counts as finished. RunPass writes the result and
// its record; HasFinishedResult, RecoveredReport and FindExistingResult read them back. File times
// carry much of the meaning, so the sources are kept an hour old and a result written now is newer
// than both. The last test needs no folder, as the question before replacing depends on its two
// arguments alone.
const QString kPage = QStringLiteral("a.png");
const QString kStandardFrame = QStringLiteral("竣工图框.png");

// GoogleTest builds a new fixture for each test, so no test sees another's folder. The rows of a
// table inside one test do share the folder, and have to leave it fit for the next row.
class FinishedResultTest : public ::testing::Test {
  public:  // the cases below change the folder through these
    // The order matters: saving a file sets its time to now, so the times are moved back after
    // both images are written. Without that, a result written within the same clock tick might not
    // count as newer than its sources.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(imaging::SaveImageFile(fixtures::DrawFramePage({}), Path(kPage)));
        QImage frame(300, 200, QImage::Format_RGB32);
        frame.fill(Qt::white);
        ASSERT_TRUE(imaging::SaveImageFile(frame, Path(kStandardFrame)));
        // Sources written a while ago, as they are when a batch starts.
        for (const QString& name : {kPage, kStandardFrame})
            SetModified(Path(name), QDateTime::currentDateTime().addSecs(-3600));
        ASSERT_TRUE(processing::EnsureOutputFolder(dir_.path()));
    }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Result() const { return processing::ResultPath(dir_.path(), kPage); }
    QString Record() const { return processing::FinishedRecordPath(dir_.path(), kPage); }

    // A page-number pass over the page, with a designated standard frame.
    PassInput Input() const {
        // Built anew on each call, so a case can change its copy without touching the next one.
        // Saving is switched on because a pass that writes no result leaves no record either.
        PassInput input;
        input.folder = dir_.path();
        input.file = kPage;
        input.options.mode = processing::ProcessingMode::PageNumbers;
        input.options.autoSave = true;
        input.standard.frame.fileName = kStandardFrame;
        return input;
    }

    static void SetModified(const QString& path, const QDateTime& time) {
        QFile file(path);
        // ReadWrite keeps the content; WriteOnly alone would empty the file. The file has to be
        // open for setFileTime to work.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so two missing files would compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void WriteBytes(const QString& path, const QByteArray& bytes) {
        // Writing also moves the modification time to now, so a file rewritten here changes in
        // time as well as in content.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir dir_;
};

TEST_F(FinishedResultTest, OnlyAResultAFinishedPassRecordedWithTheseInputsIsDone) {
    struct Case {
        const char* what;
        // Runs between the finished pass and the resumed one, and may alter the files through the
        // fixture, the inputs, or both.
        std::function<void(FinishedResultTest&, PassInput&)> change;
        bool done;
    };
    // Changed after the result was written, and before the pass that runs it again.
    const auto later = [] {
        // The pause puts the source's time clearly after the result's: a result written at t meets
        // a page dated t + 20 ms or later. The time must not lie in the future, or the result of
        // the second pass would still be older than the page and the last check of the row would
        // fail.
        QThread::msleep(20);
        return QDateTime::currentDateTime();
    };
    const Case cases[] = {
        {"as the pass left it", [](FinishedResultTest&, PassInput&) {}, true},
        {"no record: a result the pass was killed after writing, or put there by hand",
         [](FinishedResultTest& t, PassInput&) { QFile::remove(t.Record()); }, false},
        {"the record cut short",
         [](FinishedResultTest& t, PassInput&) {
             const QByteArray record = Bytes(t.Record());
             WriteBytes(t.Record(), record.left(record.size() / 2));
         },
         false},
        {"the result cut short",
         [](FinishedResultTest& t, PassInput&) {
             const QByteArray result = Bytes(t.Result());
             WriteBytes(t.Result(), result.left(result.size() - 100));
         },
         false},
        {"the same bytes written again by another program",
         [](FinishedResultTest& t, PassInput&) {
             const QByteArray result = Bytes(t.Result());
             WriteBytes(t.Result(), result);
             // Five seconds ahead makes the time differ from the recorded one even on a coarse
             // clock. The result is still newer than its sources and its bytes are unchanged, so
             // the time alone has to give it away.
             SetModified(t.Result(), QDateTime::currentDateTime().addSecs(5));
         },
         false},
        {"no result", [](FinishedResultTest& t, PassInput&) { QFile::remove(t.Result()); }, false},
        {"the page changed after the result",
         [later](FinishedResultTest& t, PassInput&) { SetModified(t.Path(kPage), later()); },
         false},
        {"the standard frame changed after the result",
         [later](FinishedResultTest& t, PassInput&) {
             SetModified(t.Path(kStandardFrame), later());
         },
         false},
        {"another option",
         [](FinishedResultTest&, PassInput& input) { input.options.pageOffset = 4; }, false},
        {"another mode",
         [](FinishedResultTest&, PassInput& input) {
             input.options.mode = processing::ProcessingMode::EditContent;
         },
         false},
        {"another standard frame",
         [](FinishedResultTest&, PassInput& input) {
             // No file of this name is in the folder. The designated name itself is among the
             // inputs compared, and the pass still ends as Done.
             input.standard.frame.fileName = QStringLiteral("标准图框.png");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        processing::PassWorkspace workspace;
        // Resume is off here, so the pass runs whatever the previous row left behind, and replaces
        // both result and record.
        const PassReport first = RunPass(Input(), workspace);
        ASSERT_EQ(first.outcome, PassOutcome::Done);
        ASSERT_TRUE(QFileInfo::exists(Record()));
        const QByteArray written = Bytes(Result());

        PassInput resumed = Input();
        // The record was made with resume off, and the first row still expects it to match:
        // resuming is not one of the inputs that must agree.
        resumed.resume = true;
        c.change(*this, resumed);
        EXPECT_EQ(processing::HasFinishedResult(resumed), c.done);
        // Taken after the change and just before the second pass, so a difference can come from
        // that pass alone.
        const QDateTime before = QFileInfo(Result()).lastModified();
        const PassReport again = RunPass(resumed, workspace);
        if (c.done) {
            // Reported as the finishing pass reported it, without running it again.
            EXPECT_EQ(again.outcome, PassOutcome::Done);
            EXPECT_TRUE(again.recovered);
            EXPECT_EQ(again.layout.drawingClass, first.layout.drawingClass);
            EXPECT_EQ(again.layout.lean, first.layout.lean);
            EXPECT_EQ(again.uprightTurnDegrees, first.uprightTurnDegrees);
            EXPECT_EQ(again.pageNumber, first.pageNumber);
            // A second run would have a time of its own; the exact first value shows that the
            // report came from the record.
            EXPECT_EQ(again.seconds.total, first.seconds.total);
            EXPECT_EQ(again.output, Result());
            EXPECT_EQ(QFileInfo(Result()).lastModified(), before);  // not written again
        } else {
            // Run again, and recorded: a second resume takes it as done.
            EXPECT_EQ(again.outcome, PassOutcome::Done);
            // The bytes are compared where the drawing inputs are unchanged. A page offset of 4 or
            // the EditContent mode may give another picture, so those two rows check the outcome
            // and the new record alone.
            if (resumed.options.pageOffset == 0 &&
                resumed.options.mode == processing::ProcessingMode::PageNumbers) {
                EXPECT_EQ(Bytes(Result()), written);
            }
            EXPECT_TRUE(processing::HasFinishedResult(resumed));
        }
        // Two rows date a source to the present. Moving both back an hour lets the next row's
        // result be newer than its sources again.
        for (const QString& name : {kPage, kStandardFrame})
            SetModified(Path(name), QDateTime::currentDateTime().addSecs(-3600));
    }
}

// What a finished pass reported comes back whole from its record, the readings and the warnings
// with their details among it; a record whose report was changed by hand is no record.
TEST_F(FinishedResultTest, TheRecordKeepsWhatTheFinishingPassReported) {
    PassInput input = Input();
    ASSERT_TRUE(processing::EnsureOutputFolder(dir_.path()));
    // No pass runs in this test. The report is made up by hand, and the result it is recorded for
    // need not be an image.
    WriteBytes(Result(), "result");
    PassReport finished;
    finished.outcome = PassOutcome::Done;
    finished.layout.drawingClass = analysis::DrawingClass::FrameClass;
    // Compared for exact equality below, as is the total of 1.0 / 3, so the record has to keep
    // enough digits: 0.333333 would not come back as the same double.
    finished.layout.lean = 0.1234567890123;
    finished.layout.straightened = true;
    finished.uprightTurnDegrees = 270;
    finished.seconds.total = 1.0 / 3;
    // The details hold a comma, double quotes and a line break, characters that could be taken for
    // the record's own punctuation if they were stored as they are.
    finished.warnings = {
        processing::BecauseOfCell(processing::ReasonCode::EditOfNumberCell, QStringLiteral("2,10")),
        processing::BecauseOf(processing::ReasonCode::WrittenNumberDiffers,
                              QStringLiteral("J建施-\"01\"\n")),
    };
    // Title and written number are set while the number stays empty, so the test also shows that
    // an absent reading comes back absent and not as an empty one.
    finished.title = reading::Reading{QStringLiteral("一层平面图"), 91, 80, false};
    finished.writtenNumber = reading::Reading{QStringLiteral("J建施-01"), 88, 70, true};
    ASSERT_TRUE(processing::RecordFinishedResult(input, finished));
    input.resume = true;
    const std::optional<PassReport> recovered = processing::RecoveredReport(input);
    ASSERT_TRUE(recovered.has_value());
    EXPECT_TRUE(recovered->recovered);
    EXPECT_EQ(recovered->file, kPage);
    EXPECT_EQ(recovered->output, Result());
    EXPECT_EQ(recovered->outcome, PassOutcome::Done);
    EXPECT_EQ(recovered->layout.drawingClass, finished.layout.drawingClass);
    EXPECT_EQ(recovered->layout.lean, finished.layout.lean);
    EXPECT_TRUE(recovered->layout.straightened);
    EXPECT_EQ(recovered->uprightTurnDegrees, 270);
    EXPECT_EQ(recovered->seconds.total, finished.seconds.total);
    // Asserted, not expected, because the loop below indexes both lists up to this size.
    ASSERT_EQ(recovered->warnings.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(recovered->warnings[i].code, finished.warnings[i].code);
        EXPECT_EQ(recovered->warnings[i].detail, finished.warnings[i].detail);
    }
    ASSERT_TRUE(recovered->title && recovered->writtenNumber);
    EXPECT_FALSE(recovered->number.has_value());
    EXPECT_EQ(recovered->title->text, finished.title->text);
    EXPECT_EQ(recovered->writtenNumber->text, finished.writtenNumber->text);
    EXPECT_EQ(recovered->writtenNumber->confidence, 88);
    EXPECT_TRUE(recovered->writtenNumber->guessed);

    QByteArray record = Bytes(Record());
    // Drops the last letter and the closing quote of the key. The result file is untouched, so the
    // damaged report alone makes the record unusable.
    record.replace("\"class\"", "\"clas");
    WriteBytes(Record(), record);
    EXPECT_FALSE(processing::RecoveredReport(input).has_value());
}

TEST_F(FinishedResultTest, APassThatWritesNothingRecordsNothing) {
    PassInput input = Input();
    input.options.autoSave = false;
    processing::PassWorkspace workspace;
    // An empty output path is how the report tells that nothing was written.
    EXPECT_EQ(RunPass(input, workspace).output, QString());
    EXPECT_FALSE(QFileInfo::exists(Record()));
    input.resume = true;
    EXPECT_FALSE(processing::HasFinishedResult(input));
}

TEST_F(FinishedResultTest, TheRecordSaysHowAResultWasMadeWhileItMatchesTheResult) {
    using processing::ProcessingMode;
    using processing::ResultOrigin;
    processing::PassWorkspace workspace;
    // Before the first pass there is no file in OK, which is a different answer from a file of
    // unknown origin.
    EXPECT_FALSE(processing::FindExistingResult(dir_.path(), kPage).exists);

    ASSERT_EQ(RunPass(Input(), workspace).outcome, PassOutcome::Done);
    EXPECT_EQ(processing::FindExistingResult(dir_.path(), kPage).origin,
              (ResultOrigin{ProcessingMode::PageNumbers, false}));
    PassInput batch = Input();
    // Same mode, but run as part of a batch. Resume is off, so the pass runs again and its record
    // replaces the earlier one, which changes the flag in the origin from false to true.
    batch.batch = true;
    ASSERT_EQ(RunPass(batch, workspace).outcome, PassOutcome::Done);
    EXPECT_EQ(processing::FindExistingResult(dir_.path(), kPage).origin,
              (ResultOrigin{ProcessingMode::PageNumbers, true}));

    // Replaced since by another program, or with a damaged record: a result of unknown origin.
    const QByteArray record = Bytes(Record());
    // The first two replacements keep the length, "batch" and "later" having five letters each, so
    // a check of the record's size would not notice them. The third cuts off the last three bytes.
    // If a searched text were not in the record, it would stay valid and the check on the origin
    // would fail.
    for (const QByteArray& damaged : {QByteArray(record).replace("made 2", "made 7"),
                                      QByteArray(record).replace("batch", "later"),
                                      record.left(record.size() - 3)}) {
        WriteBytes(Record(), damaged);
        const processing::ExistingResult existing =
            processing::FindExistingResult(dir_.path(), kPage);
        EXPECT_TRUE(existing.exists);
        EXPECT_FALSE(existing.origin) << damaged.toStdString();
    }
    // The good record goes back first, so that the origin lost below is due to the replaced result
    // and not to the last damaged record.
    WriteBytes(Record(), record);
    WriteBytes(Result(), "replaced by another program");
    EXPECT_TRUE(processing::FindExistingResult(dir_.path(), kPage).exists);
    EXPECT_FALSE(processing::FindExistingResult(dir_.path(), kPage).origin);
}

TEST(ReplaceNeedsQuestion, OnlyAResultOfTheSameModeMadeOutsideABatchIsReplacedWithoutAsking) {
    using processing::ExistingResult;
    using processing::ProcessingMode;
    using processing::ResultOrigin;
    struct Case {
        ExistingResult existing;
        ProcessingMode mode;
        bool asks;
    };
    const ResultOrigin editByHand{ProcessingMode::EditContent, false};
    const ResultOrigin editByBatch{ProcessingMode::EditContent, true};
    // With no result there is nothing to ask about. A result made by hand in EditContent is
    // replaced silently by another EditContent pass, but SwapFrame asks. One made by a batch asks
    // even in the same mode, and so does one of unknown origin.
    const Case cases[] = {
        {{false, std::nullopt}, ProcessingMode::EditContent, false},
        {{true, editByHand}, ProcessingMode::EditContent, false},
        {{true, editByHand}, ProcessingMode::SwapFrame, true},
        {{true, editByBatch}, ProcessingMode::EditContent, true},
        {{true, std::nullopt}, ProcessingMode::PageNumbers, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processing::ReplaceNeedsQuestion(c.existing, c.mode), c.asks);
}

}  // namespace
