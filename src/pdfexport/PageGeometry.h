// Sizes and positions of a PDF page on the page canvas and in the viewport.
//
// Units: page sizes in points (1/72 inch) as the document gives them; canvas sizes, viewport sizes
// and positions in pixels; zoom in percent (whole numbers, as the zoom bar holds them). Every real
// value that becomes an integer is rounded to the nearest, a half to the even neighbour.
#pragma once

#include <QSize>
#include <QSizeF>

namespace pdfexport {

constexpr int kMinZoom = 25;   // percent, the zoom bar's and a fitted zoom's lower bound
constexpr int kMaxZoom = 600;  // percent, their upper bound
constexpr int kDefaultZoom = 100;
// Pixels per point at zoom 1 %: zoom 100 gives 2.778 pixels per point, about 200 dots per inch.
constexpr double kPixelsPerPointPerPercent = 0.02778;
// The largest side of a page canvas in pixels (16-bit signed coordinates downstream).
constexpr int kMaxCanvasSide = 32767;

// Canvas pixels per point at a zoom in percent.
double PixelsPerPoint(int zoom);

// A page's size in whole points, as the page size is taken everywhere in the window.
QSize WholePoints(QSizeF pagePoints);

// The page canvas at a zoom: whole points x, y give x * k by y * k pixels (k = PixelsPerPoint).
// An empty page or a zoom of 0 or less gives an empty size.
QSize PageCanvasSize(QSizeF pagePoints, int zoom);

// True when a canvas of this size can be rendered, shown and saved: both sides at most
// kMaxCanvasSide and within the program's page bound (imaging/PageBuffer.h), which is the
// stricter of the two for large sheets (an A0 page stops near zoom 155, about 310 dpi).
bool IsRenderableCanvas(QSize canvas);

// The zoom to render at for a requested zoom: the requested zoom when its canvas is renderable,
// else the largest smaller whole zoom whose canvas is. 0 when not even zoom 1 fits, or the page
// is empty.
int RenderableZoom(QSizeF pagePoints, int zoom);

// The zoom that makes a page fill the visible length of the viewport along one side: the page's
// side at zoom 100 is e = canvasSide / (zoom / 100) whole pixels, the fit is visible / e * 100,
// clamped to kMinZoom..kMaxZoom. 0 when there is no page (canvasSide or zoom of 0 or less).
// Example: a 1653-pixel-wide canvas at zoom 100 and 976 visible pixels give 59.
int FitZoom(int canvasSide, int zoom, int visibleSide);

// Where the page canvas stands in the viewport and the ranges of the viewport's bars.
// The bars run from 0 to their maximum (which is negative when the canvas is smaller than the
// visible area); the canvas stands at -value of each bar, and the middle value centres it.
struct PagePlacement {
    int left = 0;  // canvas position in the viewport, pixels
    int top = 0;
    int horizontalMaximum = 0;  // = canvas width - visible width
    int horizontalValue = 0;    // = horizontalMaximum / 2
    int verticalMaximum = 0;
    int verticalValue = 0;
};

// Centres a canvas in a visible area (the viewport without its bars).
PagePlacement CentrePage(QSize canvas, QSize visible);

}  // namespace pdfexport
