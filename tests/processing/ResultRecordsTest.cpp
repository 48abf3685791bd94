// The record of how each result in OK was made: kept across sessions, trusted only while it
// matches its file, merged when two writers save, and the rule of when a pass asks.
#include "processing/ResultRecords.h"

#include "processing/DrawingFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using processing::ExistingResult;
using processing::ProcessingMode;
using processing::ResultOrigin;
using processing::ResultRecords;

// Gives each test a temporary drawing folder of its own with an empty output folder in it. The
// tests write results there as plain files and read the records back through a second
// ResultRecords opened on the same folder, so they check what Save put on disk and not what the
// first object still holds in memory.
class ResultRecordsTest : public ::testing::Test {
  protected:
    // The output folder has to exist before a test writes into it, because QFile creates files but
    // no missing directories.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(processing::OutputFolderOf(dir_.path())));
    }
    // Opening with WriteOnly truncates, so a second call under the same name replaces the result.
    // The file is closed when the helper returns, so its size on disk is final before Record or
    // Find looks at it.
    void WriteResult(const QString& name, const QByteArray& bytes) {
        QFile file(processing::ResultPath(dir_.path(), name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString RecordsFile() const {
        return QDir(processing::OutputFolderOf(dir_.path())).filePath(ResultRecords::FileName());
    }
    QTemporaryDir dir_;
};

TEST_F(ResultRecordsTest, ARecordHoldsAcrossSessionsWhileItMatchesItsFile) {
    WriteResult(QStringLiteral("a.png"), "first");
    WriteResult(QStringLiteral("b.png"), "by hand");
    ResultRecords records;
    records.Open(dir_.path());
    const ResultOrigin batchSwap{ProcessingMode::SwapFrame, true};
    records.Record(QStringLiteral("a.png"), batchSwap);
    records.Record(QStringLiteral("gone.png"), batchSwap);  // no such result: no record
    ASSERT_TRUE(records.Save());

    ResultRecords reopened;
    reopened.Open(dir_.path());
    const ExistingResult a = reopened.Find(QStringLiteral("a.png"));
    EXPECT_TRUE(a.exists);
    EXPECT_EQ(a.origin, batchSwap);
    // A result nobody recorded, and no result at all.
    EXPECT_EQ(reopened.Find(QStringLiteral("b.png")).exists, true);
    EXPECT_FALSE(reopened.Find(QStringLiteral("b.png")).origin);
    EXPECT_FALSE(reopened.Find(QStringLiteral("gone.png")).exists);

    // Replaced since (another size): the record no longer speaks for it.
    WriteResult(QStringLiteral("a.png"), "replaced by another program");
    // The same object is asked again without a new Open, so Find has to compare the record with
    // the file as it is now: 5 bytes when recorded, 27 after the replacement. The result still
    // exists, but its origin is unknown.
    EXPECT_TRUE(reopened.Find(QStringLiteral("a.png")).exists);
    EXPECT_FALSE(reopened.Find(QStringLiteral("a.png")).origin);
}

TEST_F(ResultRecordsTest, TwoWritersKeepEachOthersRecords) {
    WriteResult(QStringLiteral("a.png"), "a");
    WriteResult(QStringLiteral("b.png"), "b");
    ResultRecords one, other;
    // Both open before either saves, so neither has loaded the other's record. The second Save
    // must merge with the file the first one wrote; writing only its own records would lose a.png.
    one.Open(dir_.path());
    other.Open(dir_.path());
    one.Record(QStringLiteral("a.png"), {ProcessingMode::EditContent, false});
    other.Record(QStringLiteral("b.png"), {ProcessingMode::PageNumbers, true});
    ASSERT_TRUE(one.Save());
    ASSERT_TRUE(other.Save());
    ResultRecords read;
    read.Open(dir_.path());
    EXPECT_EQ(read.Find(QStringLiteral("a.png")).origin,
              (ResultOrigin{ProcessingMode::EditContent, false}));
    EXPECT_EQ(read.Find(QStringLiteral("b.png")).origin,
              (ResultOrigin{ProcessingMode::PageNumbers, true}));
}

TEST_F(ResultRecordsTest, ADamagedRecordFileHoldsNoRecordsAndIsWrittenAnew) {
    WriteResult(QStringLiteral("a.png"), "a");
    // In turn: JSON cut off midway, a version that is not accepted, an unknown mode, and bytes
    // that are no JSON. In the third, size 1 equals the one byte of a.png, so a size mismatch
    // cannot be what rejects the record.
    for (const QByteArray& damaged :
         {QByteArray("{\"version\": 1, \"results\": {\"a.png\": {\"mode\": \"swap\""),
          QByteArray("{\"version\": 9, \"results\": {}}"),
          QByteArray("{\"version\": 1, \"results\": {\"a.png\": {\"mode\": \"fold\", \"size\": 1}}}"),
          QByteArray("\x89PNG")}) {
        SCOPED_TRACE(damaged.toStdString());
        QFile file(RecordsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        // Closed by hand because the file object lives until the end of the round, and buffered
        // bytes might otherwise not be on disk when Open reads them.
        file.close();
        ResultRecords records;
        records.Open(dir_.path());
        EXPECT_FALSE(records.Find(QStringLiteral("a.png")).origin);
        records.Record(QStringLiteral("a.png"), {ProcessingMode::SwapFrame, false});
        ASSERT_TRUE(records.Save());
        ResultRecords read;
        read.Open(dir_.path());
        EXPECT_EQ(read.Find(QStringLiteral("a.png")).origin,
                  (ResultOrigin{ProcessingMode::SwapFrame, false}));
    }
}

TEST(ReplaceNeedsQuestion, OnlyAResultOfTheSameModeMadeOutsideABatchIsReplacedWithoutAsking) {
    struct Case {
        ExistingResult existing;
        ProcessingMode mode;
        bool asks;
    };
    const ResultOrigin editByHand{ProcessingMode::EditContent, false};
    const ResultOrigin editByBatch{ProcessingMode::EditContent, true};
    // The flag in an origin tells whether a batch made the result. Without a result there is
    // nothing to lose; another mode, a batch or an unknown origin each suffices to ask.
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
