// The canvas members that the processing relies on.
#include "imaging/Canvas.h"
#include "imaging/FontTable.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using imaging::Canvas;
using imaging::FillStyle;

// Draws on small canvases and reads single pixels back, so that sizes, box edges, text positions
// and picture scaling are pinned to exact values. Each test builds its own canvases and passes
// through the same steps: give the canvas a size or picture, set fill or font, draw, then compare
// colours. Font and fill settings stay on a canvas between calls, so within a test the order of
// calls matters. The last test draws the same things on a recording and a plain canvas and
// compares both the pixels and the recorded list.
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kRed = 0xFFFF0000u;

QRgb Pixel(const Canvas& canvas, int x, int y) {
    // The value includes the alpha byte, which is why the colours compared with it are written
    // with FF in front.
    return canvas.Raster().pixel(x, y);
}

int CountPixels(const Canvas& canvas, QRgb colour) {
    int count = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            count += Pixel(canvas, x, y) == colour;
    return count;
}

TEST(Canvas, ResizingKeepsPixelsAndFillsNewAreaWhite) {
    Canvas canvas;
    EXPECT_EQ(canvas.Width(), 0);
    canvas.SetSize(10, 8);
    EXPECT_EQ(canvas.ScaleWidth(), 10);
    EXPECT_EQ(canvas.ScaleHeight(), 8);
    EXPECT_EQ(CountPixels(canvas, kWhite), 80);
    // The corners are inclusive, so the box covers the whole 10 x 8 canvas and column 9 belongs to
    // its right edge.
    canvas.DrawBox(0, 0, 9, 7, kBlack);  // outline 2 wide
    canvas.SetWidth(12);
    EXPECT_EQ(canvas.Width(), 12);
    EXPECT_EQ(Pixel(canvas, 9, 3), kBlack);   // kept
    EXPECT_EQ(Pixel(canvas, 10, 3), kWhite);  // new
    EXPECT_EQ(Pixel(canvas, 11, 0), kWhite);
    canvas.SetHeight(4);
    EXPECT_EQ(canvas.Height(), 4);
    // Row 3 is the last row left after the cut to 4, and the box's left edge must still be there.
    EXPECT_EQ(Pixel(canvas, 0, 3), kBlack);
}

TEST(Canvas, ClsWhitensAndResetsTheTextPosition) {
    Canvas canvas;
    canvas.SetSize(20, 20);
    canvas.DrawBox(2, 2, 10, 10, kBlack);
    // Values other than 0 are set first, or the reset could not be seen.
    canvas.SetCurrentX(5);
    canvas.SetCurrentY(6);
    canvas.Clear();
    EXPECT_EQ(CountPixels(canvas, kWhite), 400);
    EXPECT_EQ(canvas.CurrentX(), 0);
    EXPECT_EQ(canvas.CurrentY(), 0);
}

TEST(Canvas, ImageIsASnapshotThatLaterDrawingLeavesAlone) {
    Canvas canvas;
    canvas.SetSize(16, 16);
    // The two snapshots check both directions: the first must not take on a later box, the second
    // must not be wiped by a later clear.
    const QImage before = canvas.Image();
    canvas.DrawBox(0, 0, 15, 15, kBlack);
    EXPECT_EQ(before.pixel(0, 0), kWhite);
    const QImage drawn = canvas.Image();
    canvas.Clear();
    EXPECT_EQ(drawn.pixel(0, 0), kBlack);
}

TEST(Canvas, PictureSetsTheSizeAndShowsTransparencyWhite) {
    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(1, 1, kRed);
    Canvas canvas;
    // Starts larger than the picture, so the canvas has to shrink to 7 x 5 and not merely grow.
    canvas.SetSize(100, 100);
    canvas.SetPicture(picture);
    EXPECT_EQ(canvas.Width(), 7);
    EXPECT_EQ(canvas.Height(), 5);
    EXPECT_EQ(Pixel(canvas, 0, 0), kWhite);
    EXPECT_EQ(Pixel(canvas, 1, 1), kRed);
    EXPECT_EQ(canvas.Picture().size(), picture.size());
}

TEST(Canvas, TakePictureFromMovesTheRasterAndClearsTheOther) {
    Canvas page, rotated;
    page.SetSize(4, 4);
    rotated.SetSize(6, 5);
    rotated.DrawBox(0, 0, 5, 4, kBlack);
    page.TakePictureFrom(rotated);
    EXPECT_EQ(page.Width(), 6);
    EXPECT_EQ(page.Height(), 5);
    EXPECT_EQ(Pixel(page, 0, 0), kBlack);
    // This holds for a canvas left white at some size and also for one left with no size, where
    // both sides are 0.
    EXPECT_EQ(CountPixels(rotated, kWhite), rotated.Width() * rotated.Height());
}

