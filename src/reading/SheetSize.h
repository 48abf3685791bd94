// The sheet size (图幅) of a page from its pixel size.
//
// The ISO A sizes A0 to A4 and the lengthened A0 to A3 sizes of the national drawing standard
// (long side lengthened, short side kept: A1+1/4 is 1051 × 594 mm), in either orientation. A
// page matches a size at 100, 150, 200 or 300 dots per inch when both sides lie within 1 % of it
// (the closest match wins: 4961 pixels is A3 at 300 rather than A1 at 150; of equal ones the
// match at 200, 150, 300 and 100 in that order); else at the file's
// own resolution when it has one, within 2 %; else at 200 dots per inch (the PDF export's zoom
// 100), within 2 %.
#pragma once

#include <QSize>
#include <QString>

namespace reading {

// "A3", "A1+1/4", ...; empty when no size fits. `fileDotsPerInch` 0: the file gives none.
QString SheetSizeName(QSize pixels, double fileDotsPerInch = 0);

// The page's resolution in dots per inch, for drawing at a true size in millimetres: the one its
// sheet size matched at (as above); where no size fits, the file's own, else 200 (the PDF
// export's zoom 100).
double SheetDotsPerInch(QSize pixels, double fileDotsPerInch = 0);

// The resolution a PNG (its pHYs chunk, in pixels per metre) or a JPEG (its JFIF density, in
// dots per inch or per centimetre) file gives for its pixels, in dots per inch; 0 when it gives
// none (no such chunk or segment, an aspect ratio only, unequal resolutions across and down, or
// a file that cannot be read). Only the file's first bytes are read.
double FileDotsPerInch(const QString& path);

}  // namespace reading
