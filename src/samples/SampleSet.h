// The sample drawing set: a deterministic folder of drawing pages a new user can try everything
// on, and that the tests and benchmarks use. Pages are drawn with the Canvas so that what the
// analysis should find (class, frame corners, table rows and columns) is known exactly.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace samples {

enum class PageKind {
    Frame,          // a drawing frame with the two-row title table under the drawing
    Table,          // a catalogue or cover page: a table away from the page edges
    StandardFrame,  // the standard as-built frame "竣工图框.png"
};

// What one sample page is and what was drawn on it.
struct SamplePage {
    QString fileName;  // e.g. "S-01 总平面图.png"
    PageKind kind = PageKind::Frame;
    int width = 0;  // pixels
    int height = 0;
    double skewDegrees = 0;  // the page was turned by this much after drawing (0: straight)
    int expectedClass = 0;   // analysis::DrawingClass code the page must get (8 or 4)
    // The frame's (or table's) outer rectangle as drawn, before any skew.
    QRect frame;
    // Cells per row of the table under the frame, top row first (frame pages and the standard
    // frame); empty for table pages.
    std::vector<int> cellsPerRow;
    QString title;   // the drawing title written in its cell (row 1, column 9 on frames)
    QString number;  // the drawing number, e.g. "S-12"

    int dotsPerInch = 0;
    int frameThickness = 0;  // pixels: the frame's edges (the table's outer border on table pages)
    // Where the title and the number were written, before any skew: the inside of their cells on
    // frame pages (row 1 column 9 and row 2 column 10; row 1 column 4 and row 2 column 11 on the
    // standard frame, whose cells are empty); on table pages the boxes of the line above the
    // table (its text is `title` there) and of the number under it.
    QRect titleArea;
    QRect numberArea;
};

struct SampleSet {
    std::vector<SamplePage> pages;  // every image of the set, in the order of the drawing list
    QString pdfFileName;            // the multi-page PDF of the set
    int pdfPageCount = 0;
};

// What MakeSampleSet writes. Deterministic: the same every time.
SampleSet DescribeSampleSet();

// Draws one page of the set.
QImage DrawSamplePage(const SamplePage& page);

// Writes every page and the PDF into `folder` (created if needed). False, with a message in
// `error`, when something could not be written.
bool MakeSampleSet(const QString& folder, QString* error = nullptr);

// Writes a vector PDF of `pageCount` drawing pages (A3 landscape, frame, table and line work
// drawn as vector paths and text, page k showing "第k页").
bool WriteSamplePdf(const QString& path, int pageCount);

}  // namespace samples
