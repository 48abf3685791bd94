// Canvas: a raster surface that keeps what is drawn on it.
//
// The working page, the scratch page and the PDF page are canvases. Unit: the pixel; origin: the
// top-left pixel, x to the right, y down. The size that is set is the pixel size that is drawn on,
// read and saved (Width/Height read back the same as ScaleWidth/ScaleHeight). Pixels are held in
// a QImage of Format_RGB32 that readers may scan directly through Raster().
//
// Drawing state follows the picture-box model the processing rules are written against: a
// background and fill colour (white), a text colour (black), a line width of 2 pixels, a fill
// style (solid or transparent) for boxes, a font given by name, size in points and weight, and a
// text position (CurrentX, CurrentY) that is the top-left corner of the next printed text cell.
// Points map to pixels at 96 per inch, as on a Windows screen at 100 % scaling.
//
// The on-screen part (a widget that paints a canvas) is not here; it registers a refresh
// callback and is told when Refresh() is called.
#pragma once

#include "imaging/CanvasMarks.h"

#include <QFont>
#include <QImage>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace imaging {

enum class FillStyle { Solid = 0, Transparent = 1 };

class Canvas final {
  public:
    Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Size in pixels. Resizing keeps the pixels that still fit; new area is white.
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    int ScaleWidth() const { return image_.width(); }
    int ScaleHeight() const { return image_.height(); }
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    void SetSize(int width, int height);

    // All pixels become white; CurrentX and CurrentY go to 0.
    void Clear();

    // A snapshot of everything drawn so far; later drawing or Clear leaves it unchanged. Cheap: the
    // pixels are shared until the canvas is next drawn on.
    QImage Image() const { return image_; }

    // The raster becomes the picture (converted to 32-bit, transparency on white) and the canvas
    // takes its size. Picture() gives back the picture last assigned.
    void SetPicture(const QImage& picture);
    QImage Picture() const { return picture_; }

    // The raster becomes a copy of the picture's pixels (a Format_RGB32 picture), reusing the
    // canvas's buffer when it has that size and is not shared; the picture stays unshared.
    void CopyPixelsFrom(const QImage& picture);

    // Drawing state back to what a new canvas starts with: font, fill, line width, colours and
    // the text position. The pixels stay.
    void ResetDrawingState();

    // Takes over the raster of `other` (and its size), leaving `other` cleared at the size this
    // canvas had. The same as SetPicture(other.Image()) followed by other.Clear(), without copying
    // a page or allocating a new one; Picture() is then empty.
    void TakePictureFrom(Canvas& other);

    // The rectangle (x1, y1)-(x2, y2), both corners included, outlined in `colour` with the line
    // width (2 pixels) drawn inside the rectangle, and filled with the fill colour first when the
    // fill style is solid.
    void DrawBox(int x1, int y1, int x2, int y2, QRgb colour);
    void SetFillStyle(FillStyle style) { fillStyle_ = style; }
    FillStyle GetFillStyle() const { return fillStyle_; }
    QRgb FillColor() const { return fillColor_; }
    void SetFillColor(QRgb colour) { fillColor_ = colour; }

    // Font of DrawText, TextWidth and TextHeight. FontSize reads back the size applied: the
    // requested points become whole pixels (96 per inch) and the size reads back from them, so 20
    // points read back as 20.25 (27 pixels). A size of 0 or less leaves the size unchanged.
    QString FontName() const { return fontName_; }
    void SetFontName(const QString& name);
    double FontSize() const { return fontPixels_ * 72.0 / 96.0; }
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    const QFont& Font() const { return font_; }

    // Top-left corner of the next printed text cell, in pixels.
    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }

    // Draws the text in the text colour on a transparent background with the top-left of its
    // cell at (CurrentX, CurrentY); afterwards CurrentX is 0 and CurrentY the next line's top.
    void DrawText(const QString& text);
    // Extent of a text in the current font, in pixels (height: the line height of the font).
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // Copies the source rectangle of `source` into the destination rectangle, stretched to it.
    // Same sizes copy the pixels as they are; a reduction keeps the darkest pixel of each group
    // (so thin dark rules survive, as in a black-on-white stretch); an enlargement repeats pixels.
    // Parts of either rectangle outside its image are left out.
    void DrawPicture(const QImage& source, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                     int sh);

    // Every box, text line and picture drawn from now on is also appended to `marks` (null: no
    // longer recorded). The pixels are drawn the same either way.
    void RecordMarks(CanvasMarks* marks) { marks_ = marks; }

    // Tells the on-screen view (if any) to show the raster now.
    void Refresh();
    void SetRefreshCallback(std::function<void()> callback) { refresh_ = std::move(callback); }

    // Direct access for readers of the pixels (analysis) and for code that fills a page in place
    // (image decoding, rotation). Keep the format Format_RGB32. Writing access drops the dark map.
    const QImage& Raster() const { return image_; }
    QImage& MutableRaster() {
        darkMapValid_ = false;
        return image_;
    }

    // The darkness of every pixel (imaging/Darkness.h: one byte a pixel, 1 dark, rows top down),
    // when the loader worked it out while it decoded the page; any change of the pixels drops
    // it. A canvas keeps one map and a spare buffer, so that a page of the same size needs no
    // new memory for it.
    bool HasDarkMap() const { return darkMapValid_; }
    // Hands the map over, exchanging it for `map` (the caller's old buffer, kept as the spare).
    // False, and `map` unchanged, when the canvas has no map of its pixels.
    bool TakeDarkMap(std::vector<std::uint8_t>& map) const;
    // For the loader: the spare buffer to fill, and the map filled for the pixels just loaded.
    std::vector<std::uint8_t> TakeSpareDarkMap();
    void SetDarkMap(std::vector<std::uint8_t>&& map);

  private:
    void UpdateFont();

    QImage image_;
    QImage picture_;
    // Taken by a const reader (the analysis reads a page it does not change), hence mutable.
    mutable std::vector<std::uint8_t> darkMap_;
    mutable bool darkMapValid_ = false;
    FillStyle fillStyle_ = FillStyle::Transparent;
    QRgb fillColor_ = 0xFFFFFFFFu;
    QRgb foreColor_ = 0xFF000000u;
    QString fontName_ = QStringLiteral("宋体");
    int fontPixels_ = 12;  // 9 points
    bool fontBold_ = false;
    QFont font_;
    double currentX_ = 0;
    double currentY_ = 0;
    std::function<void()> refresh_;
    CanvasMarks* marks_ = nullptr;
};

}  // namespace imaging