TEST(Canvas, BoxOutlineIsTwoPixelsInsideAndFillsOnlyWhenSolid) {
    Canvas canvas;
    canvas.SetSize(20, 20);
    canvas.DrawPicture(QImage(), 0, 0, 1, 1, 0, 0, 1, 1);  // no picture: nothing happens
    // Transparent fill: the inside keeps what was there.
    QImage grey(20, 20, QImage::Format_RGB32);
    grey.fill(0xFF808080u);
    canvas.SetPicture(grey);
    canvas.SetFillStyle(FillStyle::Transparent);
    // Once ordered, the corners give columns 3 to 12 and rows 5 to 14. The outline takes columns
    // 3, 4, 11 and 12 and rows 5, 6, 13 and 14, so (5, 7) is the first pixel inside it.
    canvas.DrawBox(12, 14, 3, 5, kRed);  // corners in either order
    for (int i = 3; i <= 12; ++i) {
        EXPECT_EQ(Pixel(canvas, i, 5), kRed);
        EXPECT_EQ(Pixel(canvas, i, 6), kRed);
        EXPECT_EQ(Pixel(canvas, i, 14), kRed);
    }
    EXPECT_EQ(Pixel(canvas, 4, 7), kRed);
    EXPECT_EQ(Pixel(canvas, 5, 7), 0xFF808080u);  // inside, untouched
    EXPECT_EQ(Pixel(canvas, 2, 7), 0xFF808080u);  // outside
    EXPECT_EQ(Pixel(canvas, 12, 15), 0xFF808080u);
    // Solid fill: a white box clears the rectangle exactly, corners included.
    canvas.SetPicture(grey);
    canvas.SetFillStyle(FillStyle::Solid);
    canvas.DrawBox(3, 5, 12, 14, kWhite);
    // Columns 3 to 12 and rows 5 to 14 are ten each because both corners belong to the box.
    // Outline and fill are both white here, so together they must give exactly 100 pixels.
    EXPECT_EQ(CountPixels(canvas, kWhite), 10 * 10);
    EXPECT_EQ(Pixel(canvas, 3, 5), kWhite);
    EXPECT_EQ(Pixel(canvas, 12, 14), kWhite);
    // Boxes reaching past the edges are clipped.
    canvas.DrawBox(-5, -5, 100, 2, kBlack);
    EXPECT_EQ(Pixel(canvas, 19, 0), kWhite);  // filled
    EXPECT_EQ(Pixel(canvas, 19, 1), kBlack);  // bottom outline
    EXPECT_EQ(Pixel(canvas, 19, 3), 0xFF808080u);
}

TEST(Canvas, FontSizeReadsBackTheSizeApplied) {
    Canvas canvas;
    struct Case {
        double requested;
        double applied;
    };
    // Points become whole pixels at 96 per inch; the size reads back from the pixels.
    const Case cases[] = {{9, 9}, {12, 12}, {20, 20.25}, {10.5, 10.5}, {30, 30}, {1, 0.75}};
    for (const Case& c : cases) {
        canvas.SetFontSize(c.requested);
        EXPECT_DOUBLE_EQ(canvas.FontSize(), c.applied) << c.requested;
        EXPECT_EQ(canvas.Font().pixelSize(), static_cast<int>(c.applied * 96 / 72));
    }
    canvas.SetFontSize(0);  // ignored
    // 0.75 is what the last case of the table left behind, so an ignored request must still show
    // it.
    EXPECT_DOUBLE_EQ(canvas.FontSize(), 0.75);
    canvas.SetFontSize(-3);
    EXPECT_DOUBLE_EQ(canvas.FontSize(), 0.75);
}

