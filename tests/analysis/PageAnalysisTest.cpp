// The page analysis in both modes, taken through the steps the pipeline takes: detection; in
// robust mode a page scanned sideways or upside down turned upright and detected again; on a
// frame or table page leaning 0.1 to under 5 degrees, the turn and a second detection; on a
// frame page the cell grid.
//   - Robust mode handles a page of every field kind as it was drawn.
//   - Where the exact result is right (the sample set, clean field pages), robust mode returns it
//     unchanged: class, corners, matrix and grid.
//   - Exact mode is FindFrameCorners and BuildCellGrid.
//   - Robust mode never throws, whatever the page, and is reentrant.
#include "analysis/PageAnalysis.h"
#include "analysis/PageOrientation.h"
#include "analysis/PageStructure.h"
#include "imaging/Canvas.h"
#include "imaging/QuarterTurn.h"
#include "imaging/Rotation.h"
#include "processing/Straightening.h"
#include "testkit/FieldPages.h"
#include "samples/SampleSet.h"
#include "testkit/FieldPages.h"

#include "PageFixtures.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <cstring>
#include <random>
#include <thread>

namespace {

using analysis::AnalysisMode;
using analysis::DrawingClass;
using testkit::FieldKind;

constexpr int kMargin = 5;

struct Outcome {
    DrawingClass drawingClass = DrawingClass::NotClassified;
    analysis::CornerPoints corners;
    analysis::BinaryMatrix matrix;
    analysis::TitleBlock block;
    double turn = 0;       // degrees the page was turned before the second detection
    int quarterTurns = 0;  // clockwise quarter turns that set it upright
    bool orientationKnown = true;
};

Outcome Analyse(AnalysisMode mode, const QImage& image) {
    imaging::Canvas canvas, scratch;
    canvas.SetPicture(image);
    Outcome out;
    std::optional<analysis::LongLines> lines;
    out.drawingClass =
        analysis::DetectPage(mode, canvas, kMargin, out.matrix, out.corners, {}, &lines);
    if (mode == AnalysisMode::Robust && !out.matrix.Empty()) {
        const analysis::PageOrientation orientation = analysis::FindPageOrientation(
            out.matrix,
            lines ? *lines
                  : analysis::FindLongLines(out.matrix, analysis::MinLineLength(out.matrix)));
        out.orientationKnown = orientation.known;
        if (!orientation.known) return out;
        if (orientation.quarterTurns != 0) {
            out.quarterTurns = orientation.quarterTurns;
            imaging::TurnCanvasByQuarters(canvas, orientation.quarterTurns, scratch);
            out.corners.Clear();
            out.drawingClass = analysis::DetectPage(mode, canvas, kMargin, out.matrix, out.corners);
        }
    }
    if (out.drawingClass != DrawingClass::FrameClass &&
        out.drawingClass != DrawingClass::TableClass)
        return out;
    const double lean = analysis::LeanOf(out.corners);
    if (processing::NeedsStraightening(lean)) {
        out.turn = lean;
        imaging::RotateCanvas(canvas, lean, scratch);
        canvas.TakePictureFrom(scratch);
        out.corners.Clear();
        analysis::DetectPage(mode, canvas, kMargin, out.matrix, out.corners);
    }
    if (out.drawingClass == DrawingClass::FrameClass)
        out.block = analysis::MeasureTitleBlock(mode, out.matrix, out.corners);
    return out;
}

bool SameMatrix(const analysis::BinaryMatrix& a, const analysis::BinaryMatrix& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.Width())) != 0) return false;
    }
    return true;
}


void ExpectSameOutcome(const Outcome& exact, const Outcome& robust) {
    EXPECT_EQ(robust.drawingClass, exact.drawingClass);
    EXPECT_EQ(robust.corners, exact.corners);
    EXPECT_EQ(robust.turn, exact.turn);
    EXPECT_EQ(robust.quarterTurns, 0);
    EXPECT_TRUE(SameMatrix(robust.matrix, exact.matrix));
    EXPECT_EQ(robust.block, exact.block);
}

// Whether the analysis found what the generator drew; the reason when not.
std::string Mismatch(const testkit::FieldPage& page, const Outcome& out) {
    const testkit::FieldTruth& truth = page.truth;
    if (!out.orientationKnown) return "orientation unknown";
    if ((out.quarterTurns + truth.quarterTurns) % 4 != 0)
        return "turned by " + std::to_string(out.quarterTurns) + " quarter turns";
    if (static_cast<int>(out.drawingClass) != truth.drawingClass)
        return "class " + std::to_string(static_cast<int>(out.drawingClass));
    const double leanLeft = truth.leanDegrees - out.turn;
    if (std::abs(leanLeft) > 0.05) return "lean left " + std::to_string(leanLeft);
    if (truth.drawingClass != 8) return {};
    if (out.block.Rows() != truth.block.rows || out.block.Columns() != truth.block.columns)
        return "grid " + std::to_string(out.block.Rows()) + " x " +
               std::to_string(out.block.Columns());
    for (int r = 0; r < truth.block.rows; ++r) {
        for (int c = 0; c < truth.block.columns; ++c) {
            const std::optional<testkit::CellEdges> drawn =
                testkit::ExpectedCell(page, out.turn, r, c);
            const std::optional<analysis::TitleBlockCell> found = out.block.At({r + 1, c + 1});
            const std::string at = "cell " + std::to_string(r + 1) + "," + std::to_string(c + 1);
            if (found.has_value() != drawn.has_value())
                return at + (drawn ? " missing" : " not drawn");
            if (!drawn) continue;
            const QRect& cell = found->inside;
            if (std::max({std::abs(cell.left() - drawn->left), std::abs(cell.top() - drawn->top),
                          std::abs(cell.right() - drawn->right),
                          std::abs(cell.bottom() - drawn->bottom)}) > 3)
                return at + " more than 3 pixels off";
        }
    }
    return {};
}

