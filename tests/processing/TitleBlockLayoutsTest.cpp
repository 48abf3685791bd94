// Title blocks where real sets put them: a band along the bottom, a block in the bottom-right
// corner, a strip down the right edge. The pass finds the block, names the title and number cells
// by their labels (or by the region entries where the labels say nothing or the user chose), takes
// the drawing area from the frame's inside without the block, and composes across layouts.
#include "processing/DrawingFolder.h"
#include "processing/PageAnalysis.h"
#include "processing/Pass.h"
#include "processing/StandardFrame.h"
#include "reading/TextReader.h"

#include "LabelledSheets.h"
#include "imaging/ImageFile.h"

#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using analysis::CellRef;
using analysis::TitleBlockLayout;
using fixtures::DrawLabelledSheet;
using processing::PassInput;
using processing::PassOutcome;
using processing::PassReport;

// Names a layout for the failure traces. There is no default label, so a compiler that checks enum
// switches can report a layout added later; None leaves the switch for the final return.
const char* NameOf(TitleBlockLayout layout) {
    switch (layout) {
        case TitleBlockLayout::BottomTable:
            return "bottom band";
        case TitleBlockLayout::CornerBlock:
            return "corner block";
        case TitleBlockLayout::EdgeStrip:
            return "right strip";
        case TitleBlockLayout::None:
            break;
    }
    return "none";
}

// Googletest builds a new fixture object for each test, so folder, workspace and measured frame
// never pass from one test to the next. Within a test they are shared by its passes. A test writes
// its page, calls MeasureStandard, and then puts standard_ into the input it runs.
class TitleBlockLayoutsTest : public ::testing::Test {
  protected:
    // A failed assertion or a skip here keeps the test body from running, so tests can use the
    // reader without asking again whether it is ready.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (!workspace_.Reader().Ready()) GTEST_SKIP() << "the recognition models are missing";
    }

    // An assertion in a void helper leaves only the helper, and the calling test goes on. Tests
    // reuse the name page.png in their loops, each turn replacing the page of the one before.
    void Write(const QString& name, const QImage& image) {
        ASSERT_TRUE(imaging::SaveImageFile(image, dir_.filePath(name))) << name.toStdString();
    }

    // Leaves `standard` untouched: the caller sets it after MeasureStandard has filled standard_.
    // Saving is on, so a pass that is done leaves a file to read back.
    PassInput Input(const QString& file) const {
        PassInput input;
        input.folder = dir_.path();
        input.file = file;
        input.options.autoSave = true;
        input.options.applyStandardFrame = true;
        return input;
    }

    // Measures the standard frame of the layout (written as "竣工图框.png") into `standard_`.
    void MeasureStandard(TitleBlockLayout layout) {
        const fixtures::LabelledSheet frame = DrawLabelledSheet(layout, true);
        Write(QStringLiteral("竣工图框.png"), frame.image);
        // Starts from an empty snapshot, since tests call this in a loop and regions of the
        // previous layout must not reach the new measurement.
        standard_ = processing::StandardFrameSnapshot();
        standard_.frame.fileName = QStringLiteral("竣工图框.png");
        PassInput input = Input(standard_.frame.fileName);
        // At this point the snapshot carries little more than the file name. The pass is run on
        // the frame's own file and is expected to end as Measured, not Done; regions and the
        // measured mark are stored only after that.
        input.standard = standard_;
        // A standard frame drawn as a block of labels has its compiled-by cell where the user
        // says.
        input.options.standardFrameRegions.compiledBy = {1, 1};
        const PassReport measured = processing::RunPass(input, workspace_);
        // On failure this returns before the regions are stored, so the passes that follow in the
        // calling test would work with an unmeasured frame.
        ASSERT_EQ(measured.outcome, PassOutcome::Measured) << measured.reason.Text().toStdString();
        EXPECT_EQ(measured.layout.blockLayout, frame.layout);
        EXPECT_EQ(measured.layout.titleCell, frame.title);
        EXPECT_EQ(measured.layout.numberCell, frame.number);
        // Later passes compose into these regions, and the tests look for the title, number and
        // drawing in the same ones.
        standard_.frame.regions = measured.layout.regions;
        standard_.frame.measured = true;
        // Kept from the drawn sheet, not from the analysis, so that the check for drawings clear
        // of the block has an independent measure.
        frameBlock_ = frame.block;
    }

    QTemporaryDir dir_;
    processing::PassWorkspace workspace_;
    processing::StandardFrameSnapshot standard_;
    QRect frameBlock_;
};

