// In-place edits of a table-class page's title entries.
//
// Edit A replaces the line of text above the table's top-left corner; edit B keeps only the
// compiled-by item ("编制：") of the signature line under the table and pastes the standard
// frame's compiled-by cell after it; edit C replaces the first letter of the drawing number under
// the table's bottom-right corner with "J". Each edit reads the matrix only (so it sees the page
// as binarised) and draws on the canvas in its current font.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/FrameDetection.h"

#include <QRect>
#include <QString>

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

// What edit B needs of the standard frame; the processing layer fills it in.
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

// Makes the edits that the options switch on, in the order A, B, C, and returns editFlags: three
// characters "0"/"1", the first for edit C, the second for edit B, the third for edit A; an empty
// text when the routine ended early (edit A found no ink in its profile, edit C's window passed
// the last row, or a read outside the matrix), leaving what earlier edits drew. An edit whose
// searches or tests fail is skipped and keeps its "0"; so is edit C when no column after the
// number's first character is light (nothing tells the initial from the rest). Edit B without a
// light row under the compiled-by item (no text height) clears the line but prints no label and
// pastes no cell; its "1" is still set. `frame` may be null (edit B then pastes nothing).
QString EditTableTitleBlock(imaging::Canvas& canvas, imaging::Canvas& scratch,
                            const BinaryMatrix& matrix, const CornerPoints& corners,
                            const TableEditOptions& options, const CompilerCellSource* frame);

}  // namespace analysis
