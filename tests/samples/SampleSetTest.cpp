// The sample drawing set: complete, the same every time, each page drawn as its description says,
// and analysed by the program into exactly what was drawn.
#include "samples/SampleSet.h"

#include "analysis/PageAnalysis.h"
#include "analysis/FrameDetection.h"
#include "analysis/TableTitleBlock.h"
#include "imaging/Canvas.h"
#include "imaging/Rotation.h"
#include "processing/Straightening.h"
#include "support/TestSupport.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using samples::PageKind;
using samples::SamplePage;

bool Dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

int DarkPixels(const QImage& image, const QRect& box) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += Dark(image, x, y);
    return count;
}

// Dark runs met along row y between two columns.
int DarkRuns(const QImage& image, int y, int from, int to) {
    int runs = 0;
    for (int x = from; x <= to; ++x)
        if (Dark(image, x, y) && (x == from || !Dark(image, x - 1, y))) ++runs;
    return runs;
}

TEST(SampleSet, HoldsEveryKindOfPageTheProgramWorksOn) {
    const samples::SampleSet set = samples::DescribeSampleSet();
    int frames = 0, skewed = 0, tables = 0;
    QSet<QString> names;
    QSet<int> widths;
    for (const SamplePage& page : set.pages) {
        SCOPED_TRACE(page.fileName.toStdString());
        names.insert(page.fileName);
        EXPECT_GE(page.dotsPerInch, 150);
        EXPECT_LE(page.dotsPerInch, 200);
        EXPECT_EQ(page.expectedClass, page.kind == PageKind::Table ? 4 : 8);
        if (page.kind == PageKind::Table) {
            ++tables;
            EXPECT_TRUE(page.cellsPerRow.empty());
            continue;
        }
        ++frames;
        if (page.skewDegrees != 0) {
            ++skewed;
            EXPECT_GE(std::abs(page.skewDegrees), 0.5);
            EXPECT_LE(std::abs(page.skewDegrees), 3.0);
            continue;
        }
        widths.insert(page.width);
        // Close to the page edges, the binding margin on the left the widest.
        const QRect& frame = page.frame;
        EXPECT_LT(frame.left() - 2, 400);
        EXPECT_LT(frame.top() - 1, 180);
        EXPECT_GT(frame.right() + 2, page.width - 180);
        EXPECT_GT(frame.bottom() + 1, page.height - 180);
        EXPECT_GT(frame.left(), page.width - 1 - frame.right());
        EXPECT_GE(page.frameThickness, 4);
        EXPECT_LE(page.frameThickness, 5);
        ASSERT_EQ(page.cellsPerRow.size(), 2u);
        EXPECT_NE(page.cellsPerRow[0], page.cellsPerRow[1]);
    }
    EXPECT_EQ(names.size(), static_cast<qsizetype>(set.pages.size()));
    EXPECT_GE(frames - 1, 8);  // besides the standard frame
    EXPECT_GE(skewed, 2);
    EXPECT_EQ(tables, 2);
    EXPECT_TRUE(names.contains(QStringLiteral("竣工图框.png")));
    EXPECT_TRUE(widths.contains(2480) && widths.contains(6622));  // A3 at 150 dpi, A1 at 200 dpi
    EXPECT_GE(set.pdfPageCount, 12);
    EXPECT_TRUE(set.pdfFileName.endsWith(QStringLiteral(".pdf")));
}

TEST(SampleSet, IsTheSameEveryTime) {
    const samples::SampleSet first = samples::DescribeSampleSet();
    const samples::SampleSet second = samples::DescribeSampleSet();
    ASSERT_EQ(first.pages.size(), second.pages.size());
    for (size_t i = 0; i < first.pages.size(); ++i) {
        EXPECT_EQ(first.pages[i].fileName, second.pages[i].fileName);
        EXPECT_EQ(first.pages[i].frame, second.pages[i].frame);
    }
    for (const SamplePage& page : first.pages) {
        if (page.skewDegrees == 0 && page.width > 2500) continue;  // a few pages are enough
        EXPECT_EQ(testsupport::DifferingPixels(samples::DrawSamplePage(page),
                                               samples::DrawSamplePage(page)),
                  0)
            << page.fileName.toStdString();
    }
    EXPECT_TRUE(samples::DrawSamplePage(SamplePage{}).isNull());
}

