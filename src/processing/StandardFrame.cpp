/*
 * Serves the standard frame's image and works out where regions lie and where a pasted source
 * lands. StandardFrameCompilerCell answers from a snapshot, and its LoadImage goes through
 * StandardFrameImage::Get, which gives a held image, a cached one or a fresh read. One mutex
 * guards the cached fields and stays locked during the read, so concurrent callers wait for it.
 */
#include "processing/StandardFrame.h"

#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rounding.h"
#include "processing/DrawingFolder.h"

#include <QFileInfo>

#include <cstdlib>

namespace processing {

using imaging::RoundToInt;

bool IsStandardFrameName(const QString& name) {
    return name.contains(QStringLiteral("竣工图框")) || name.contains(QStringLiteral("标准图框"));
}

// QRect::right() is left + width - 1, so the region is one pixel smaller each way than the inside:
// columns 10 to 19 give width 9.
QRect RegionOfCell(const QRect& inside) {
    return {inside.left(), inside.top(), std::abs(inside.right() - inside.left()),
            std::abs(inside.bottom() - inside.top())};
}

QRect PasteRectangle(const QSize& source, const QRect& target) {
    const int ws = source.width(), hs = source.height();
    if (ws <= 0 || hs <= 0) return {};
    const int X = target.x(), Y = target.y(), W = target.width(), H = target.height();
    const double m = double(W) / ws, o = double(H) / hs;
    if (m >= 1 && o >= 1)
        return {X + RoundToInt((W - ws) / 2.0), Y + RoundToInt((H - hs) / 2.0), ws, hs};
    // The smaller ratio rules, so the other side still fits: 2000 x 1000 into 1000 x 800 has
    // ratios 0.5 and 0.8, hence height 500, placed 150 below the top.
    if (m < o) {
        const int h = RoundToInt(hs * m);
        return {X, Y + RoundToInt((H - h) / 2.0), W, h};
    }
    const int w = RoundToInt(ws * o);
    return {X + RoundToInt((W - w) / 2.0), Y, w, H};
}

imaging::FileStatus StandardFrameImage::Get(const QString& path, QImage& image) const {
    const QFileInfo info(path);
    const std::lock_guard lock(mutex_);
    if (held_) {
        image = image_;
        return {};
    }
    if (!image_.isNull() && path == path_ && info.exists() && info.size() == size_ &&
        info.lastModified() == modified_) {
        image = image_;
        return {};
    }
    // The path is forgotten before reading, so a failed read is not taken for a cached image next
    // time.
    image_ = QImage();
    path_.clear();
    const imaging::FileStatus status = imaging::ReadImageFile(path, image_);
    if (status) {
        path_ = path;
        size_ = info.size();
        modified_ = info.lastModified();
    }
    image = image_;
    return status;
}

void StandardFrameImage::Hold(const QImage& image) {
    const std::lock_guard lock(mutex_);
    held_ = true;
    image_ = image;
    path_.clear();
}

// Keeps a reference to the snapshot, which must outlive this object.
StandardFrameCompilerCell::StandardFrameCompilerCell(const StandardFrameSnapshot& standard, QString workingFolder)
    : standard_(standard), workingFolder_(std::move(workingFolder)) {}

bool StandardFrameCompilerCell::Measured() const {
    return standard_.frame.measured;
}

QRect StandardFrameCompilerCell::CompilerRegion() const {
    return standard_.frame.regions.compiledBy.value_or(QRect());
}

bool StandardFrameCompilerCell::LoadImage(imaging::Canvas& scratch) const {
    QImage image;
    if (!standard_.image->Get(SourcePath(workingFolder_, standard_.frame.fileName), image))
        return false;
    scratch.CopyPixelsFrom(image);
    return true;
}

}  // namespace processing
