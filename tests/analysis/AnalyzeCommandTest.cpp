// morvane-cli analyze as a black box, on pages drawn here and written as PNG files.
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"
#include "samples/SampleSet.h"

#include "PageFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fixtures::FillBox;
using testsupport::RunCli;

class AnalyzeCommand : public ::testing::Test {
  protected:
    // A failed ASSERT here ends the setup, and gtest then skips the test body, so no test runs the
    // tool on half-prepared pages.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A frame (100..2300 x 100..1100, 4 thick) over a two-row table whose first cell spans
        // both rows: rule A on rows 950-952, rule B on 1020-1021 from the first divider, dividers
        // at 800 and 1500.
        imaging::Canvas page;
        fixtures::NewPage(page, 2400, 1200);
        fixtures::DrawFrame(page, 100, 100, 2300, 1100, 4);
        FillBox(page, 100, 950, 2300, 952);
        // Starting at 800 instead of 100 leaves the first column undivided, which is what makes
        // its cell span both rows.
        FillBox(page, 800, 1020, 2300, 1021);
        // The dividers fill the gap between rule A, which ends on row 952, and the frame's bottom
        // edge, which starts on row 1097.
        FillBox(page, 800, 953, 801, 1096);
        FillBox(page, 1500, 953, 1501, 1096);
        ASSERT_TRUE(imaging::SaveImageFile(page.Image(), Path("frame.png")));
        // The same page turned 1 degree clockwise: its top edge falls to the right.
        imaging::Canvas turned;
        imaging::RotateCanvas(page, 1.0, turned);
        ASSERT_TRUE(imaging::SaveImageFile(turned.Image(), Path("skewed.png")));
        // This file exists and can be opened but holds no picture, a different failure from a path
        // that isn't there. Leaving SetUp destroys the QFile, which flushes and closes it before
        // the tool reads it.
        QFile broken(Path("broken.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not an image");
    }

    // Only joins the names. It doesn't check that the file exists, so a test can also ask for one
    // that was never written.
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Uses EXPECT because gtest's ASSERT macros can't stand in a function that returns a value.
    // Text that doesn't parse is reported and gives an empty object, so later lookups see defaults
    // instead of crashing.
    static QJsonObject Parse(const QString& line) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        return document.object();
    }

    // Removes the directory and the pages in it when the fixture is destroyed.
    QTemporaryDir dir;
};

// The outer brace is left open on purpose: kFrameLayout closes it, and a "rotated" key can be put
// between the two. Each cell is left, top, right, bottom, starting 3 pixels after a rule and
// ending 2 before the next: 801 + 3 = 804, 1500 - 2 = 1498. The merged cell is listed in both
// rows, its minus signs marking the joined edges, so there are six entries here against five in
// the layout.
const char kFrameLine[] =
    R"({"file": "frame.png", "width": 2400, "height": 1200, "class": 8, )"
    R"("corners": [[98, 99], [2302, 1101], [98, 1101], [2302, 99]], "angle": 0, )"
    R"("grid": {"rows": 2, "columns": 3, "cells": [)"
    R"([106, -955, 798, -1095], [804, 955, 1498, 1018], [1504, 955, 2295, 1018], )"
    R"([106, 955, 798, -1095], [804, 1024, 1498, 1095], [1504, 1024, 2295, 1095]]})";

// The layout the pass report carries, after the keys the line has always had: the merged first
// cell once, spanning both rows.
const char kFrameLayout[] =
    R"(, "layout": {"class": "FrameClass", "frame": {"topLeft": [98, 99], "topRight": [2302, 99], )"
    R"("bottomLeft": [98, 1101], "bottomRight": [2302, 1101]}, "lean": 0, "straightened": false, )"
    R"("titleBlock": {"rows": 2, "columns": 3, "cells": [)"
    R"({"row": 1, "column": 1, "rowSpan": 2, "inside": [106, 955, 798, 1095]}, )"
    R"({"row": 1, "column": 2, "rowSpan": 1, "inside": [804, 955, 1498, 1018]}, )"
    R"({"row": 1, "column": 3, "rowSpan": 1, "inside": [1504, 955, 2295, 1018]}, )"
    R"({"row": 2, "column": 2, "rowSpan": 1, "inside": [804, 1024, 1498, 1095]}, )"
    R"({"row": 2, "column": 3, "rowSpan": 1, "inside": [1504, 1024, 2295, 1095]}]}}})";

