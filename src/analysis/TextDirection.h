// Which way the text of a region runs: along the rows of the page (upright or upside down) or
// along its columns (a page turned by a quarter turn).
//
// The region's ink is cut into connected pieces; the pieces a table's rules make (large, or long
// and thin) are left out, the rest (characters and their parts) are joined where they lie closer
// than a quarter of their size, which makes words and lines of text. A line of two or more
// characters is much longer than high along the way it runs; each such line is a vote. Chinese
// and Latin text alike: no character is read.
//
// Pixels of the matrix, y down. Reentrant.
#pragma once

#include "analysis/BinaryMatrix.h"

#include <QRect>

namespace analysis {

enum class TextRun { Unknown, Rows, Columns };

struct TextDirection {
    TextRun run = TextRun::Unknown;
    int alongRows = 0;     // lines of text found running along the rows
    int alongColumns = 0;  // and along the columns

    // Sets `run` from the counts: the direction of at least 3 lines and 3 times as many as the
    // other's.
    void Decide();
    // Many lines and few the other way: enough to overrule the layout of the lines.
    bool Sure() const;
};

// The direction of the text in `region` (clipped to the matrix); Unknown when too few lines of
// text show, or neither direction clearly outnumbers the other. A region above `maxPixels` is
// read in its middle part of that many pixels.
TextDirection FindTextDirection(const BinaryMatrix& ink, const QRect& region,
                                long long maxPixels = 2'000'000);

}  // namespace analysis