TEST(Canvas, PrintWritesBlackOnTransparentAndAdvancesALine) {
    Canvas canvas;
    QImage grey(200, 80, QImage::Format_RGB32);
    grey.fill(0xFFC0C0C0u);
    canvas.SetPicture(grey);
    canvas.SetFontName(QStringLiteral("Times New Roman"));
    canvas.SetFontSize(20);
    canvas.SetFontBold(true);
    EXPECT_TRUE(canvas.Font().bold());
    canvas.SetCurrentX(10);
    canvas.SetCurrentY(5);
    const double height = canvas.TextHeight(QStringLiteral("|"));
    canvas.DrawText(QStringLiteral("J"));
    // The position goes back to the left edge, not to the 10 where the text began, so the next
    // line needs its own SetCurrentX.
    EXPECT_EQ(canvas.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(canvas.CurrentY(), 5 + height);
    // Ink only inside the text cell, background kept around it.
    int ink = 0, outside = 0;
    const double width = canvas.TextWidth(QStringLiteral("J"));
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 200; ++x) {
            const QRgb p = Pixel(canvas, x, y);
            // Any change from the grey counts, so softened edges of the letter are ink as well.
            if (p == 0xFFC0C0C0u) continue;
            // Two pixels are allowed on either side because a glyph may reach a little past its
            // advance width; above and below there is no such allowance.
            const bool inCell = x >= 8 && x <= 10 + width + 2 && y >= 5 && y <= 5 + height;
            (inCell ? ink : outside)++;
        }
    }
    EXPECT_GT(ink, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(CountPixels(canvas, kBlack) > 0, true);
}

TEST(Canvas, TextExtentsGrowWithTextAndSize) {
    Canvas canvas;
    canvas.SetFontSize(12);
    const double narrow = canvas.TextWidth(QStringLiteral("1"));
    const double wide = canvas.TextWidth(QStringLiteral("2024-12-31"));
    EXPECT_GT(narrow, 0);
    // Ten characters against five times the width of one: a loose bound that holds even though the
    // hyphens are narrower than digits.
    EXPECT_GT(wide, 5 * narrow);
    const double small = canvas.TextHeight(QStringLiteral("|"));
    canvas.SetFontSize(24);
    // The size doubles, but heights come from whole-pixel fonts, so 1.8 leaves room for rounding.
    EXPECT_GT(canvas.TextHeight(QStringLiteral("|")), 1.8 * small);
    EXPECT_DOUBLE_EQ(canvas.TextHeight(QStringLiteral("a\nb")),
                     2 * canvas.TextHeight(QStringLiteral("a")));
}

TEST(Canvas, SongTiRendersWithASerifCjkFace) {
    const QString family = imaging::ResolveFontFamily(QStringLiteral("宋体"));
    // Either family will do, since which one is found depends on the fonts installed on the
    // machine.
    const bool serifCjk =
        family.contains(QStringLiteral("Serif CJK")) || family.contains(QStringLiteral("UMing"));
    EXPECT_TRUE(serifCjk) << family.toStdString();
    Canvas canvas;
    canvas.SetFontName(QStringLiteral("宋体"));
    // QFontInfo reports the font really used for drawing, while QFont itself would just repeat the
    // family asked for.
    EXPECT_EQ(QFontInfo(canvas.Font()).family(), family);
    // Each Windows name has its own look-alike; an unknown name goes to fontconfig as it is.
    EXPECT_NE(imaging::ResolveFontFamily(QStringLiteral("黑体")), family);
    EXPECT_NE(imaging::ResolveFontFamily(QStringLiteral("楷体")), family);
    EXPECT_TRUE(imaging::ResolveFontFamily(QStringLiteral("Times New Roman"))
                    .contains(QStringLiteral("Liberation Serif")));
    EXPECT_EQ(imaging::FontLookAlikes(QStringLiteral("DejaVu Sans")),
              QStringList{QStringLiteral("DejaVu Sans")});
}

TEST(Canvas, DrawPictureCopiesOrStretchesTheSourceRectangle) {
    QImage source(40, 20, QImage::Format_RGB32);
    source.fill(kWhite);
    for (int x = 0; x < 40; ++x)
        source.setPixel(x, 10, kBlack);  // a one-pixel rule
    source.setPixel(3, 3, kRed);
    Canvas canvas;
    canvas.SetSize(50, 50);

    // Same size: a plain copy of the source rectangle.
    canvas.DrawPicture(source, 5, 6, 10, 10, 0, 0, 10, 10);
    // The red pixel at (3, 3) of the source moves by the destination's corner: 5 + 3 = 8 and 6 + 3
    // = 9.
    EXPECT_EQ(Pixel(canvas, 8, 9), kRed);
    EXPECT_EQ(Pixel(canvas, 5, 6), kWhite);
    EXPECT_EQ(Pixel(canvas, 15, 6), kWhite);  // outside the destination

    // Reduction to a quarter: the one-pixel rule survives as a dark row.
    canvas.Clear();
    // Each destination row stands for four source rows, and row 10 falls in 10 / 4 = row 2. Plain
    // averaging would turn one black row among three white ones into light grey, so the exact
    // black expected below rules that out.
    canvas.DrawPicture(source, 0, 0, 10, 5, 0, 0, 40, 20);
    int dark = 0;
    for (int x = 0; x < 10; ++x)
        dark += Pixel(canvas, x, 2) == kBlack;
    EXPECT_EQ(dark, 10);
    EXPECT_EQ(Pixel(canvas, 0, 10), kWhite);

    // Enlargement doubles each pixel; parts outside the canvas are left out.
    canvas.Clear();
    canvas.DrawPicture(source, 40, 0, 20, 20, 0, 0, 10, 10);
    // Source pixel 3 covers 6 and 7 at double size, so red lies at x = 46 and 47. The destination
    // runs on to x = 59, but the canvas ends at 49.
    EXPECT_EQ(Pixel(canvas, 46, 6), kRed);
    EXPECT_EQ(Pixel(canvas, 47, 7), kRed);
    EXPECT_EQ(Pixel(canvas, 48, 8), kWhite);
}

