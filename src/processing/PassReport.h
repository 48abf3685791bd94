// What one pass of the pipeline found, did and shows: its report.
//
// A pass is a function from its inputs (Pass.h) to this report. The session adds the status text
// (it keeps the count of finished pages); the window applies the report to its widgets, the
// command line prints it, tests compare it. Coordinates are pixels of the page as the pass left
// it (after straightening); the highlights lie over the page, also on a composed page, whose
// regions they show where they were taken from the page.
#pragma once

#include "analysis/PageLayout.h"
#include "imaging/CanvasMarks.h"
#include "processing/PassReason.h"
#include "reading/TextReader.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace processing {

// The red outlines the preview lays over the page, by what they show. Rectangles as (x, y, width,
// height) with the width and height of the corner-to-corner distance.
struct Highlights {
    std::optional<QRect> outline;      // the frame or table found
    std::optional<QRect> drawingArea;  // the regions taken from a frame page, or measured on the
    std::optional<QRect> title;        // standard frame
    std::optional<QRect> number;
    std::optional<QRect> compiledBy;                      // the standard frame's
    std::array<std::optional<QRect>, 3> editedCells{};  // the cells of the content edits
    std::optional<QRect> seal;                           // the seal stamped

    friend bool operator==(const Highlights&, const Highlights&) = default;
};

// Every pass ends with one of these.
enum class PassOutcome {
    Done,      // finished, and written into OK when saving is on (else the reason says so)
    Skipped,   // not finished: the reason says why
    Measured,  // the standard frame was measured
};

enum class PreviewScroll { Unchanged, TitleBlock, PageNumberCorner };

// Which canvas the preview shows: the working page or the composition on the standard frame.
enum class ShownCanvas { Working, Composition };

struct PassTimings {
    double load = 0;      // seconds reading the page
    double analysis = 0;  // detecting, straightening, measuring the table
    double reading = 0;   // reading the title and number cells (and checking what they hold)
    double edit = 0;      // the mode's edits and the composition
    double save = 0;      // writing results
    double total = 0;
};

struct PassReport {
    QString file;  // the page, as listed in the drawing list

    // What the analysis found: the page's layout, with the regions the pass took from it (or,
    // on the standard frame, the regions it measured there).
    bool analysed = false;  // detection ran (class detection is on)
    analysis::PageLayout layout;
    // Degrees (0, 90, 180 or 270, clockwise) the page was turned by to stand upright before it
    // was analysed: a sheet scanned sideways or upside down.
    int uprightTurnDegrees = 0;
    bool titleBlockMeasured = false;  // the title block was measured (it may be empty)
    // A pass over the standard frame measures it: Measured when every region was found (they are
    // in the layout's regions), else skipped with the failure as its reason.
    bool standardMeasurementFailed = false;

    // What the pass drew on the page after its analysis, when the input asks (resultElsewhere).
    imaging::CanvasMarks marks;

    // What came of it.
    PassOutcome outcome = PassOutcome::Skipped;
    PassReason reason;                 // why it was skipped, or why a finished page was not written
    std::vector<PassReason> warnings;  // what the pass left undone on a page it finished
    QString output;                    // the result written, empty when none
    // A resumed batch found the page done: this is the report its finishing pass recorded
    // (FinishedResult.h), not a pass run now.
    bool recovered = false;
    int pageNumber = 0;                // the number stamped, in the page-number mode
    // The seal's place (seal mode), and the resolution (dots per inch) that sized the seal or the
    // page number in millimetres (0 when nothing was).
    std::optional<QRect> seal;
    double dotsPerInch = 0;
    // The title and the drawing number read on a frame-class page (when the pass was asked to
    // read), and the number read back from its written composition.
    std::optional<reading::Reading> title, number, writtenNumber;
    // The checks of the carried cells ran and read the title cell as a title and the number cell
    // as a drawing number: the set's title block layout is learnt from such pages.
    bool carriedCellsFit = false;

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
    Highlights highlights;
    std::optional<bool> drawingRegionListEnabled;  // unchanged when not set
    bool standardRegionListEnabled = false;
    // The picture the preview shows (the page as edited, or the composition), when the pass was
    // asked to keep it, and the size of the page as the pass left it.
    QImage picture;
    QSize pageSize;

    PassTimings seconds;
};

}  // namespace processing
