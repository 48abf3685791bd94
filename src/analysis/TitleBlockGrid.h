// The cell grid of a title block, measured from its rules and dividers.
//
// The block is read in its own straight coordinates (u along its rules, v down its dividers,
// turned by the outline's lean), so a page that leans a little keeps its rows. A rule is a run
// of rows whose ink runs along the block: from edge to edge, or in pieces that end on vertical
// lines (a piece ending in the open, such as a stroke of a title, is not a rule); short gaps,
// ink touching it and strokes crossing it do not break it. Between two rules lies a band; a
// divider of a band is a column of ink over at least nine tenths of the band's height, a pixel of
// jitter allowed, no thicker than the rules are. Cells, their edges and the merging of cells
// that no rule closes below follow the conventions of BuildCellGrid: a cell's left edge lies 3
// pixels right of its left divider's last column, its right edge 2 pixels left of the next
// divider, its top 3 pixels under the rule above and its bottom 2 pixels over the rule below.
//
// Units: pixels of the matrix, y down. Reentrant.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "analysis/PageStructure.h"

namespace analysis {

// Rebuilds `grid` from the block at `place` inside `outline`; empty when the block shows no band.
void BuildTitleBlockGrid(const BinaryMatrix& ink, const Outline& outline,
                         const TitleBlockPlace& place, CellGrid& grid);

// Whether two grids have the same rows and columns and the same cells, each looked up (merged
// cells whole) within `tolerance` pixels of the other.
bool GridsAgree(const CellGrid& a, const CellGrid& b, int tolerance);

}  // namespace analysis