// Each layout is checked twice: first by analysing the image directly, for the block's kind and
// extent, then by a whole pass over the saved file, for the cells, their texts and the drawing
// area.
TEST_F(TitleBlockLayoutsTest, EachLayoutIsFoundWithItsCellsNamedByTheirLabels) {
    for (const TitleBlockLayout layout :
         {TitleBlockLayout::BottomTable, TitleBlockLayout::CornerBlock,
          TitleBlockLayout::EdgeStrip}) {
        SCOPED_TRACE(NameOf(layout));
        const fixtures::LabelledSheet sheet = DrawLabelledSheet(layout);
        const processing::PageAnalysis analysed = processing::AnalysePageImage(
            sheet.image, true, processing::ProcessingOptions(), workspace_);
        ASSERT_TRUE(analysed.layout.IsFramePage());
        EXPECT_EQ(analysed.layout.blockLayout, layout);
        // The cells' extent lies just inside the block's rules.
        EXPECT_TRUE(sheet.block.contains(analysed.layout.blockBounds));
        // Containment alone would also accept a much too small block. With this lower limit a
        // block 400 pixels wide must be found wider than 388.
        EXPECT_GT(analysed.layout.blockBounds.width(), sheet.block.width() - 12);
        EXPECT_GT(analysed.layout.blockBounds.height(), sheet.block.height() - 12);

        // The frame is a bottom band whatever the page's layout, so the page's cells must come
        // from its own labels and not from the frame's.
        MeasureStandard(TitleBlockLayout::BottomTable);
        Write(QStringLiteral("page.png"), sheet.image);
        PassInput input = Input(QStringLiteral("page.png"));
        input.standard = standard_;
        input.readText = true;
        const PassReport report = processing::RunPass(input, workspace_);
        ASSERT_EQ(report.outcome, PassOutcome::Done) << report.reason.Text().toStdString();
        EXPECT_EQ(report.layout.titleCell, sheet.title);
        EXPECT_EQ(report.layout.numberCell, sheet.number);
        EXPECT_TRUE(report.layout.titleByLabel);
        EXPECT_TRUE(report.layout.numberByLabel);
        // Both texts are dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(report.title && report.number);
        EXPECT_EQ(report.title->text, sheet.titleText);
        EXPECT_EQ(report.number->text, sheet.numberText);
        // The drawing area is the frame's inside without the block.
        EXPECT_FALSE(report.layout.regions.drawingArea->intersects(sheet.block));
    }
}

