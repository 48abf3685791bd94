/*
 * Draws boxes, text and scaled pictures into one 32-bit raster and keeps the state they use: fill,
 * font and text position. The methods that change pixels first drop the dark map, even where they
 * then return early, so that an old map is not handed out for new pixels. The font setters change
 * one part and rebuild the font through UpdateFont, and both drawing and measuring read that font.
 * When a mark list is set, the drawing methods also append what they drew. A canvas without a
 * raster has size 0, and drawing on it leaves no pixels or marks.
 */
#include "imaging/Canvas.h"

#include "imaging/FontTable.h"
#include "imaging/PageBuffer.h"
#include "imaging/Rounding.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace imaging {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr double kMaxFontPoints = 2048;  // beyond any text a page holds; keeps glyph caches sane
constexpr int kLineWidth = 2;           // pixels: a box's outline, drawn inside it

// Fills the rectangle [x1, x2] x [y1, y2] (inclusive, already ordered) clipped to the image.
void FillRect(QImage& image, int x1, int y1, int x2, int y2, QRgb colour) {
    // Corners are cut to the image, so columns -5 to 3 fill 0 to 3. A rectangle wholly outside, or
    // a null image, ends with its corners crossed and nothing is written.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image.width() - 1);
    y2 = std::min(y2, image.height() - 1);
    if (x1 > x2 || y1 > y2) return;
    for (int y = y1; y <= y2; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(row + x1, row + x2 + 1, colour);
    }
}

// Where destination index d of n lands in a source run of m (first source index covered).
inline int SourceIndex(qint64 d, qint64 n, qint64 m) {
    // Multiplied in 64 bits before the division, which rounds down. Ten source pixels on four give
    // the starts 0, 2, 5, 7 and, for d = n, 10, so neighbouring groups meet without a gap or an
    // overlap.
    return static_cast<int>(d * m / n);
}

// Per-channel minimum of two pixels: darker wins, as a black-on-white stretch does.
inline QRgb Darker(QRgb a, QRgb b) {
    return qRgb(std::min(qRed(a), qRed(b)), std::min(qGreen(a), qGreen(b)),
                std::min(qBlue(a), qBlue(b)));
}

}  // namespace

Canvas::Canvas() {
    // The member initialisers give only the font's name, size and weight; font_ has to be built
    // from them before text is drawn or measured.
    UpdateFont();
}

void Canvas::SetSize(int width, int height) {
    darkMapValid_ = false;

    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height()) return;
    QImage resized;
    NewWhitePage(resized, width, height);
    // When no page could be made, the old pixels go too and the canvas reads back as 0 by 0.
    if (resized.isNull()) {
        image_ = QImage();
        return;
    }
    // Only the top-left part common to both sizes is kept: going from 300 x 200 to 200 x 400
    // copies 200 x 200.
    const int keepWidth = std::min(width, Width());
    const int keepHeight = std::min(height, Height());
    for (int y = 0; y < keepHeight; ++y)
        std::memcpy(resized.scanLine(y), image_.constScanLine(y),
                    static_cast<size_t>(keepWidth) * 4);
    image_ = std::move(resized);
}

void Canvas::Clear() {
    darkMapValid_ = false;

    NewWhitePage(image_, Width(), Height());
    currentX_ = 0;
    currentY_ = 0;
}

void Canvas::SetPicture(const QImage& picture) {
    darkMapValid_ = false;

    picture_ = picture;
    if (picture.isNull()) {
        image_ = QImage();
        return;
    }
    if (picture.format() == QImage::Format_RGB32) {
        image_ = picture;  // shared until drawn on
        return;
    }
    // Transparency shows the white of the canvas.
    NewWhitePage(image_, picture.width(), picture.height());
    if (image_.isNull()) return;
    QPainter painter(&image_);
    painter.drawImage(0, 0, picture);
}

void Canvas::CopyPixelsFrom(const QImage& picture) {
    darkMapValid_ = false;

    picture_ = picture;
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) {
        SetPicture(picture);
        return;
    }
    // Writing to shared pixels would make Qt copy the whole page first, so a shared buffer is
    // replaced instead. Setting picture_ above has already let go of the picture assigned before,
    // which may be what shared this buffer.
    const bool reusable = image_.size() == picture.size() &&
                          image_.format() == QImage::Format_RGB32 && image_.isDetached();
    if (!reusable) {
        image_ = QImage();  // the old raster goes before the new one comes
        image_ = AllocatePage(picture.width(), picture.height());
    }
    if (image_.isNull()) return;
    const size_t rowBytes = static_cast<size_t>(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(image_.scanLine(y), picture.constScanLine(y), rowBytes);
}

void Canvas::ResetDrawingState() {
    // The defaults are read from a new canvas, so they stay in one place, the member initialisers.
    // The font is copied ready built. The mark list and the refresh callback are kept.
    const Canvas fresh;
    fillStyle_ = fresh.fillStyle_;
    fillColor_ = fresh.fillColor_;
    foreColor_ = fresh.foreColor_;
    fontName_ = fresh.fontName_;
    fontPixels_ = fresh.fontPixels_;
    fontBold_ = fresh.fontBold_;
    font_ = fresh.font_;
    currentX_ = currentY_ = 0;
}