TEST(SampleSet, StraightPagesAreDrawnWhereTheirDescriptionSays) {
    for (const SamplePage& page : samples::DescribeSampleSet().pages) {
        if (page.skewDegrees != 0) continue;
        SCOPED_TRACE(page.fileName.toStdString());
        const QImage image = samples::DrawSamplePage(page);
        ASSERT_EQ(image.size(), QSize(page.width, page.height));
        const QRect& frame = page.frame;
        const int t = page.frameThickness;
        // Every row and column of the outline is dark; the page around it is blank.
        for (int i = 0; i < t; ++i) {
            for (int s = 0; s <= 8; ++s) {
                const int x = frame.left() + frame.width() * s / 8 - (s == 8);
                const int y = frame.top() + frame.height() * s / 8 - (s == 8);
                EXPECT_TRUE(Dark(image, x, frame.top() + i) && Dark(image, x, frame.bottom() - i));
                EXPECT_TRUE(Dark(image, frame.left() + i, y) && Dark(image, frame.right() - i, y));
            }
        }
        EXPECT_EQ(DarkPixels(image, QRect(frame.left(), frame.top() - 3, frame.width(), 3)), 0);
        EXPECT_EQ(DarkPixels(image, QRect(frame.left() - 3, frame.top(), 3, frame.height())), 0);

        const bool standard = page.kind == PageKind::StandardFrame;
        // The standard frame's title and number cells wait empty for what is pasted into them.
        EXPECT_EQ(DarkPixels(image, page.titleArea) > 0, !standard);
        EXPECT_EQ(DarkPixels(image, page.numberArea) > 0, !standard);
        if (page.kind == PageKind::Table) continue;

        // Along the top of row 1 and the bottom of row 2, clear of the texts, only the frame edges
        // and the dividers are met; the first cell has no rule between the rows.
        EXPECT_EQ(DarkRuns(image, page.titleArea.top() + 2, frame.left(), frame.right()) - 1,
                  page.cellsPerRow[0]);
        EXPECT_EQ(DarkRuns(image, page.numberArea.bottom() - 2, frame.left(), frame.right()) - 1,
                  page.cellsPerRow[1]);
        const int x = frame.left() + t + 3;
        EXPECT_EQ(DarkPixels(image, QRect(QPoint(x, page.titleArea.top()),
                                          QPoint(x, page.numberArea.bottom()))),
                  0);
    }
}

// Detection, the straightening of turned pages, the cells the default entries name and the
// table-class edits, run as the pipeline runs them (keeping only the compiled-by item without a
// standard frame pastes no cell, but still counts).
TEST(SampleSet, AnalysisFindsWhatWasDrawn) {
    for (const SamplePage& page : samples::DescribeSampleSet().pages) {
        SCOPED_TRACE(page.fileName.toStdString());
        imaging::Canvas canvas;
        canvas.SetPicture(samples::DrawSamplePage(page));
        canvas.SetFontName(QStringLiteral("Times New Roman"));
        analysis::BinaryMatrix matrix;
        analysis::CornerPoints corners;
        const auto found = analysis::FindFrameCorners(canvas, 5, matrix, corners);
        ASSERT_EQ(static_cast<int>(found), page.expectedClass);

        const double lean = analysis::LeanOf(corners);
        if (page.skewDegrees == 0) {
            EXPECT_EQ(corners.topLeft, page.frame.topLeft() + QPoint(-2, -1));
            EXPECT_EQ(corners.bottomRight, page.frame.bottomRight() + QPoint(2, 1));
            EXPECT_EQ(lean, 0);
        } else {
            // Measured as drawn, and turned level the way the pipeline does.
            EXPECT_NEAR(lean, -page.skewDegrees, 0.1);
            ASSERT_TRUE(processing::NeedsStraightening(lean));
            imaging::Canvas level;
            imaging::RotateCanvas(canvas, lean, level);
            canvas.SetPicture(level.Image());
            corners.Clear();
            analysis::FindFrameCorners(canvas, 5, matrix, corners);
            EXPECT_LT(std::abs(analysis::LeanOf(corners)), 0.1);
        }

        if (page.kind == PageKind::Table) {
            analysis::TableEditOptions options;
            options.replaceTopLeftLine = true;
            options.topLeftLineText = QStringLiteral("工程名称：样例");
            imaging::Canvas scratch;
            EXPECT_EQ(
                analysis::EditTableTitleBlock(canvas, scratch, matrix, corners, options, nullptr),
                (analysis::TableEditFlags{true, true, true}));
            continue;
        }
        // (The analysis tests count the rows and cells; here, the merged cell and the cells that
        // the default region entries and cell edits name.)
        const analysis::TitleBlock block =
            analysis::MeasureTitleBlock(analysis::AnalysisMode::Exact, matrix, corners);
        ASSERT_EQ(block.Rows(), 2);
        EXPECT_EQ(block.At({1, 1})->rowSpan, 2);  // the first cell spans both rows

        const bool standard = page.kind == PageKind::StandardFrame;
        const std::optional<analysis::TitleBlockCell> title = block.At({1, standard ? 4 : 9});
        const std::optional<analysis::TitleBlockCell> number = block.At({2, standard ? 11 : 10});
        ASSERT_TRUE(title && number);
        EXPECT_TRUE(block.At({1, 10}));  // 编制 on the standard frame
        EXPECT_TRUE(block.At({1, 8}));
        EXPECT_TRUE(block.At({2, 8}));
        if (page.skewDegrees != 0) continue;  // turned twice: the cells moved
        // The measured cells are the drawn insides, less the light rows and columns by the rules.
        for (const auto& [cell, drawn] :
             {std::pair{title->inside, page.titleArea}, {number->inside, page.numberArea}}) {
            EXPECT_NEAR(cell.left(), drawn.left(), 2);
            EXPECT_NEAR(cell.top(), drawn.top(), 2);
            EXPECT_NEAR(cell.right(), drawn.right(), 2);
            EXPECT_NEAR(cell.bottom(), drawn.bottom(), 2);
        }
    }
}

}  // namespace