// Runs one page with different entries and compares both the chosen cells and the flags that tell
// how they were chosen.
TEST_F(TitleBlockLayoutsTest, EntriesWinWhereTheUserChoseThemOrTheLabelsSayNothing) {
    const fixtures::LabelledSheet sheet = DrawLabelledSheet(TitleBlockLayout::BottomTable);
    Write(QStringLiteral("page.png"), sheet.image);
    MeasureStandard(TitleBlockLayout::BottomTable);
    // The labels of this sheet name 1,5 and 2,5. In the second case only the number differs from
    // the default 2,10, so 2,3 is taken for it while the title still follows its label: each cell
    // is decided by itself. In the last two cases the entries equal the labelled cells, so only
    // the false flags show that the entries decided.
    struct Case {
        const char* what;
        bool exact;
        CellRef title, number;  // the entries
        CellRef expectedTitle, expectedNumber;
        bool titleByLabel, numberByLabel;
    } const cases[] = {
        {"defaults: the labels decide", false, {1, 9}, {2, 10}, {1, 5}, {2, 5}, true, true},
        {"a number the user chose", false, {1, 9}, {2, 3}, {1, 5}, {2, 3}, true, false},
        {"both chosen", false, {1, 5}, {2, 5}, {1, 5}, {2, 5}, false, false},
        {"the exact analysis", true, {1, 5}, {2, 5}, {1, 5}, {2, 5}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassInput input = Input(QStringLiteral("page.png"));
        input.standard = standard_;
        input.options.exactAnalysis = c.exact;
        input.options.drawingFrameRegions = {c.title, c.number};
        const PassReport report = processing::RunPass(input, workspace_);
        EXPECT_EQ(report.layout.titleCell, c.expectedTitle);
        EXPECT_EQ(report.layout.numberCell, c.expectedNumber);
        EXPECT_EQ(report.layout.titleByLabel, c.titleByLabel);
        EXPECT_EQ(report.layout.numberByLabel, c.numberByLabel);
    }

    // Labels that cannot be read leave the entries: the default ones name no cell of this block.
    fixtures::LabelledSheet unlabelled = DrawLabelledSheet(TitleBlockLayout::BottomTable);
    {
        // The block ends the painter before the image is saved: its destructor finishes the
        // painting. White over both label cells leaves the rules and the other cells as drawn.
        QPainter painter(&unlabelled.image);
        for (const QRect& label : {QRect(670, 1190, 120, 70), QRect(670, 1280, 120, 70)})
            painter.fillRect(label, Qt::white);
    }
    Write(QStringLiteral("unlabelled.png"), unlabelled.image);
    PassInput input = Input(QStringLiteral("unlabelled.png"));
    input.standard = standard_;
    const PassReport report = processing::RunPass(input, workspace_);
    EXPECT_EQ(report.outcome, PassOutcome::Skipped);
    EXPECT_EQ(report.reason.code, processing::ReasonCode::CellNotFound);
    // The title's default entry is the one reported, although the number's 2,10 is in the same
    // position.
    EXPECT_EQ(report.reason.detail, QStringLiteral("1,9"));
    EXPECT_FALSE(report.layout.titleByLabel || report.layout.numberByLabel);
}

// Composes pages onto frames of another layout, then reads the saved file back: first its texts,
// then its pixels against a newly drawn frame.
TEST_F(TitleBlockLayoutsTest, AStripPageGoesOntoABandFrameAndTheOtherWayRound) {
    reading::TextReader& reader = workspace_.Reader();
    struct Case {
        TitleBlockLayout page, frame;
    } const cases[] = {{TitleBlockLayout::EdgeStrip, TitleBlockLayout::BottomTable},
                       {TitleBlockLayout::BottomTable, TitleBlockLayout::EdgeStrip},
                       {TitleBlockLayout::CornerBlock, TitleBlockLayout::EdgeStrip}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.page)) + " onto " + NameOf(c.frame));
        // Has to come before the input is filled, as it replaces standard_ and frameBlock_ with
        // those of this turn's frame.
        MeasureStandard(c.frame);
        const fixtures::LabelledSheet sheet = DrawLabelledSheet(c.page);
        Write(QStringLiteral("page.png"), sheet.image);
        PassInput input = Input(QStringLiteral("page.png"));
        input.standard = standard_;
        const PassReport report = processing::RunPass(input, workspace_);
        ASSERT_EQ(report.outcome, PassOutcome::Done) << report.reason.Text().toStdString();

        QImage written;
        ASSERT_TRUE(imaging::ReadImageFile(report.output, written));
        const analysis::PageRegions& into = standard_.frame.regions;
        // The title and number are in the frame's cells, the number's initial made J.
        EXPECT_EQ(reader.Read(written, *into.title, reading::TextKind::Title).text,
                  sheet.titleText);
        const QString number = reader.Read(written, *into.number, reading::TextKind::Number).text;
        // Only the first character changes: a number S-01 would have to read J-01.
        EXPECT_EQ(number, QStringLiteral("J") + sheet.numberText.mid(1));
        // The drawing went into the frame's drawing area, clear of its block, and centred there:
        // outside the area and the two cells, the composition is the frame as it was.
        const QRect area = *into.drawingArea;
        EXPECT_FALSE(area.intersects(frameBlock_));
        // Drawn with the same arguments as in MeasureStandard, so a pixel that differs was changed
        // by the composition.
        const QImage frame = DrawLabelledSheet(c.frame, true).image;
        // Each region is widened by one column on the right and one row at the bottom: a region
        // over columns 10 to 109 also accepts 110. Changes there are not counted as spilled.
        const auto carried = [&](const QPoint& p) {
            return area.adjusted(0, 0, 1, 1).contains(p) ||
                   into.title->adjusted(0, 0, 1, 1).contains(p) ||
                   into.number->adjusted(0, 0, 1, 1).contains(p);
        };
        // The bounds start inside out, so the first changed pixel sets all four. If none changes,
        // right stays at -1, and the check after the loop fails before the bounds are used.
        int spilled = 0, left = written.width(), right = -1, top = written.height(), bottom = -1;
        for (int y = 0; y < written.height(); ++y) {
            for (int x = 0; x < written.width(); ++x) {
                const bool differs = written.pixel(x, y) != frame.pixel(x, y);
                if (!differs) continue;
                if (!carried({x, y})) {
                    // Changes in the title and number cells or on the widened edge count neither
                    // as spilled nor as part of the drawing, so the bounds hold the drawing's ink
                    // alone.
                    ++spilled;
                } else if (area.contains(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_EQ(spilled, 0);
        ASSERT_GE(right, left);
        // The drawing area was fitted to the drawing's ink: in the composition that ink is scaled
        // by one factor both ways and centred in the frame's area.
        const QRect drawn = *report.layout.regions.drawingArea;
        // The spans are one less than the ink's pixel counts, which the tolerance absorbs: a 1000
        // by 500 drawing at half size gives 499/1000 and 249/500, or 0.499 against 0.498. `drawn`
        // is measured on the source page, not on the frame.
        EXPECT_NEAR(double(right - left) / drawn.width(), double(bottom - top) / drawn.height(),
                    0.02);
        // Opposite margins may differ by 4 pixels for rounding: 20 and 23 pass, 20 and 25 do not.
        // The same holds for top and bottom.
        EXPECT_LE(std::abs((left - area.left()) - (area.right() - right)), 4);
        EXPECT_LE(std::abs((top - area.top()) - (area.bottom() - bottom)), 4);
    }
}

// Both modes must give the same reason for skipping, so the refusal does not depend on whether the
// frame is swapped or only the content edited.
TEST_F(TitleBlockLayoutsTest, ASheetWithoutAFrameWhoseBlockIsAStripIsSkippedAsSuch) {
    const fixtures::LabelledSheet sheet =
        DrawLabelledSheet(TitleBlockLayout::EdgeStrip, false, false);
    Write(QStringLiteral("page.png"), sheet.image);
    MeasureStandard(TitleBlockLayout::BottomTable);
    for (const processing::ProcessingMode mode :
         {processing::ProcessingMode::SwapFrame, processing::ProcessingMode::EditContent}) {
        PassInput input = Input(QStringLiteral("page.png"));
        input.standard = standard_;
        input.options.mode = mode;
        const PassReport report = processing::RunPass(input, workspace_);
        EXPECT_EQ(report.outcome, PassOutcome::Skipped);
        EXPECT_EQ(report.reason.code, processing::ReasonCode::StripWithoutFrame);
        // Saving is on in the input, so the missing result follows from the skip and not from the
        // options.
        EXPECT_FALSE(
            QFile::exists(processing::ResultPath(dir_.path(), QStringLiteral("page.png"))));
    }
}

}  // namespace
