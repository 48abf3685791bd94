// The standard as-built frame: the designated title-block image, the regions measured on it, and
// where a drawing's region lands when it is pasted into one of them.
//
// Regions are (x, y, width, height) in pixels of the standard frame image: the drawing area, and
// the title, drawing-number and compiled-by cells.
#pragma once

#include "analysis/PageLayout.h"
#include "analysis/TableTitleBlock.h"
#include "imaging/FileError.h"
#include "processing/PassReason.h"

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>

namespace processing {

struct StandardFrame {
    QString fileName;  // as listed, no folder; empty until designated
    analysis::PageRegions regions;  // all four once measured
    bool measured = false;
    PassReason failure;  // why the last measurement failed; empty when none failed
};

// The standard frame image, read from its file once and again only when the file has changed
// (its size or its time): the user may replace the file between passes. Shared by the passes of a
// batch and safe to use from several threads.
class StandardFrameImage final {
  public:
    // The image of the file at `path`, read when it is not cached or the file changed.
    imaging::FileStatus Get(const QString& path, QImage& image) const;

    // A standard frame that is no file of the folder (a rendered PDF page): from now on Get gives
    // this image, whatever the path.
    void Hold(const QImage& image);

  private:
    mutable std::mutex mutex_;
    bool held_ = false;
    mutable QString path_;
    mutable qint64 size_ = -1;
    mutable QDateTime modified_;
    mutable QImage image_;
};

// What a pass knows of the standard frame: the designation, the measurement, and the image.
struct StandardFrameSnapshot {
    StandardFrame frame;
    std::shared_ptr<const StandardFrameImage> image = std::make_shared<StandardFrameImage>();
};

// A name that may be designated as the standard frame: it holds "竣工图框" or "标准图框".
bool IsStandardFrameName(const QString& name);

// The region of a cell whose inside is `inside` (both corners included): (left, top,
// |right - left|, |bottom - top|).
QRect RegionOfCell(const QRect& inside);

// Where a source region of `source` pixels goes in `target`. A source that fits in both
// directions keeps its size and is centred. A larger one is reduced by the smaller of the ratios
// target / source (width's when it is smaller, else height's): it keeps the target's left edge
// and width (or top edge and height) and is centred across. Every conversion rounds half to
// even; the result lies inside the target. An empty rectangle when the source is empty.
QRect PasteRectangle(const QSize& source, const QRect& target);

// What the table-class edit needs of the standard frame: its compiled-by region, and its image
// from the working folder (through the snapshot's cache).
class StandardFrameCompilerCell final : public analysis::CompilerCellSource {
  public:
    StandardFrameCompilerCell(const StandardFrameSnapshot& standard, QString workingFolder);
    bool Measured() const override;
    QRect CompilerRegion() const override;
    bool LoadImage(imaging::Canvas& scratch) const override;

  private:
    const StandardFrameSnapshot& standard_;
    QString workingFolder_;
};

}  // namespace processing
