#include "processing/StandardFrame.h"

#include "imaging/ImageFile.h"
#include "imaging/Rounding.h"
#include "processing/DrawingFolder.h"

#include <cstdlib>

namespace processing {

using imaging::RoundToInt;

bool IsStandardFrameName(const QString& name) {
    return name.contains(QStringLiteral("竣工图框")) || name.contains(QStringLiteral("标准图框"));
}

QRect RegionOfCell(const analysis::CellRect& cell) {
    return {cell.left, cell.top, std::abs(cell.right - cell.left),
            std::abs(cell.bottom - cell.top)};
}

QRect PasteRectangle(const QSize& source, const QRect& target) {
    const int ws = source.width(), hs = source.height();
    if (ws <= 0 || hs <= 0) return {};
    const int X = target.x(), Y = target.y(), W = target.width(), H = target.height();
    const double m = double(W) / ws, o = double(H) / hs;
    if (m >= 1 && o >= 1)
        return {X + RoundToInt((W - ws) / 2.0), Y + RoundToInt((H - hs) / 2.0), ws, hs};
    if (m < o) {
        const int h = RoundToInt(hs * m);
        return {X, Y + RoundToInt((H - h) / 2.0), W, h};
    }
    const int w = RoundToInt(ws * o);
    return {X + RoundToInt((W - w) / 2.0), Y, w, H};
}

StandardFrameCells::StandardFrameCells(const StandardFrame& frame, QString workingFolder)
    : frame_(frame), workingFolder_(std::move(workingFolder)) {}

bool StandardFrameCells::Measured() const {
    return frame_.measured;
}

QRect StandardFrameCells::CompilerRegion() const {
    return frame_.regions[3];
}

bool StandardFrameCells::LoadImage(imaging::Canvas& scratch) const {
    return imaging::LoadImageFile(scratch, SourcePath(workingFolder_, frame_.fileName));
}

}  // namespace processing
