// Which way up a page stands, found from its frame and its title block.
//
// Upright, a drawing's title block lies along the bottom of its frame, in its bottom-right corner
// or along its right edge; its text runs along the rows; the binding margin, when the frame has
// one, is the wide margin on its left. A sheet scanned sideways (a quarter turn either way) or
// upside down (a half turn) shows all of that turned.
//
// The page's long lines are looked at as they would stand after each of the four clockwise
// quarter turns; a turn after which they make a frame holding a title block is a candidate. The
// text of the candidates' blocks rules out the turns it contradicts (text running along the
// columns asks for a quarter turn, along the rows for none or a half turn); among the rest the
// binding margin decides, then what little text there is, then a bottom table or edge strip
// over a corner block (small boxes in corners are common), then no turn: nothing says the page
// is turned. A page with no candidate stays as it is, unless its text runs along the columns: it
// is turned, but which way cannot be told. Likewise when candidates that need turns are left
// and nothing tells them apart.
//
// Coordinates: pixels of the matrix, y down. Reentrant.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/LongLines.h"

namespace analysis {

struct PageOrientation {
    bool known = true;     // false: the page is turned, or may be, and which way cannot be told
    int quarterTurns = 0;  // clockwise quarter turns that set the page upright, 0 to 3
};

// The orientation of the page whose matrix is `ink` and whose long lines (as FindLongLines gives
// them for that matrix) are `lines`.
PageOrientation FindPageOrientation(const BinaryMatrix& ink, const LongLines& lines);

}  // namespace analysis
