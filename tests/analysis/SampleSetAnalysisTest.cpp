// The analysis on every page of the sample drawing set: the class drawn, and on frame pages the
// table's rows and cells as drawn. Pages go through detection as the pipeline takes them: a page
// leaning by 0.1 to under 5 degrees is straightened and detected again before its grid is built.
#include "analysis/CellGrid.h"
#include "analysis/FrameDetection.h"
#include "imaging/Canvas.h"
#include "imaging/Rotation.h"
#include "processing/Straightening.h"
#include "samples/SampleSet.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using analysis::DrawingClass;

TEST(SampleSetAnalysis, EveryPageGetsTheClassAndTheTableItWasDrawnWith) {
    const samples::SampleSet set = samples::DescribeSampleSet();
    ASSERT_FALSE(set.pages.empty());
    imaging::Canvas canvas, scratch;
    analysis::BinaryMatrix matrix;
    for (const samples::SamplePage& page : set.pages) {
        SCOPED_TRACE(page.fileName.toStdString());
        canvas.SetPicture(samples::DrawSamplePage(page));
        analysis::CornerPoints corners;
        const DrawingClass found = analysis::FindFrameCorners(canvas, 5, matrix, corners);
        EXPECT_EQ(static_cast<int>(found), page.expectedClass);
        if (found != DrawingClass::FrameClass) continue;

        const double lean = analysis::LeanOf(corners);
        EXPECT_EQ(processing::NeedsStraightening(lean), page.skewDegrees != 0) << lean;
        if (processing::NeedsStraightening(lean)) {
            imaging::RotateCanvas(canvas, lean, scratch);
            canvas.TakePictureFrom(scratch);
            corners.Clear();
            analysis::FindFrameCorners(canvas, 5, matrix, corners);
        }
        analysis::CellGrid grid;
        analysis::BuildCellGrid(matrix, corners, grid);
        ASSERT_EQ(grid.rows, static_cast<int>(page.cellsPerRow.size()));
        EXPECT_EQ(grid.columns,
                  *std::max_element(page.cellsPerRow.begin(), page.cellsPerRow.end()));
        for (int row = 0; row < grid.rows; ++row) {
            int cells = 0;
            for (int column = 0; column < grid.columns; ++column)
                cells += grid.At(row, column).left > 0;
            EXPECT_EQ(cells, page.cellsPerRow[row]) << "row " << row + 1;
        }
    }
}

}  // namespace
