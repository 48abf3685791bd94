/*
 * Implements the two drawing surfaces so that one layout comes out alike on a raster canvas and on
 * a painter's page. Both measure text with font metrics and shift the result by the ascent, so a
 * caller can subtract TextInk's offsets from the position it gives to Text. Pens come from one
 * helper, which keeps line styles equal on both.
 */
#include "samples/DrawingSurface.h"

#include "imaging/Canvas.h"
#include "imaging/FontTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace samples {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

QPen LinePen(double width, bool dashed) {
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dash lengths in pen widths: a pen 2 units wide draws 24, skips 6, draws 4, skips
    // 6.
    if (dashed) pen.setDashPattern({12, 3, 2, 3});  // long dash, dot: an axis line
    return pen;
}

QFont FontOf(const TextStyle& style) {
    return imaging::MakeFont(style.fontName, style.pixelSize, style.bold);
}

}  // namespace

void CanvasSurface::Bar(int x1, int y1, int x2, int y2) {
    canvas_.SetFillStyle(imaging::FillStyle::Solid);
    canvas_.SetFillColor(kBlack);
    canvas_.DrawBox(x1, y1, x2, y2, kBlack);
    // Leaves the canvas with a white, transparent fill, whatever it had before the call.
    canvas_.SetFillColor(kWhite);
    canvas_.SetFillStyle(imaging::FillStyle::Transparent);
}

void CanvasSurface::Stroke(QPointF from, QPointF to, double width, bool dashed) {
    QPainter painter(&canvas_.MutableRaster());
    painter.setPen(LinePen(width, dashed));
    painter.drawLine(from, to);
}

void CanvasSurface::Circle(QPointF centre, double radius, double width) {
    QPainter painter(&canvas_.MutableRaster());
    painter.setPen(LinePen(width, false));
    painter.drawEllipse(centre, radius, radius);
}

void CanvasSurface::UseStyle(const TextStyle& style) const {
    canvas_.SetFontName(style.fontName);
    // A 24 pixel font becomes 18 points.
    canvas_.SetFontSize(style.pixelSize * 72.0 / 96.0);  // the canvas takes points at 96 dpi
    canvas_.SetFontBold(style.bold);
}

void CanvasSurface::Text(double x, double y, const QString& text, const TextStyle& style) {
    UseStyle(style);
    canvas_.SetCurrentX(x);
    canvas_.SetCurrentY(y);
    canvas_.DrawText(text);
}

QRectF CanvasSurface::TextInk(const QString& text, const TextStyle& style) const {
    UseStyle(style);
    const QFontMetricsF metrics(canvas_.Font());
    // Qt measures from the baseline, with ink above it negative. With an ascent of 20, ink
    // starting at -16 starts at 4 in the cell.
    return metrics.tightBoundingRect(text).translated(0, metrics.ascent());
}

void PainterSurface::Bar(int x1, int y1, int x2, int y2) {
    painter_.fillRect(QRectF(x1, y1, x2 - x1 + 1, y2 - y1 + 1), Qt::black);
}

void PainterSurface::Stroke(QPointF from, QPointF to, double width, bool dashed) {
    painter_.setPen(LinePen(width, dashed));
    painter_.drawLine(from, to);
}

void PainterSurface::Circle(QPointF centre, double radius, double width) {
    painter_.setPen(LinePen(width, false));
    // This painter outlives the call, so a brush set earlier would otherwise fill the circle.
    painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(centre, radius, radius);
}

void PainterSurface::Text(double x, double y, const QString& text, const TextStyle& style) {
    const QFont font = FontOf(style);
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    // drawText expects the baseline, so the ascent is added, measured for the painter's device as
    // in TextInk.
    painter_.drawText(QPointF(x, y + QFontMetricsF(font, painter_.device()).ascent()), text);
}

QRectF PainterSurface::TextInk(const QString& text, const TextStyle& style) const {
    const QFontMetricsF metrics(FontOf(style), painter_.device());
    return metrics.tightBoundingRect(text).translated(0, metrics.ascent());
}

}  // namespace samples