// Small pages keep the table quick; the kinds are the same at every resolution.
const testkit::FieldPageOptions kSmallPages{100};

struct KindCase {
    FieldKind kind;
    std::uint32_t seed;
};

class FieldKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FieldKindTest, RobustModeFindsTheClassLeanAndCellsDrawn) {
    const testkit::FieldPage page =
        testkit::DrawFieldPage(GetParam().kind, GetParam().seed, kSmallPages);
    SCOPED_TRACE(page.truth.description.toStdString());
    EXPECT_EQ(Mismatch(page, Analyse(AnalysisMode::Robust, page.image)), "");
}

// The kinds the robust analysis was first made for; the later ones have their faults below.
std::vector<KindCase> KindCases() {
    std::vector<KindCase> cases;
    for (FieldKind kind : testkit::AllFieldKinds()) {
        if (kind >= FieldKind::AntiAliased) continue;
        for (std::uint32_t seed : {1u, 2u})
            cases.push_back({kind, seed});
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<KindCase>& info) {
    std::string name = testkit::FieldKindName(info.param.kind);
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name + "_" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(FieldPages, FieldKindTest, ::testing::ValuesIn(KindCases()), CaseName);

// A page of each kind the field showed the analysis failing on, with that fault in it: the exact
// analysis (the luminance threshold, every line of ink a rule) misses the page as drawn, the
// robust one finds it. Grey pixel pairs of smoothed thin rules; rules grey from resampling;
// grey inner rules beside shaded label cells; ruled stamps over the block (their sides no
// dividers, their rows no rules); scanner streaks through margin, frame and table; a sheet
// scanned upside down or sideways; a small dense A4 detail sheet at 300 dpi.
class FieldFaultTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FieldFaultTest, TheExactAnalysisFailsTheRobustOneFindsThePageAsDrawn) {
    const testkit::FieldPage page =
        testkit::DrawFieldPage(GetParam().kind, GetParam().seed, kSmallPages);
    SCOPED_TRACE(page.truth.description.toStdString());
    EXPECT_NE(Mismatch(page, Analyse(AnalysisMode::Exact, page.image)), "");
    EXPECT_EQ(Mismatch(page, Analyse(AnalysisMode::Robust, page.image)), "");
}

INSTANTIATE_TEST_SUITE_P(
    FieldPages, FieldFaultTest,
    ::testing::Values(KindCase{FieldKind::AntiAliased, 1}, KindCase{FieldKind::Resampled, 2},
                      KindCase{FieldKind::GreyRules, 2}, KindCase{FieldKind::GreyRules, 4},
                      KindCase{FieldKind::RuledStamps, 8}, KindCase{FieldKind::Streaks, 2},
                      KindCase{FieldKind::Streaks, 3}, KindCase{FieldKind::Turned, 1},
                      KindCase{FieldKind::Turned, 2}, KindCase{FieldKind::SmallDense, 1}),
    CaseName);

TEST(PageAnalysisModes, SampleSetGivesTheExactResultInBothModes) {
    const samples::SampleSet set = samples::DescribeSampleSet();
    for (const samples::SamplePage& sample : set.pages) {
        SCOPED_TRACE(sample.fileName.toStdString());
        const QImage image = samples::DrawSamplePage(sample);
        const Outcome exact = Analyse(AnalysisMode::Exact, image);
        ExpectSameOutcome(exact, Analyse(AnalysisMode::Robust, image));

        // Exact mode is the exact routines themselves.
        imaging::Canvas canvas;
        canvas.SetPicture(image);
        analysis::BinaryMatrix matrix;
        analysis::CornerPoints corners;
        analysis::CornerPoints direct;
        analysis::BinaryMatrix directMatrix;
        EXPECT_EQ(analysis::DetectPage(AnalysisMode::Exact, canvas, kMargin, matrix, corners),
                  analysis::FindFrameCorners(canvas, kMargin, directMatrix, direct));
        EXPECT_EQ(corners, direct);
        EXPECT_TRUE(SameMatrix(matrix, directMatrix));
        if (exact.drawingClass == DrawingClass::FrameClass) {
            analysis::CellGrid built;
            analysis::BuildCellGrid(exact.matrix, exact.corners, built);
            EXPECT_EQ(analysis::TitleBlockFromGrid(built), exact.block);
        }
    }
}

TEST(PageAnalysisModes, CleanFieldPagesGiveTheExactResultWhereItIsRight) {
    int compared = 0;
    for (FieldKind kind : {FieldKind::Clean, FieldKind::TablePage}) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            const testkit::FieldPage page = testkit::DrawFieldPage(kind, seed, kSmallPages);
            SCOPED_TRACE(page.truth.description.toStdString());
            const Outcome exact = Analyse(AnalysisMode::Exact, page.image);
            if (!Mismatch(page, exact).empty()) continue;
            ++compared;
            ExpectSameOutcome(exact, Analyse(AnalysisMode::Robust, page.image));
        }
    }
    // Most clean pages are pages the exact analysis gets right; the check above must have run.
    EXPECT_GE(compared, 6);
}

