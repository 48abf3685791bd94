// Circled figures and letters found by their rings, in the faces drawings use, and boxed
// characters (口, 国, 面, 回) and round letters (O, 0) never taken for them.
#include "reading/CircledGlyphs.h"
#include "reading/InkCrop.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// One way of drawing the test text. Both ring tests run over the same list, so a row added for
// finding rings must also give no false ring on boxed characters.
struct RingCase {
    const char* face;
    int pixels;
    int stretch;  // per cent of the normal width: CAD text styles squeeze
    bool antialias;
};

// clang-format off
const RingCase kFaces[] = {
    {"AR PL UKai CN", 36, 100, false},
    {"AR PL UMing CN", 30, 100, true},
    {"Noto Serif CJK SC", 28, 100, false},
    {"Noto Sans CJK SC", 44, 100, true},
    {"WenQuanYi Zen Hei", 32, 100, false},
    {"LXGW WenKai", 26, 100, true},
    {"Noto Sans CJK SC", 34, 70, false},
    {"AR PL UMing CN", 22, 100, false},
};
// clang-format on

// The text drawn on white; `ink` receives the binarised cell.
QImage Binarised(const QString& text, const RingCase& c) {
    QFont font(QString::fromUtf8(c.face));
    // Pixels, not points, keep the glyph size independent of the screen's resolution.
    font.setPixelSize(c.pixels);
    font.setStretch(c.stretch);
    font.setStyleStrategy(c.antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    // Room for one em per character plus two spare, and two ems of height. The 12 characters of
    // the ring text at 36 px give a page of 504 by 72, with the text starting at x 18 on baseline
    // y 54.
    QImage page(c.pixels * (text.size() + 2), c.pixels * 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing, c.antialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(c.pixels / 2, c.pixels * 3 / 2, text);
    // The painter must let go of the image before its pixels are read.
    painter.end();
    return reading::BinarisedWithoutRules(page, page.rect());
}

TEST(CircledGlyphs, RingsAreFoundAndTheirInsideRead) {
    const QString text = QStringLiteral("③-⑯轴 Ⓑ-Ⓗ轴立面图");
    for (const RingCase& c : kFaces) {
        // The size is part of the trace because some faces appear twice, such as Noto Sans CJK SC
        // at 44 and 34 px.
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.pixels) + " px");
        const QImage binary = Binarised(text, c);
        const std::vector<QRect> lines = reading::TextLines(binary);
        // Fatal on failure, since lines[0] is used next.
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<QRect> rings = reading::FindCircledGlyphs(binary, lines[0]);
        // ③, ⑯, Ⓑ and Ⓗ. A wrong count does not stop the test, so the rings found still have their
        // insides checked.
        EXPECT_EQ(rings.size(), 4u);
        for (const QRect& ring : rings)
            EXPECT_FALSE(reading::InsideOfRing(binary, ring).isNull());
    }
}

TEST(CircledGlyphs, BoxedCharactersAndRoundLettersAreNoRings) {
    // Closed outlines of many shapes, some with strokes inside as a ring has its figure.
    const QString text = QStringLiteral("口国面回图 O0Q8 田目");
    for (const RingCase& c : kFaces) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.pixels) + " px");
        const QImage binary = Binarised(text, c);
        const std::vector<QRect> lines = reading::TextLines(binary);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(reading::FindCircledGlyphs(binary, lines[0]).empty());
    }
}

TEST(CircledGlyphs, CircledForms) {
    // Both ends of each range: 1 to 20 and A to Z.
    EXPECT_EQ(reading::CircledForm(QStringLiteral("1")), QStringLiteral("①"));
    EXPECT_EQ(reading::CircledForm(QStringLiteral("20")), QStringLiteral("⑳"));
    EXPECT_EQ(reading::CircledForm(QStringLiteral("A")), QStringLiteral("Ⓐ"));
    EXPECT_EQ(reading::CircledForm(QStringLiteral("Z")), QStringLiteral("Ⓩ"));
    // Just outside the ranges, a leading zero, two letters, nothing, and a small letter: an empty
    // string says there is no circled form.
    for (const char* none : {"0", "21", "07", "AB", "", "a"})
        EXPECT_TRUE(reading::CircledForm(QString::fromUtf8(none)).isEmpty()) << none;
}

}  // namespace
