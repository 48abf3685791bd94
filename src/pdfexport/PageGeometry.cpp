/*
 * Turns a page's size in points into canvas pixels, picks zooms and centres the canvas, keeping no
 * state. PageCanvasSize is the base: it rounds to whole points before scaling and rounds again
 * after, and RenderableZoom steps down through its results.
 */
#include "pdfexport/PageGeometry.h"

#include "imaging/PageBuffer.h"
#include "imaging/Rounding.h"

#include <algorithm>

namespace pdfexport {

using imaging::RoundToInt;

double PixelsPerPoint(int zoom) {
    return zoom * kPixelsPerPointPerPercent;
}

QSize WholePoints(QSizeF pagePoints) {
    return {RoundToInt(pagePoints.width()), RoundToInt(pagePoints.height())};
}

QSize PageCanvasSize(QSizeF pagePoints, int zoom) {
    const QSize points = WholePoints(pagePoints);
    if (points.width() <= 0 || points.height() <= 0 || zoom <= 0) return {};
    const double k = PixelsPerPoint(zoom);
    return {RoundToInt(points.width() * k), RoundToInt(points.height() * k)};
}

bool IsRenderableCanvas(QSize canvas) {
    return canvas.width() <= kMaxCanvasSide && canvas.height() <= kMaxCanvasSide &&
           imaging::IsAcceptablePageSize(canvas.width(), canvas.height());
}

int RenderableZoom(QSizeF pagePoints, int zoom) {
    for (int z = zoom; z > 0; --z) {
        const QSize canvas = PageCanvasSize(pagePoints, z);
        // A lower zoom only shrinks the canvas, so once a side has rounded to 0 no further step
        // can help.
        if (canvas.isEmpty()) return 0;
        if (IsRenderableCanvas(canvas)) return z;
    }
    return 0;
}

int FitZoom(int canvasSide, int zoom, int visibleSide) {
    if (canvasSide <= 0 || zoom <= 0) return 0;
    const int sideAtZoom100 = RoundToInt(canvasSide / (zoom / 100.0));
    // A 1-pixel canvas at zoom 600 gives 1 / 6, rounded to 0, which would be the divisor below.
    if (sideAtZoom100 <= 0) return 0;
    const int fit = RoundToInt(static_cast<double>(visibleSide) / sideAtZoom100 * 100.0);
    return std::clamp(fit, kMinZoom, kMaxZoom);
}

PagePlacement CentrePage(QSize canvas, QSize visible) {
    PagePlacement placement;
    // Halves go to even on both signs, so left stays -horizontalValue: 1653 in 976 gives -338.5
    // and 338.5, hence -338 and 338.
    placement.left = RoundToInt((visible.width() - canvas.width()) / 2.0);
    placement.top = RoundToInt((visible.height() - canvas.height()) / 2.0);
    placement.horizontalMaximum = canvas.width() - visible.width();
    placement.horizontalValue = RoundToInt(placement.horizontalMaximum / 2.0);
    placement.verticalMaximum = canvas.height() - visible.height();
    placement.verticalValue = RoundToInt(placement.verticalMaximum / 2.0);
    return placement;
}

}  // namespace pdfexport
