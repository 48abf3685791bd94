// Reading every page of the sample set, as drawn and as the swap batch writes it: each drawing's
// title and number must read exactly, after normalisation.
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"
#include "processing/Straightening.h"
#include "processing/DrawingFolder.h"
#include "processing/ProcessingOptions.h"
#include "reading/NumberCheck.h"
#include "reading/PageReading.h"
#include "samples/SampleSet.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using reading::RegionEntries;

// Table-class pages are titled by their heading; the sample catalogue's is spaced out.
const QString kCatalogueHeading = QStringLiteral("图纸目录");

// Both entry helpers take their values from a default-constructed ProcessingOptions, so these
// tests read the cells a user gets without changing any setting. Changing a default moves what is
// read here. This pair suits the source drawings. Results of the swap batch are read with the pair
// below.
RegionEntries DrawingEntries() {
    const processing::ProcessingOptions options;
    return {options.drawingFrameRegions.title, options.drawingFrameRegions.number};
}

RegionEntries StandardFrameEntries() {
    const processing::ProcessingOptions options;
    return {options.standardFrameRegions.title, options.standardFrameRegions.number};
}

// The page straightened as the pipeline straightens it before it reads anything.
void Straighten(imaging::Canvas& canvas) {
    // FindFrameCorners fills both matrix and corners. Only the corners are used here, to measure
    // the lean.
    analysis::BinaryMatrix matrix;
    analysis::CornerPoints corners;
    analysis::FindFrameCorners(canvas, 5, matrix, corners);
    const double lean = analysis::LeanOf(corners);
    // A page whose lean needs no correction keeps its pixels untouched.
    if (!processing::NeedsStraightening(lean)) return;
    // The turned picture goes to a canvas of its own, and the caller's canvas takes it over only
    // once the rotation is done.
    imaging::Canvas straight;
    imaging::RotateCanvas(canvas, lean, straight);
    canvas.TakePictureFrom(straight);
}

// One TextReader serves all the tests of this suite: it is made before the first test and deleted
// after the last. The tests therefore share it and must not leave it changed.
class SampleSetReading : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        reader_ = new reading::TextReader;
        ASSERT_TRUE(reader_->Ready()) << reader_->Error().toStdString();
    }
    static void TearDownTestSuite() {
        delete reader_;
        reader_ = nullptr;
    }

    void ExpectReads(const imaging::Canvas& page, const RegionEntries& entries,
                     const QString& title, const QString& number) {
        // Title and number are checked with EXPECT, so a wrong title does not hide a wrong number.
        // The confidence is printed on failure but never checked.
        const reading::PageText text =
            testsupport::ReadAnalysedPage(*reader_, page.Raster(), entries);
        EXPECT_EQ(text.title.text.toStdString(), title.toStdString())
            << "confidence " << text.title.confidence;
        EXPECT_EQ(text.number.text.toStdString(), number.toStdString())
            << "confidence " << text.number.confidence;
    }

    static reading::TextReader* reader_;
};

reading::TextReader* SampleSetReading::reader_ = nullptr;

TEST_F(SampleSetReading, EveryDrawingAsDrawn) {
    imaging::Canvas canvas;
    // The one canvas is refilled for each page, and the page must be straightened before it is
    // read, since the entries name cells of a level title block.
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        SCOPED_TRACE(page.fileName.toStdString());
        canvas.SetPicture(samples::DrawSamplePage(page));
        Straighten(canvas);
        switch (page.kind) {
            case samples::PageKind::Frame:
                ExpectReads(canvas, DrawingEntries(), page.title, page.number);
                break;
            case samples::PageKind::Table:
                // The expected title is the heading constant, not page.title, which plays no part
                // for a table page.
                ExpectReads(canvas, DrawingEntries(), kCatalogueHeading, page.number);
                break;
            case samples::PageKind::StandardFrame:
                // Its title and number cells are empty.
                ExpectReads(canvas, StandardFrameEntries(), QString(), QString());
                break;
        }
    }
}