// Pages that give the analysis nothing to hold on to.
std::vector<std::pair<const char*, QImage>> PathologicalPages() {
    QImage black(600, 400, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage noise(600, 400, QImage::Format_RGB32);
    std::mt19937 random(3);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    }
    QImage tall(1, 20000, QImage::Format_RGB32);
    tall.fill(Qt::black);
    QImage wide(32000, 10, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QImage tiny(30, 20, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    QPainter(&tiny).drawRect(2, 2, 25, 15);
    return {{"empty", QImage()}, {"all black", black}, {"noise", noise},
            {"1 x 20000", tall}, {"32000 x 10", wide}, {"30 x 20 with a box", tiny}};
}

// The grid measured from the lines detection found in the matrix is the grid measured from
// lines looked for afresh; detection keeps no lines it found in another matrix than it gives back.
TEST(PageAnalysisModes, LinesKeptFromDetectionMeasureTheSameGrid) {
    int kept = 0;
    for (const FieldKind kind : testkit::AllFieldKinds()) {
        for (const std::uint32_t seed : {1u, 2u}) {
            const testkit::FieldPage page = testkit::DrawFieldPage(kind, seed, kSmallPages);
            SCOPED_TRACE(page.truth.description.toStdString());
            imaging::Canvas canvas;
            canvas.SetPicture(page.image);
            analysis::BinaryMatrix matrix;
            analysis::CornerPoints corners;
            std::optional<analysis::LongLines> lines;
            if (analysis::DetectPage(AnalysisMode::Robust, canvas, kMargin, matrix, corners, {},
                                     &lines) != DrawingClass::FrameClass ||
                !lines)
                continue;
            ++kept;
            const analysis::TitleBlock fromKept = analysis::MeasureTitleBlock(
                AnalysisMode::Robust, matrix, corners, nullptr, &*lines);
            const analysis::TitleBlock afresh =
                analysis::MeasureTitleBlock(AnalysisMode::Robust, matrix, corners);
            EXPECT_EQ(fromKept, afresh);
        }
    }
    EXPECT_GT(kept, 0);
}

TEST(PageAnalysisModes, RobustModeNeverThrows) {
    for (const auto& [name, image] : PathologicalPages()) {
        SCOPED_TRACE(name);
        imaging::Canvas canvas;
        canvas.SetPicture(image);
        analysis::BinaryMatrix matrix;
        analysis::CornerPoints corners;
        DrawingClass found = DrawingClass::FrameClass;
        EXPECT_NO_THROW(
            found = analysis::DetectPage(AnalysisMode::Robust, canvas, kMargin, matrix, corners));
        EXPECT_NE(found, DrawingClass::FrameClass);
        // Corners from nowhere, or pointing outside the page.
        analysis::CornerPoints outside;
        outside.topLeft = {-50, -50};
        outside.bottomRight = {90000, 90000};
        outside.bottomLeft = {-50, 90000};
        outside.topRight = {90000, -50};
        for (const analysis::CornerPoints& given : {corners, outside})
            EXPECT_NO_THROW(analysis::MeasureTitleBlock(AnalysisMode::Robust, matrix, given));
    }
}

TEST(PageAnalysisModes, RobustModeRunsOnSeveralThreadsAtOnce) {
    const std::vector<FieldKind> kinds = {FieldKind::Skewed, FieldKind::Crossings,
                                          FieldKind::Scanned, FieldKind::CornerBlock};
    std::vector<QImage> pages;
    for (FieldKind kind : kinds)
        pages.push_back(testkit::DrawFieldPage(kind, 3, kSmallPages).image);
    std::vector<Outcome> alone;
    for (const QImage& page : pages)
        alone.push_back(Analyse(AnalysisMode::Robust, page));
    std::vector<Outcome> together(pages.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < pages.size(); ++i)
        threads.emplace_back([&, i] { together[i] = Analyse(AnalysisMode::Robust, pages[i]); });
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(testkit::FieldKindName(kinds[i]));
        ExpectSameOutcome(alone[i], together[i]);
    }
}

}  // namespace
