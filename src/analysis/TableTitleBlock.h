// In-place edits of a table-class page's title entries.
//
// Three edits: replace the top line (the line of text above the table's top-left corner), keep
// only the compiled-by item ("编制：") of the signature line under the table and paste the
// standard frame's compiled-by cell after it, and replace the number's initial (the first letter
// of the drawing number under the table's bottom-right corner) with "J". Each edit reads the
// matrix only (so it sees the page as binarised) and draws on the canvas in its current font.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/FrameDetection.h"

#include <QRect>
#include <QString>

#include <optional>

namespace imaging {
class Canvas;
}

namespace analysis {

struct TableEditOptions {
    bool replaceTopLeftLine = false;
    QString topLeftLineText;
    bool keepOnlyCompilerItem = true;
    bool tableNumberInitialToJ = true;
};

// What keeping only the compiled-by item needs of the standard frame; the processing layer fills
// it in.
class CompilerCellSource {
  public:
    virtual ~CompilerCellSource() = default;
    // True once the standard frame has been measured.
    virtual bool Measured() const = 0;
    // The compiled-by region (x, y, width, height) on the standard frame image.
    virtual QRect CompilerRegion() const = 0;
    // Loads the standard frame image onto the scratch canvas; false when it cannot be read.
    virtual bool LoadImage(imaging::Canvas& scratch) const = 0;
};

// Which edits were made (`editFlags`).
struct TableEditFlags {
    bool numberInitial = false;  // the number's initial became "J"
    bool compilerItem = false;   // only the compiled-by item was kept
    bool topLine = false;        // the top line was replaced

    friend bool operator==(const TableEditFlags&, const TableEditFlags&) = default;
};

// The drawing number under the table's bottom-right corner, as the number's edit finds it: the
// box from its first ink column (at most 200 columns left of its right end) to its right end, over
// its last line. `endsEarly` when the search's window passes the last row or reads outside the
// matrix (the routine would end there); no box when the searches or the plausibility test fail.
struct TableNumberSearch {
    bool endsEarly = false;
    std::optional<QRect> box;
};
TableNumberSearch FindTableNumber(const BinaryMatrix& matrix, const CornerPoints& corners);

// Whether the table between the corners is one a table page holds, a catalogue or a list: it runs
// across at least half the page's width, and rules across it part at least three rows, none of
// them more than two fifths of the table's height (a frame page cut short through its title block
// has its whole drawing in one "row"). Reads outside the matrix count as light.
bool IsCatalogueTable(const BinaryMatrix& matrix, const CornerPoints& corners);

// Makes the edits that the options switch on, in the order top line, compiled-by item, number's
// initial, and returns which were made; nullopt when the routine ended early (no ink in the top
// line's profile, the number's window passed the last row, or a read outside the matrix), leaving
// what earlier edits drew. An edit whose searches or tests fail is skipped and stays false; so is
// the number's initial when no column after the number's first character is light (nothing tells
// the initial from the rest). Keeping only the compiled-by item without a light row under it (no
// text height) clears the line but prints no label and pastes no cell; it still counts as made.
// `frame` may be null (then no cell is pasted).
std::optional<TableEditFlags> EditTableTitleBlock(imaging::Canvas& canvas,
                                                  imaging::Canvas& scratch,
                                                  const BinaryMatrix& matrix,
                                                  const CornerPoints& corners,
                                                  const TableEditOptions& options,
                                                  const CompilerCellSource* frame);

}  // namespace analysis
