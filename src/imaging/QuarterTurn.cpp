#include "imaging/QuarterTurn.h"

#include "imaging/Canvas.h"
#include "imaging/PageBuffer.h"

#include <algorithm>

namespace imaging {

namespace {

constexpr int kTile = 64;  // pixels: a tile's rows and columns both stay in the cache

int Normalised(int quarterTurns) {
    return ((quarterTurns % 4) + 4) % 4;
}

// Writes `in` (w x h) turned by one or three quarter turns into `out` (h x w), tile by tile.
void TurnQuarter(const QImage& in, QImage& out, bool clockwise) {
    const int w = in.width(), h = in.height();
    for (int ty = 0; ty < h; ty += kTile) {
        for (int tx = 0; tx < w; tx += kTile) {
            const int yEnd = std::min(ty + kTile, h), xEnd = std::min(tx + kTile, w);
            for (int y = ty; y < yEnd; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(in.constScanLine(y));
                for (int x = tx; x < xEnd; ++x) {
                    // Clockwise: (x, y) goes to (h - 1 - y, x); counter-clockwise to (y, w - 1 -
                    // x).
                    if (clockwise)
                        reinterpret_cast<QRgb*>(out.scanLine(x))[h - 1 - y] = row[x];
                    else
                        reinterpret_cast<QRgb*>(out.scanLine(w - 1 - x))[y] = row[x];
                }
            }
        }
    }
}

void TurnHalf(const QImage& in, QImage& out) {
    const int w = in.width(), h = in.height();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(h - 1 - y));
        std::reverse_copy(row, row + w, target);
    }
}

}  // namespace

QImage TurnedByQuarters(const QImage& image, int quarterTurns) {
    const QImage in = image.format() == QImage::Format_RGB32
                          ? image
                          : image.convertToFormat(QImage::Format_RGB32);
    const int turns = Normalised(quarterTurns);
    if (turns == 0 || in.isNull()) return in;
    QImage out =
        turns == 2 ? AllocatePage(in.width(), in.height()) : AllocatePage(in.height(), in.width());
    if (out.isNull()) return out;
    if (turns == 2)
        TurnHalf(in, out);
    else
        TurnQuarter(in, out, turns == 1);
    return out;
}

bool TurnCanvasByQuarters(Canvas& canvas, int quarterTurns, Canvas& scratch) {
    const int turns = Normalised(quarterTurns);
    const QImage& in = canvas.Raster();
    if (turns == 0 || in.isNull()) return true;
    const int w = turns == 2 ? in.width() : in.height();
    const int h = turns == 2 ? in.height() : in.width();
    // The scratch page's buffer takes the turned page when it has the size; otherwise a new one.
    QImage& out = scratch.MutableRaster();
    if (out.size() != QSize(w, h) || out.format() != QImage::Format_RGB32 || !out.isDetached()) {
        out = QImage();
        out = AllocatePage(w, h);
        if (out.isNull()) return false;
    }
    if (turns == 2)
        TurnHalf(in, out);
    else
        TurnQuarter(in, out, turns == 1);
    canvas.TakePictureFrom(scratch);
    return true;
}

}  // namespace imaging