TEST_F(AnalyzeCommand, PrintsOneJsonLinePerFileAndGoesOnAfterAnUnreadableOne) {
    const testsupport::CliResult result =
        RunCli({QStringLiteral("analyze"), QStringLiteral("--json"), Path("frame.png"),
                Path("broken.png"), Path("missing.png"), Path("skewed.png")});
    EXPECT_EQ(result.exitCode, 1);
    // Dropping empty parts keeps the newline after the last object from counting as a fifth line.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
    // Compared as text, not as parsed JSON, so key order, spacing and number format are fixed too.
    EXPECT_EQ(lines[0].toStdString(), std::string(kFrameLine) + kFrameLayout);
    for (const int i : {1, 2}) {
        const QJsonObject error = Parse(lines[i]);
        // QJsonObject returns its keys sorted, so this checks that exactly these two are present,
        // whatever order they were printed in.
        EXPECT_EQ(error.keys(), (QStringList{QStringLiteral("error"), QStringLiteral("file")}));
        EXPECT_FALSE(error.value(QStringLiteral("error")).toString().isEmpty());
    }
    EXPECT_EQ(Parse(lines[2]).value(QStringLiteral("file")).toString(),
              QStringLiteral("missing.png"));
    const QJsonObject skewed = Parse(lines[3]);
    EXPECT_EQ(skewed.value(QStringLiteral("class")).toInt(), 8);
    // The sign is opposite to the turn given to RotateCanvas: +1.0 there is reported as about -1.0
    // here.
    EXPECT_NEAR(skewed.value(QStringLiteral("angle")).toDouble(), -1.0, 0.05);
    // Without --deskew the key is left out altogether, not printed as false.
    EXPECT_FALSE(skewed.contains(QStringLiteral("rotated")));
}

