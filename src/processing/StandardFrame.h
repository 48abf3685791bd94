// The standard as-built frame: the designated title-block image, the regions measured on it, and
// where a drawing's region lands when it is pasted into one of them.
//
// Regions are (x, y, width, height) in pixels of the standard frame image: 0 the drawing area,
// 1 the title cell, 2 the drawing-number cell, 3 the compiled-by cell.
#pragma once

#include "analysis/CellGrid.h"
#include "analysis/TableTitleBlock.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <array>

namespace processing {

struct StandardFrame {
    QString fileName;  // as listed, no folder; empty until designated
    std::array<QRect, 4> regions{};
    bool measured = false;
};

// A name that may be designated as the standard frame: it holds "竣工图框" or "标准图框".
bool IsStandardFrameName(const QString& name);

// The region of a looked-up cell: (left, top, |right - left|, |bottom - top|); all zero for a cell
// that was not found.
QRect RegionOfCell(const analysis::CellRect& cell);

// Where a source region of `source` pixels goes in `target`. A source that fits in both
// directions keeps its size and is centred. A larger one is reduced by the smaller of the ratios
// target / source (width's when it is smaller, else height's): it keeps the target's left edge
// and width (or top edge and height) and is centred across. Every conversion rounds half to
// even; the result lies inside the target. An empty rectangle when the source is empty.
QRect PasteRectangle(const QSize& source, const QRect& target);

// What the table-class edit needs of the standard frame: its compiled-by region, and its image,
// read from the working folder at each call.
class StandardFrameCells final : public analysis::CompilerCellSource {
  public:
    StandardFrameCells(const StandardFrame& frame, QString workingFolder);
    bool Measured() const override;
    QRect CompilerRegion() const override;
    bool LoadImage(imaging::Canvas& scratch) const override;

  private:
    const StandardFrame& frame_;
    QString workingFolder_;
};

}  // namespace processing
