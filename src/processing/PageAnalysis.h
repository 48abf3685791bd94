// The analysis a pass makes of a page, on its own: for `morvane-cli analyze`, for reading a
// page's title and number outside a pass (the catalogue, the bookmarks of a bound PDF), and for
// tools that want to know what a pass would find without editing anything.
#pragma once

#include "analysis/PageLayout.h"
#include "imaging/FileError.h"
#include "processing/Pass.h"

#include <QSize>

namespace processing {

struct PageAnalysis {
    imaging::FileStatus read;  // why the page could not be read
    QSize size;                // of the page as analysed (after straightening)
    analysis::PageLayout layout;
    // The page as it came, when it was straightened (its pixels, turned smoothly, are the best a
    // reader of its cells can have); empty otherwise.
    QImage asLoaded;
    // Degrees the page was turned by (clockwise) to stand upright before it was analysed; false
    // `orientationKnown` for a page whose orientation cannot be told (a pass skips it; its layout
    // here is that of the page as it came).
    int uprightTurnDegrees = 0;
    bool orientationKnown = true;

    // The degrees the page was turned by before its layout was made.
    double TurnedBy() const { return layout.straightened ? layout.lean : 0; }
};

// Loads the page file into the workspace, detects its frame or table, turns it upright by quarter
// turns where the robust analysis finds it scanned sideways or upside down, straightens a frame- or
// table-class page that leans 0.1 to under 5 degrees when `straighten` is set (and detects again:
// the class found first stands), and measures the title block under a frame, exactly as a pass
// does, with the analysis the options ask for (exactAnalysis). The workspace's page and matrix
// are then the page as analysed.
PageAnalysis AnalysePageFile(const QString& path, bool straighten,
                             const ProcessingOptions& options, PassWorkspace& workspace);

// The same for a page already in memory (a rendered PDF page, a page drawn in a test).
PageAnalysis AnalysePageImage(const QImage& page, bool straighten,
                              const ProcessingOptions& options, PassWorkspace& workspace);

}  // namespace processing
