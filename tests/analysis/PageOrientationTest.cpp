// Which way up a page stands: a frame page of each title-block layout, turned by every quarter
// turn, is found turned by the turn that sets it upright; a ruled table page turned sideways,
// whose text runs down its columns and which holds no title block to tell the way by, is said
// to be turned without a turn to set it upright. Lines turned four times are the lines again.
#include "analysis/LongLines.h"
#include "analysis/PageAnalysis.h"
#include "analysis/PageOrientation.h"
#include "analysis/PageStructure.h"
#include "imaging/Canvas.h"
#include "imaging/QuarterTurn.h"
#include "testkit/FieldPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testkit::FieldKind;

// Small pages keep the table quick; the layouts are the same at every resolution.
const testkit::FieldPageOptions kSmallPages{100};

analysis::PageOrientation OrientationOf(const QImage& image) {
    imaging::Canvas canvas;
    canvas.SetPicture(image);
    analysis::BinaryMatrix matrix;
    analysis::CornerPoints corners;
    std::optional<analysis::LongLines> lines;
    analysis::DetectPage(analysis::AnalysisMode::Robust, canvas, 5, matrix, corners, {}, &lines);
    return analysis::FindPageOrientation(
        matrix, lines ? *lines : analysis::FindLongLines(matrix, analysis::MinLineLength(matrix)));
}

struct TurnCase {
    FieldKind kind;  // a bottom table, a corner block or an edge strip
    std::uint32_t seed;
    int turnedBy;  // clockwise quarter turns the sheet was turned by
    // Cut to the frame with the same margin all round: no binding margin tells the way, a bottom
    // table turned by a quarter turn looks like an edge strip and the text must tell them apart.
    bool cut = false;
};

class TurnedPageTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnedPageTest, TheTurnThatSetsItUprightIsFound) {
    const TurnCase c = GetParam();
    const testkit::FieldPage page = testkit::DrawFieldPage(c.kind, c.seed, kSmallPages);
    SCOPED_TRACE(page.truth.description.toStdString());
    const QImage sheet =
        c.cut ? page.image.copy(page.truth.frame.adjusted(-20, -20, 20, 20)) : page.image;
    const analysis::PageOrientation found =
        OrientationOf(imaging::TurnedByQuarters(sheet, c.turnedBy));
    EXPECT_TRUE(found.known);
    EXPECT_EQ(found.quarterTurns, (4 - c.turnedBy) % 4);
}

std::vector<TurnCase> TurnCases() {
    std::vector<TurnCase> cases;
    for (const FieldKind kind : {FieldKind::Clean, FieldKind::CornerBlock, FieldKind::EdgeStrip}) {
        for (int turns = 0; turns < 4; ++turns)
            cases.push_back({kind, 3, turns});
    }
    for (const FieldKind kind : {FieldKind::Clean, FieldKind::EdgeStrip}) {
        for (int turns = 0; turns < 4; ++turns)
            cases.push_back({kind, 4, turns, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, TurnedPageTest, ::testing::ValuesIn(TurnCases()),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             std::string name = testkit::FieldKindName(info.param.kind);
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name + "_turned_" + std::to_string(90 * info.param.turnedBy) +
                                    (info.param.cut ? "_cut_to_the_frame" : "");
                         });

TEST(PageOrientation, ATableTurnedSidewaysCannotBeToldWhichWay) {
    const testkit::FieldPage page = testkit::DrawFieldPage(FieldKind::TablePage, 1, kSmallPages);
    const analysis::PageOrientation upright = OrientationOf(page.image);
    EXPECT_TRUE(upright.known);
    EXPECT_EQ(upright.quarterTurns, 0);
    for (const int turns : {1, 3}) {
        SCOPED_TRACE(turns);
        EXPECT_FALSE(OrientationOf(imaging::TurnedByQuarters(page.image, turns)).known);
    }
}

TEST(PageOrientation, APageWithoutLinesStaysAsItIs) {
    QImage blank(800, 600, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const analysis::PageOrientation found = OrientationOf(blank);
    EXPECT_TRUE(found.known);
    EXPECT_EQ(found.quarterTurns, 0);
}

TEST(PageOrientation, LinesTurnedFourTimesAreTheLinesAgain) {
    analysis::LongLines lines;
    analysis::Line h;
    h.horizontal = true;
    h.a = 40.5;
    h.b = 0.01;
    h.from = 10;
    h.to = 300;
    h.thickness = 3;
    analysis::Line v = h;
    v.horizontal = false;
    v.a = 77;
    v.b = -0.01;
    v.from = 20;
    v.to = 150;
    lines.horizontal = {h};
    lines.vertical = {v};
    // One quarter turn of a 400 x 200 page: (x, y) goes to (199 - y, x).
    const analysis::LongLines once = analysis::TurnLines(lines, 400, 200, 1);
    ASSERT_EQ(once.vertical.size(), 1u);
    ASSERT_EQ(once.horizontal.size(), 1u);
    const QPointF p = h.At(100), q = once.vertical.front().At(100);
    EXPECT_NEAR(q.x(), 199 - p.y(), 1e-9);
    EXPECT_NEAR(q.y(), p.x(), 1e-9);
    const analysis::LongLines back = analysis::TurnLines(lines, 400, 200, 4);
    for (const auto& [before, after] :
         {std::pair{lines.horizontal.front(), back.horizontal.front()},
          std::pair{lines.vertical.front(), back.vertical.front()}}) {
        EXPECT_EQ(after.horizontal, before.horizontal);
        EXPECT_NEAR(after.a, before.a, 1e-9);
        EXPECT_NEAR(after.b, before.b, 1e-9);
        EXPECT_EQ(after.from, before.from);
        EXPECT_EQ(after.to, before.to);
    }
}

}  // namespace
