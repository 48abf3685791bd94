// Where a sample sheet is drawn: a raster page (through the Canvas, as every page of the program
// is drawn) or a page of a PDF file (through a QPainter, as vector paths and text).
//
// Sheets are laid out once in page units and drawn on either surface: a page unit is a pixel of
// the raster page, and a device unit of the PDF page (whose resolution is set to the dots per
// inch the layout assumes). Origin top-left, y down. Black on white only.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace imaging {
class Canvas;
}

namespace samples {

struct TextStyle {
    QString fontName = QStringLiteral("宋体");  // a Windows name; see imaging/FontTable.h
    int pixelSize = 24;                         // font size in page units
    bool bold = false;
};

class DrawingSurface {
  public:
    virtual ~DrawingSurface() = default;

    // A solid black rectangle with both corners included: rules, frame edges, walls.
    virtual void Bar(int x1, int y1, int x2, int y2) = 0;
    // A black line of `width` units between two points; dashed lines alternate long dashes and
    // dots, as axis lines do.
    virtual void Stroke(QPointF from, QPointF to, double width, bool dashed = false) = 0;
    virtual void Circle(QPointF centre, double radius, double width) = 0;
    // Text in black with the top-left corner of its text cell at (x, y).
    virtual void Text(double x, double y, const QString& text, const TextStyle& style) = 0;
    // Where the ink of a text lies, relative to the top-left corner of its text cell.
    virtual QRectF TextInk(const QString& text, const TextStyle& style) const = 0;
};

// Draws on a canvas: bars with its box operation, text with DrawText, lines and circles with a
// painter on its raster (no smoothing, so that every pixel is black or white).
class CanvasSurface final : public DrawingSurface {
  public:
    explicit CanvasSurface(imaging::Canvas& canvas) : canvas_(canvas) {}

    void Bar(int x1, int y1, int x2, int y2) override;
    void Stroke(QPointF from, QPointF to, double width, bool dashed) override;
    void Circle(QPointF centre, double radius, double width) override;
    void Text(double x, double y, const QString& text, const TextStyle& style) override;
    QRectF TextInk(const QString& text, const TextStyle& style) const override;

  private:
    void UseStyle(const TextStyle& style) const;

    imaging::Canvas& canvas_;
};

// Draws with a painter that is already active on its device (a PDF page).
class PainterSurface final : public DrawingSurface {
  public:
    explicit PainterSurface(QPainter& painter) : painter_(painter) {}

    void Bar(int x1, int y1, int x2, int y2) override;
    void Stroke(QPointF from, QPointF to, double width, bool dashed) override;
    void Circle(QPointF centre, double radius, double width) override;
    void Text(double x, double y, const QString& text, const TextStyle& style) override;
    QRectF TextInk(const QString& text, const TextStyle& style) const override;

  private:
    QPainter& painter_;
};

}  // namespace samples