void Canvas::TakePictureFrom(Canvas& other) {
    darkMapValid_ = false;
    other.darkMapValid_ = false;

    // Read before the swap; after it Width() and Height() are those of the taken raster.
    const int width = Width(), height = Height();
    std::swap(image_, other.image_);
    // Keeping the taken raster as the picture too would share it, and the next drawing on the
    // canvas would copy the whole page first.
    picture_ = QImage();
    // `other` now holds this canvas's old raster: clear it in place, at its size.
    NewWhitePage(other.image_, width, height);
    other.currentX_ = other.currentY_ = 0;
}

void Canvas::DrawBox(int x1, int y1, int x2, int y2, QRgb colour) {
    darkMapValid_ = false;

    if (image_.isNull()) return;
    // The corners may come in either order; the mark and the outline strips below rely on x1 <= x2
    // and y1 <= y2.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (fillStyle_ == FillStyle::Solid) FillRect(image_, x1, y1, x2, y2, fillColor_);
    const int w = kLineWidth;
    // The mark holds the whole box, even where it runs past the image. The fill colour is stored
    // in either case and counts only when `filled` is true.
    if (marks_) {
        CanvasMark mark;
        mark.kind = CanvasMark::Kind::Box;
        mark.rect = QRect(QPoint(x1, y1), QPoint(x2, y2));
        mark.filled = fillStyle_ == FillStyle::Solid;
        mark.fill = fillColor_;
        mark.colour = colour;
        mark.lineWidth = w;
        marks_->push_back(mark);
    }
    // Drawn after the fill, so the outline stays on top. Each strip is held inside the box: with
    // y1 = y2 = 7 the top strip would reach row 8 and is cut back to 7.
    FillRect(image_, x1, y1, x2, std::min(y1 + w - 1, y2), colour);  // top
    FillRect(image_, x1, std::max(y2 - w + 1, y1), x2, y2, colour);  // bottom
    FillRect(image_, x1, y1, std::min(x1 + w - 1, x2), y2, colour);  // left
    FillRect(image_, std::max(x2 - w + 1, x1), y1, x2, y2, colour);  // right
}

void Canvas::SetFontName(const QString& name) {
    fontName_ = name;
    UpdateFont();
}

void Canvas::SetFontSize(double points) {
    // Written as a negation so that NaN is refused as well.
    if (!(points > 0)) return;
    points = std::min(points, kMaxFontPoints);
    // 9 points become 9 * 96 / 72 = 12 pixels. A size so small that it rounds to 0 is raised to 1.
    fontPixels_ = std::max(1, RoundToInt(points * 96.0 / 72.0));
    UpdateFont();
}

void Canvas::SetFontBold(bool bold) {
    fontBold_ = bold;
    UpdateFont();
}

void Canvas::UpdateFont() {
    font_ = MakeFont(fontName_, fontPixels_, fontBold_);
}

void Canvas::DrawText(const QString& text) {
    darkMapValid_ = false;

    const QFontMetricsF metrics(font_);
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (!image_.isNull()) {
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(QColor::fromRgb(foreColor_));
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // A local position for the lines; currentY_ itself moves once, below, and does so even
        // when there is no raster.
        double y = currentY_;
        for (const QString& line : lines) {
            QString shown = line;
            shown.remove(QLatin1Char('\r'));
            // Qt places text by its baseline, so the ascent is added to the top of the cell. Each
            // line of the text starts at the same currentX_.
            painter.drawText(QPointF(currentX_, y + metrics.ascent()), shown);
            if (marks_) {
                CanvasMark mark;
                mark.kind = CanvasMark::Kind::Text;
                mark.colour = foreColor_;
                mark.text = shown;
                mark.fontName = fontName_;
                mark.fontPixels = fontPixels_;
                mark.bold = fontBold_;
                mark.origin = QPointF(currentX_, y + metrics.ascent());
                mark.advance = metrics.horizontalAdvance(shown);
                marks_->push_back(mark);
            }
            y += metrics.height();
        }
    }
    // A trailing line break counts as one more, empty line: "A\n" moves down two line heights, the
    // same as TextHeight gives for it.
    currentX_ = 0;
    currentY_ += metrics.height() * lines.size();
}