// A swap batch over a fresh sample set in `dir`, with the extra settings given.
void RunSwapBatch(const QTemporaryDir& dir, const QStringList& settings = {}) {
    // A failed ASSERT returns from this function only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop before they look for results.
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(samples::MakeSampleSet(dir.path()));
    QStringList args = {
        QStringLiteral("process"),           dir.path(),
        QStringLiteral("--standard-frame"),  QStringLiteral("竣工图框.png"),
        QStringLiteral("--set=autoSave=on"), QStringLiteral("--set=applyStandardFrame=on")};
    // Each setting becomes an argument of its own after the fixed ones:
    // "frameNumberInitialToJ=off" is passed as "--set=frameNumberInitialToJ=off".
    for (const QString& setting : settings)
        args << QStringLiteral("--set=") + setting;
    const testsupport::CliResult run = testsupport::RunCli(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
}

TEST_F(SampleSetReading, EveryResultOfTheSwapBatch) {
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(RunSwapBatch(dir));

    imaging::Canvas canvas;
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        // The standard frame is what the batch was given to apply, not a drawing whose result is
        // to be read.
        if (page.kind == samples::PageKind::StandardFrame) continue;
        SCOPED_TRACE(page.fileName.toStdString());
        ASSERT_TRUE(
            imaging::LoadImageFile(canvas, processing::ResultPath(dir.path(), page.fileName)));
        // Only the first character is replaced, so a page numbered "S-02" must come out as "J-02".
        const QString written = QLatin1Char('J') + page.number.mid(1);
        // Results carry the standard frame, so both kinds of page are read with its entries. They
        // are read as loaded, without straightening, so a result left leaning would be read that
        // way.
        if (page.kind == samples::PageKind::Frame)
            ExpectReads(canvas, StandardFrameEntries(), page.title, written);
        else
            ExpectReads(canvas, StandardFrameEntries(), kCatalogueHeading, written);
    }
}

// With the initials left as they were, the check on every written number finds the missing J;
// with them rewritten (the batch above) it confirms them.
TEST_F(SampleSetReading, ResultsWithoutTheirJAreFound) {
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(RunSwapBatch(dir, {QStringLiteral("frameNumberInitialToJ=off")}));
    imaging::Canvas source, result;
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        if (page.kind != samples::PageKind::Frame) continue;
        SCOPED_TRACE(page.fileName.toStdString());
        source.SetPicture(samples::DrawSamplePage(page));
        // The source is straightened as in the first test, while the result is read just as the
        // batch saved it.
        Straighten(source);
        ASSERT_TRUE(
            imaging::LoadImageFile(result, processing::ResultPath(dir.path(), page.fileName)));
        // Both numbers come from reading the pictures, not from the page descriptions, so the
        // check works on real readings with their confidences.
        const reading::PageText before =
            testsupport::ReadAnalysedPage(*reader_, source.Raster(), DrawingEntries());
        const reading::PageText after =
            testsupport::ReadAnalysedPage(*reader_, result.Raster(), StandardFrameEntries());
        // The same two readings are judged twice and only the flag differs. For "S-02" on both
        // sides, true expects "J-02" and gives MissingJ, which must also warn.
        const reading::NumberCheck wanted =
            reading::CheckWrittenNumber(before.number, after.number, true);
        EXPECT_EQ(wanted.verdict, reading::NumberVerdict::MissingJ) << wanted.message.toStdString();
        EXPECT_TRUE(wanted.Warns());
        // With false the number is expected to be carried across unchanged, so the same pair is
        // Confirmed.
        const reading::NumberCheck asIs =
            reading::CheckWrittenNumber(before.number, after.number, false);
        EXPECT_EQ(asIs.verdict, reading::NumberVerdict::Confirmed) << asIs.message.toStdString();
    }
}

}  // namespace
