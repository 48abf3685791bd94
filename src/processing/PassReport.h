// What one pass of the pipeline found, did and shows: its report.
//
// A pass is a function from its inputs (Pass.h) to this report. The session adds the status text
// (it keeps the count of finished pages); the window applies the report to its widgets, the
// command line prints it, tests compare it. Coordinates are pixels of the page as the pass left
// it (after straightening); the highlights lie over the working canvas, or over the composition
// for a composed page's regions as they were taken from the page.
#pragma once

#include "analysis/CellGrid.h"
#include "analysis/FrameDetection.h"
#include "processing/PassReason.h"
#include "reading/TextReader.h"

#include <QRect>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace processing {

// The red outlines over the working canvas. In a content edit, Region0 to Region2 mark the cells
// of the first to the third edit.
enum class Highlight : int {
    Mark = 0,     // the marking rectangle: frame or table outline, compiled-by region
    Region0 = 1,  // drawing area
    Region1 = 2,  // title
    Region2 = 3,  // drawing number
};
constexpr int kHighlightCount = 4;

// Every pass ends with one of these.
enum class PassOutcome {
    Done,      // finished, and written into OK when saving is on (else the reason says so)
    Skipped,   // not finished: the reason says why
    Measured,  // the standard frame was measured
};

// The points at which a running pass lets the window show what it has so far.
enum class PassStage {
    Loaded,            // the page is on the working canvas
    TitleBlockInView,  // the preview scrolled to the title block
    Straightened,      // the page was turned level
    Saved,             // a result was written
};

enum class PreviewScroll { Unchanged, TitleBlock, PageNumberCorner };

// Which canvas the preview shows: the working page or the composition on the standard frame.
enum class ShownCanvas { Working, Composition };

struct PassTimings {
    double load = 0;      // seconds reading the page
    double analysis = 0;  // detecting, straightening, measuring the table
    double edit = 0;      // the mode's edits and the composition
    double save = 0;      // writing results
    double total = 0;
};

struct PassReport {
    QString file;  // the page, as listed in the drawing list

    // What the analysis found.
    bool analysed = false;  // detection ran (class detection is on)
    analysis::DrawingClass drawingClass = analysis::DrawingClass::NotClassified;
    // 0-3 frame (or table) corners; on a frame-class page 4/5 the drawing area, 6/7 the title,
    // 8/9 the number (top-left, bottom-right), as fitted to their ink.
    analysis::CornerPoints corners;
    // Degrees (0, 90, 180 or 270, clockwise) the page was turned by to stand upright before it
    // was analysed: a sheet scanned sideways or upside down.
    int uprightTurnDegrees = 0;
    double lean = 0;  // the top edge's lean as first found (on the upright page), degrees
    bool straightened = false;
    bool gridMeasured = false;  // the table under the frame was measured (grid may be empty)
    analysis::CellGrid grid;
    // A pass over the standard frame measures it: the regions when every one was found (the
    // outcome is then Measured), or the failure (the pass is skipped with it as its reason).
    std::optional<std::array<QRect, 4>> standardRegions;
    bool standardMeasurementFailed = false;

    // What came of it.
    PassOutcome outcome = PassOutcome::Skipped;
    PassReason reason;                 // why it was skipped, or why a finished page was not written
    std::vector<PassReason> warnings;  // what the pass left undone on a page it finished
    QString output;                    // the result written, empty when none
    int pageNumber = 0;                // the number stamped, in the page-number mode
    // The title and the drawing number read on a frame-class page (when the pass was asked to
    // read), and the number read back from its written composition.
    std::optional<reading::Reading> title, number, writtenNumber;

    // Texts: the status line (set by the session) and the hint (the analysis time).
    QString statusText;
    std::optional<QString> hintText;

    // What the window shows.
    ShownCanvas shown = ShownCanvas::Working;
    PreviewScroll scroll = PreviewScroll::Unchanged;
    bool scrollToTop = true;      // page-number corner: top or bottom
    bool scrollToCentre = false;  // page-number corner: centred or at the right edge
    bool frameIndicator = false;  // the class indicators
    bool tableIndicator = false;
    std::array<std::optional<QRect>, kHighlightCount> highlights{};
    std::optional<bool> drawingRegionListEnabled;  // unchanged when not set
    bool standardRegionListEnabled = false;

    PassTimings seconds;

    void Highlight(processing::Highlight which, const QRect& rect) {
        highlights[static_cast<size_t>(which)] = rect;
    }
};

}  // namespace processing
