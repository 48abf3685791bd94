// The analysis a pass makes of a page, on its own: for `morvane-cli analyze` and for tools that
// want to know what a pass would find without editing anything.
#pragma once

#include "analysis/CellGrid.h"
#include "analysis/FrameDetection.h"
#include "imaging/FileError.h"
#include "processing/Pass.h"

namespace processing {

struct PageAnalysis {
    imaging::FileStatus read;  // why the page could not be read
    int width = 0;             // of the page as analysed (after straightening)
    int height = 0;
    analysis::DrawingClass drawingClass = analysis::DrawingClass::NotClassified;
    analysis::CornerPoints corners;  // corners 0-3 of the page as analysed
    double lean = 0;                 // the top edge's lean on the page as analysed, degrees
    bool straightened = false;
    // Degrees the page was turned by (clockwise) to stand upright before it was analysed; false
    // `orientationKnown` for a page whose orientation cannot be told (a pass skips it; its class,
    // corners and grid here are those of the page as it came).
    int uprightTurnDegrees = 0;
    bool orientationKnown = true;
    analysis::CellGrid grid;  // a frame-class page's table; empty when none was found
};

// Loads the page file, detects its frame or table, turns it upright by quarter turns where the
// robust analysis finds it scanned sideways or upside down, straightens a frame- or table-class
// page that leans 0.1 to under 5 degrees when `straighten` is set (and detects again: the class
// found first stands), and measures the table under a frame, exactly as a pass does, with the exact
// or the robust analysis.
PageAnalysis AnalysePageFile(const QString& path, bool straighten, bool exact,
                             PassWorkspace& workspace);

}  // namespace processing