TEST_F(AnalyzeCommand, DeskewReportsTheStraightenedPage) {
    const testsupport::CliResult result =
        RunCli({QStringLiteral("analyze"), QStringLiteral("--deskew"), QStringLiteral("--json"),
                Path("skewed.png"), Path("frame.png")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    const QJsonObject skewed = Parse(lines[0]);
    EXPECT_TRUE(skewed.value(QStringLiteral("rotated")).toBool());
    EXPECT_EQ(skewed.value(QStringLiteral("class")).toInt(), 8);
    // The angle is the one left after straightening, so it's near 0 and no longer near -1.
    EXPECT_LT(std::abs(skewed.value(QStringLiteral("angle")).toDouble()), 0.1);
    const QJsonObject grid = skewed.value(QStringLiteral("grid")).toObject();
    EXPECT_EQ(grid.value(QStringLiteral("rows")).toInt(), 2);
    EXPECT_EQ(grid.value(QStringLiteral("columns")).toInt(), 3);
    // Two rows of three: the merged cell counts once in each row it spans.
    EXPECT_EQ(grid.value(QStringLiteral("cells")).toArray().size(), 6);
    // A level page is reported as not rotated, with its measurements unchanged. The new key goes
    // between the grid and the layout.
    EXPECT_EQ(lines[1].toStdString(),
              std::string(kFrameLine) + R"(, "rotated": false)" + kFrameLayout);
}

TEST_F(AnalyzeCommand, SummarisesPagesAsText) {
    const testsupport::CliResult result =
        RunCli({QStringLiteral("analyze"), Path("frame.png"), Path("broken.png")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains(QStringLiteral("FrameClass (8)")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("top-left (98, 99)")));
    // The text form gives the merged cell once, with plain positive coordinates and its row span.
    EXPECT_TRUE(result.out.contains(QStringLiteral("(106, 955, 798, 1095)x2 rows")));
    EXPECT_TRUE(result.err.contains(QStringLiteral("broken.png")));
    // In text mode the failure goes to the error stream only, whereas with --json it takes a line
    // of the normal output.
    EXPECT_FALSE(result.out.contains(QStringLiteral("broken.png")));
}

// Covers no arguments, an option without a file, and a misspelt option before a readable file.
// Exit code 2 sets these apart from the 1 given for unreadable pages, and nothing may reach the
// normal output.
TEST_F(AnalyzeCommand, RefusesBadArguments) {
    for (const QStringList& args :
         {QStringList{QStringLiteral("analyze")},
          QStringList{QStringLiteral("analyze"), QStringLiteral("--json")},
          QStringList{QStringLiteral("analyze"), QStringLiteral("--jsn"), Path("frame.png")}}) {
        const testsupport::CliResult result = RunCli(args);
        EXPECT_EQ(result.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("usage: morvane-cli analyze")));
        EXPECT_TRUE(result.out.isEmpty());
    }
}

}  // namespace

namespace {

TEST_F(AnalyzeCommand, ExactAndRobustAgreeOnCleanPagesAndPartOnAStronglySkewedOne) {
    // A level page of black lines: the page's lines confirm what the corner walks find. (The
    // turned page is not: there the robust lean comes from the long edges.)
    const QStringList clean = {Path("frame.png")};
    // The empty string stands for a run without --deskew and is never passed on as an argument.
    for (const QString& deskew : {QString(), QStringLiteral("--deskew")}) {
        QStringList args = {QStringLiteral("analyze"), QStringLiteral("--json")};
        if (!deskew.isEmpty()) args << deskew;
        const testsupport::CliResult robust = RunCli(args + clean);
        const testsupport::CliResult exact = RunCli(args + QStringList{"--exact"} + clean);
        ASSERT_EQ(robust.exitCode, 0);
        EXPECT_EQ(robust.out.toStdString(), exact.out.toStdString());
    }
    // Turned 3 degrees the frame's top edge leaves the band the corner walks accept.
    imaging::Canvas page, turned;
    // The canvas drawn in SetUp was local to it, so the page is read back from its file.
    ASSERT_TRUE(imaging::LoadImageFile(page, Path("frame.png")));
    // Over the frame's width of 2200 pixels, 3 degrees moves one end of the top edge about 115
    // pixels against the other (2200 x sin 3), compared with about 38 at 1 degree.
    imaging::RotateCanvas(page, 3.0, turned);
    ASSERT_TRUE(imaging::SaveImageFile(turned.Image(), Path("steep.png")));
    const QJsonObject robust = Parse(RunCli({QStringLiteral("analyze"), QStringLiteral("--json"),
                                             QStringLiteral("--deskew"), Path("steep.png")})
                                         .out.trimmed());
    const QJsonObject exact =
        Parse(RunCli({QStringLiteral("analyze"), QStringLiteral("--json"),
                      QStringLiteral("--deskew"), QStringLiteral("--exact"), Path("steep.png")})
                  .out.trimmed());
    EXPECT_EQ(robust.value(QStringLiteral("class")).toInt(), 8);
    EXPECT_TRUE(robust.value(QStringLiteral("rotated")).toBool());
    EXPECT_LE(std::abs(robust.value(QStringLiteral("angle")).toDouble()), 0.05);
    // Only the difference matters: the test doesn't fix which other class the exact run reports.
    EXPECT_NE(exact.value(QStringLiteral("class")).toInt(), 8);
}

// A plain TEST with its own directory, since it needs the sample set and none of the fixture's
// pages.
TEST(AnalyzeCommandReading, ReadAddsTheNumberAndTitleOfEachPage) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(samples::MakeSampleSet(dir.path(), &error)) << error.toStdString();
    // The file name holds the number and the title expected below, separated by a space.
    const QString page = QDir(dir.path()).filePath(QStringLiteral("S-02 基础平面布置图.png"));
    const testsupport::CliResult run = RunCli(
        {QStringLiteral("analyze"), QStringLiteral("--json"), QStringLiteral("--read"), page});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(run.out.trimmed().toUtf8()).object();
    EXPECT_EQ(object.value(QStringLiteral("number")).toString(), QStringLiteral("S-02"));
    EXPECT_EQ(object.value(QStringLiteral("title")).toString(), QStringLiteral("基础平面布置图"));
    // toInt() gives 0 for an absent key, so a value above 0 also shows that the key was printed.
    EXPECT_GT(object.value(QStringLiteral("numberConfidence")).toInt(), 0);
    EXPECT_GT(object.value(QStringLiteral("titleConfidence")).toInt(), 0);
    // Read right, and surely: nothing for a clerk to check.
    ASSERT_TRUE(object.value(QStringLiteral("numberNeedsCheck")).isBool());
    // The type is checked first because toBool() turns an absent key into false, which would let
    // the two checks below pass with nothing printed.
    ASSERT_TRUE(object.value(QStringLiteral("titleNeedsCheck")).isBool());
    EXPECT_FALSE(object.value(QStringLiteral("numberNeedsCheck")).toBool());
    EXPECT_FALSE(object.value(QStringLiteral("titleNeedsCheck")).toBool());
}

}  // namespace
