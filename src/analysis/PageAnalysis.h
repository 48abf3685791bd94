// The page analysis in either of its two modes.
//
// Exact is frame detection and the cell grid exactly as FindFrameCorners and BuildCellGrid do
// them. Robust takes the exact result wherever the page's own lines confirm it, and otherwise
// measures the page from its long lines: ink by contrast with the paper in any colour (an
// adaptive threshold on grey or noisy paper), the lean from the frame's long edges, the frame as
// the largest rectangle of long lines that holds a title block (a table along its bottom, a
// block in its bottom-right corner or a strip along its right edge), rules and dividers that
// stay whole under strokes and seals.
//
// The exact result is confirmed when it is frame or table class, the page's lines form the same
// outline of the same class with its corners within a few pixels of the exact ones, and the
// corners' lean is the lean of the outline's edges as far as whole pixels allow (a lean the
// corners cannot explain is not confirmed). A cell grid is confirmed when the grid the rules
// and dividers give has the same shape and every cell within two pixels. Confirmed results are
// returned unchanged, bit for bit, with the luminance matrix on a page of black ink on white
// paper.
//
// Coordinates: canvas pixels, y down; angles in degrees. Everything here is reentrant.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "analysis/FrameDetection.h"
#include "analysis/LongLines.h"
#include "analysis/PageLayout.h"

#include <functional>
#include <optional>

namespace imaging {
class Canvas;
}

namespace analysis {

enum class AnalysisMode { Exact, Robust };

// Detection in the chosen mode, with the contract of FindFrameCorners: rebuilds `matrix` from the
// page, fills `corners` (cleared by the caller), returns the class. Exact: exactly
// FindFrameCorners (throws MatrixReadError as it does). Robust: never throws; the corners of a
// frame or table found from the page's lines are its outer corners, stored with the offsets
// FindFrameCorners uses (2 pixels out in x, 1 in y), and carry the lean of its long edges
// (LeanOf gives it). The matrix is the luminance matrix on a page of black ink on white paper (the ink matrix there only when lines too light for the
// luminance threshold decided the result), and the ink matrix on a colour or scanned page, in
// which seals are not ink. A page without any outline, too small to hold one or without paper to
// measure contrast against gives what the exact detection gave, or NotClassified where it
// failed.
//
// `lines`, when given, receives the long lines the robust detection found in the matrix it gives
// back, so that MeasureCellGrid need not look for them again; it is empty after the exact mode,
// or when the lines were found in another matrix.
DrawingClass DetectPage(AnalysisMode mode, const imaging::Canvas& page, int margin,
                        BinaryMatrix& matrix, CornerPoints& corners,
                        const std::function<void()>& yield = {},
                        std::optional<LongLines>* lines = nullptr);

// The title block in the chosen mode, measured with the contract of BuildCellGrid and handed on
// as a TitleBlock. Exact: exactly BuildCellGrid (throws as it does). Robust: never throws; the
// title block inside the frame of `corners` (along the bottom, in the bottom-right corner or along
// the right edge) with its cells numbered row, column from the block's top left; the exact grid
// where it agrees with the block's rules and dividers; empty when neither finds a table.
// `outline` as for BuildCellGrid. `lines`: what DetectPage gave for this matrix, unchanged since.
TitleBlock MeasureTitleBlock(AnalysisMode mode, const BinaryMatrix& matrix,
                             const CornerPoints& corners, imaging::Canvas* outline = nullptr,
                             const LongLines* lines = nullptr);

}  // namespace analysis