// What a canvas records for redrawing elsewhere: every box, text line and picture as drawn, and
// the same pixels as without recording.
TEST(Canvas, RecordedMarksSayWhatWasDrawnAndChangeNoPixel) {
    QImage source(40, 30, QImage::Format_RGB32);
    source.fill(0xFF336699u);
    // One routine draws on both canvases, so a difference in pixels can come from the recording
    // alone.
    const auto draw = [&source](Canvas& canvas) {
        canvas.SetSize(300, 200);
        canvas.SetFillStyle(FillStyle::Solid);
        canvas.DrawBox(10, 20, 60, 40, kWhite);
        canvas.SetFillStyle(FillStyle::Transparent);
        canvas.DrawBox(70, 20, 90, 40, kRed);
        canvas.SetFontName(QStringLiteral("宋体"));
        canvas.SetFontSize(15);
        canvas.SetCurrentX(100);
        canvas.SetCurrentY(50);
        canvas.DrawText(QStringLiteral("编制：\nJ-12"));
        canvas.DrawPicture(source, 200, 100, 20, 15, 0, 0, 40, 30);
    };
    Canvas plain, recorded;
    imaging::CanvasMarks marks;
    // The list belongs to the caller and the canvas writes into it while drawing, so it can be
    // read without another call.
    recorded.RecordMarks(&marks);
    draw(recorded);
    draw(plain);
    EXPECT_EQ(recorded.Raster(), plain.Raster());

    // Two boxes, two lines of text and one picture: a single DrawText with a line break gives one
    // mark per line.
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[0].kind, imaging::CanvasMark::Kind::Box);
    EXPECT_EQ(marks[0].rect, QRect(QPoint(10, 20), QPoint(60, 40)));
    EXPECT_TRUE(marks[0].filled);
    EXPECT_EQ(marks[0].fill, kWhite);
    EXPECT_EQ(marks[0].colour, kWhite);
    EXPECT_FALSE(marks[1].filled);
    EXPECT_EQ(marks[1].colour, kRed);
    EXPECT_EQ(marks[1].lineWidth, 2);
    const QFontMetricsF metrics(recorded.Font());
    for (int line = 0; line < 2; ++line) {
        const imaging::CanvasMark& text = marks[2 + static_cast<size_t>(line)];
        EXPECT_EQ(text.kind, imaging::CanvasMark::Kind::Text);
        EXPECT_EQ(text.fontName, QStringLiteral("宋体"));
        // 15 points at 96 pixels per inch are 15 * 96 / 72 = 20 pixels.
        EXPECT_EQ(text.fontPixels, 20);
        EXPECT_DOUBLE_EQ(text.origin.x(), 100);
        // The recorded origin is the baseline, not the top of the text: the ascent is added to the
        // start at 50, and the second line lies one line height lower.
        EXPECT_DOUBLE_EQ(text.origin.y(), 50 + metrics.ascent() + line * metrics.height());
        EXPECT_DOUBLE_EQ(text.advance, metrics.horizontalAdvance(text.text));
    }
    EXPECT_EQ(marks[2].text, QStringLiteral("编制："));
    EXPECT_EQ(marks[3].text, QStringLiteral("J-12"));
    EXPECT_EQ(marks[4].kind, imaging::CanvasMark::Kind::Picture);
    EXPECT_EQ(marks[4].rect, QRect(200, 100, 20, 15));
    EXPECT_EQ(marks[4].source, QRect(0, 0, 40, 30));
    EXPECT_EQ(marks[4].sourceSize, QSize(40, 30));

    recorded.RecordMarks(nullptr);
    recorded.DrawBox(0, 0, 5, 5, kBlack);
    // Passing null ends the recording, so the box just drawn must not become a sixth mark.
    EXPECT_EQ(marks.size(), 5u);
}

}  // namespace