double Canvas::TextWidth(const QString& text) const {
    const QFontMetricsF metrics(font_);
    double widest = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Dropped as in DrawText, so that the width measured is that of the text drawn.
        line.remove(QLatin1Char('\r'));
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

double Canvas::TextHeight(const QString& text) const {
    return QFontMetricsF(font_).height() * (text.count(QLatin1Char('\n')) + 1);
}

void Canvas::DrawPicture(const QImage& sourceImage, int dx, int dy, int dw, int dh, int sx, int sy,
                          int sw, int sh) {
    darkMapValid_ = false;
    if (image_.isNull() || sourceImage.isNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // Recorded before any clipping: both rectangles are kept as the caller gave them, even where
    // they reach outside their images.
    if (marks_) {
        CanvasMark mark;
        mark.kind = CanvasMark::Kind::Picture;
        mark.rect = QRect(dx, dy, dw, dh);
        mark.source = QRect(sx, sy, sw, sh);
        mark.sourceSize = sourceImage.size();
        marks_->push_back(mark);
    }
    const QImage source = sourceImage.format() == QImage::Format_RGB32
                              ? sourceImage
                              : sourceImage.convertToFormat(QImage::Format_RGB32);
    const bool sameSize = dw == sw && dh == sh;
    // Read once: the loops below run per destination pixel.
    const int sourceWidth = source.width(), sourceHeight = source.height();
    const uchar* const sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    const auto sourceRow = [&](int r) {
        return reinterpret_cast<const QRgb*>(sourceBits + r * sourceStride);
    };
    // Destination pixel (X, Y) of the rectangle takes source pixels [X*sw/dw, (X+1)*sw/dw).
    std::vector<int> columnStart(static_cast<size_t>(dw) + 1);
    // Worked out once, since it is the same for every row. There is one entry more than dw so that
    // the last column also finds its end at x + 1.
    for (int x = 0; x <= dw; ++x)
        columnStart[x] = sx + SourceIndex(x, dw, sw);
    // The limits count from the rectangle's own corner, not the canvas's. On a canvas 100 wide, dx
    // = 90 and dw = 20 give columns 0 to 9, while dx = -5 starts at column 5.
    const int clipX1 = std::max(0, -dx), clipX2 = std::min(dw, image_.width() - dx);
    const int clipY1 = std::max(0, -dy), clipY2 = std::min(dh, image_.height() - dy);
    for (int y = clipY1; y < clipY2; ++y) {
        const int rowFrom = sy + SourceIndex(y, dh, sh);
        // An enlargement can give an empty run, so at least one source row is taken. Two rows
        // stretched to five are read as 0, 0, 0, 1, 1.
        const int rowTo = std::max(rowFrom + 1, sy + SourceIndex(y + 1, dh, sh));
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(dy + y));
        if (sameSize) {
            if (rowFrom < 0 || rowFrom >= sourceHeight) continue;
            const QRgb* in = sourceRow(rowFrom);
            for (int x = clipX1; x < clipX2; ++x) {
                const int sxx = sx + x;
                // A column outside the source leaves the canvas pixel as it was instead of
                // painting it white.
                if (sxx >= 0 && sxx < sourceWidth) out[dx + x] = in[sxx];
            }
            continue;
        }
        // Only the part of the group inside the source is read; a group with no such part is
        // skipped below, before the pixel is written.
        const int rowBegin = std::max(rowFrom, 0), rowEnd = std::min(rowTo, sourceHeight);
        for (int x = clipX1; x < clipX2; ++x) {
            const int colFrom = columnStart[x];
            const int colTo = std::max(colFrom + 1, columnStart[x + 1]);
            const int colBegin = std::max(colFrom, 0), colEnd = std::min(colTo, sourceWidth);
            if (rowBegin >= rowEnd || colBegin >= colEnd) continue;
            // Most of a drawing is white paper, and a block of white pixels gives white: a
            // bitwise AND finds those blocks at a fraction of the cost of the darkest pixel.
            QRgb all = kWhite;
            for (int r = rowBegin; r < rowEnd; ++r) {
                const QRgb* in = sourceRow(r);
                for (int c = colBegin; c < colEnd; ++c)
                    all &= in[c];
            }
            QRgb pixel = kWhite;
            // The top byte is not colour, so it is masked out. One pixel that is not white clears
            // a bit here and sends the block to the slower search.
            if ((all & 0xFFFFFFu) != 0xFFFFFFu) {
                pixel = sourceRow(rowBegin)[colBegin];
                for (int r = rowBegin; r < rowEnd; ++r) {
                    const QRgb* in = sourceRow(r);
                    for (int c = colBegin; c < colEnd; ++c)
                        pixel = Darker(pixel, in[c]);
                }
            }
            out[dx + x] = pixel | 0xFF000000u;
        }
    }
}

bool Canvas::TakeDarkMap(std::vector<std::uint8_t>& map) const {
    if (!darkMapValid_) return false;
    // The caller's buffer comes back in exchange and holds no map of these pixels, so the flag
    // must go down with the swap.
    map.swap(darkMap_);
    darkMapValid_ = false;
    return true;
}

std::vector<std::uint8_t> Canvas::TakeSpareDarkMap() {
    // The buffer is about to be overwritten by the caller, so it stops counting as a map until
    // SetDarkMap accepts it.
    darkMapValid_ = false;
    return std::move(darkMap_);
}

void Canvas::SetDarkMap(std::vector<std::uint8_t>&& map) {
    darkMap_ = std::move(map);
    // A map counts only with exactly one byte for each pixel of the present raster, so the pixels
    // must be loaded first. The null test is needed because an empty map would match a null image,
    // 0 = 0.
    darkMapValid_ = darkMap_.size() == static_cast<size_t>(image_.width()) * image_.height() &&
                    !image_.isNull();
}

void Canvas::Refresh() {
    // The drawing methods do not call this themselves, so a caller can draw several things and
    // show them together.
    if (refresh_) refresh_();
}

}  // namespace imaging
