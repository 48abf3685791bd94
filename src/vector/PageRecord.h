// What the analysis of one page of a PDF drawing set found and decided: the pass's outcome and
// reason, the layout the composition places by, the marks the pass drew, the title and number
// read, and what it cost. Made from a pass report by RecordOf, the one place that reads the
// report's layout; travels from a worker process to the composer as bytes.
//
// Units: pixels of the page's rendering at the analysis zoom, y down, rectangles with both
// corners included; after a turn (turnDegrees != 0) the pixels of the turned rendering, as the
// pass left the page.
#pragma once

#include "analysis/PageLayout.h"
#include "imaging/CanvasMarks.h"
#include "processing/PassReport.h"
#include "processing/ProcessingOptions.h"
#include "reading/ReadingCheck.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vector {

// How the page goes into the result.
enum class PagePlacement {
    Unchanged,     // skipped: the source page as it is
    Composed,      // rebuilt on the standard frame from its drawing area, title and number
    EditedInPlace  // the page itself with the pass's edits
};

struct TextReadingRecord {
    QString text;
    int confidence = 0;  // 100 for an exact reading
    bool exact = false;  // read from the page's own text
};

struct PageRecord {
    int page = 0;  // from 1
    QString file;  // how the pass named the page ("set.pdf 第3页")

    processing::PassOutcome outcome = processing::PassOutcome::Skipped;
    processing::PassReason reason;
    std::vector<processing::PassReason> warnings;
    int drawingClass = 0;
    double lean = 0;
    PagePlacement placement = PagePlacement::Unchanged;

    QSize canvas;  // the rendering
    // The pass first set the page upright by this many clockwise quarter turns (a sheet plotted
    // sideways), then turned it level by `turnDegrees` (0: not turned).
    int uprightQuarterTurns = 0;
    double turnDegrees = 0;
    QSize turnedCanvas;  // the page as the pass left it
    // Composed pages: the drawing area, the title and the number as fitted to their ink.
    std::array<QRect, 3> regions{};
    imaging::CanvasMarks marks;  // drawn on the page after its analysis
    int pageNumber = 0;          // the number stamped (page-number mode)
    // The seal stamped (seal mode), in the pass's pixels, and the rendering's resolution.
    std::optional<QRect> seal;
    double dotsPerInch = 0;

    // The title's and the number's cells (inside their rules), where the pass found them.
    std::optional<QRect> titleCell, numberCell;
    std::optional<TextReadingRecord> title, number;  // the source's, the number as rebuilt
    // Set where the page is placed, not by the analysis: the page's annotations the result
    // lost (over its removed title block, links, form fields), each its kind and text.
    QStringList annotationsLeftOut;
    // Which readings a clerk must look at (ReadingCheck.h): set where the cells are read.
    reading::ReadingMarks readingMarks;
    // Composed pages: the drawing's size on paper against the source's (1: its own scale).
    double drawingScale = 1;

    double renderSeconds = 0, passSeconds = 0, readSeconds = 0;
};

// Where the pass took the rendering's pixels: from the rendering to the page as the pass left it.
QTransform PassTurn(const PageRecord& record);

// The record of a pass over the page rendered at `canvas` pixels; `turnedCanvas` is the size
// the pass left the page at, `mode` the mode it ran in.
PageRecord RecordOf(const processing::PassReport& report, processing::ProcessingMode mode,
                    QSize canvas, QSize turnedCanvas);

// The cell a region entry of the options names on a frame-class page's grid, inside its rules as
// the frame swap takes a cell's text, in the page's pixels; nullopt when not found.
std::optional<QRect> CellOf(const analysis::TitleBlock& block, analysis::CellRef ref);

QByteArray Serialise(const PageRecord& record);
// False when the bytes are no record.
bool Deserialise(const QByteArray& bytes, PageRecord& record);

}  // namespace vector
