// Reading cells that are hard to read: small text, bold and brush-script titles, 1-pixel rules
// touching the text, JPEG pages, titles on two lines, numbers with CJK characters. Each case is a
// cell drawn on a small page with the canvas, so what it says is known exactly; the reader gets
// the cell with its rules, as a lookup that caught them would give it.
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "reading/InkCrop.h"
#include "reading/ReadingCheck.h"
#include "reading/TextReader.h"
#include "samples/DrawingSurface.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using reading::TextKind;

struct CellCase {
    const char* name;
    const char* text;  // lines separated by "\n"
    TextKind kind;
    const char* font;
    int pixelSize;
    bool bold;
    int rule;       // pixels: the cell's rules
    bool touching;  // the text touches the top and bottom rules
    bool jpeg;      // the page goes through a JPEG file at quality 60
    const char* expected;
};

// clang-format off
const CellCase kCases[] = {
    {"number", "S-12", TextKind::Number, "Times New Roman", 30, true, 3, false, false, "S-12"},
    {"small number", "JG-101A", TextKind::Number, "Times New Roman", 15, false, 2, false, false,
     "JG-101A"},
    {"small title", "二层平面图", TextKind::Title, "宋体", 20, false, 2, false, false,
     "二层平面图"},
    {"bold title", "屋面排水平面图", TextKind::Title, "黑体", 44, true, 3, false, false,
     "屋面排水平面图"},
    {"brush-script title", "楼梯详图", TextKind::Title, "楷体", 32, false, 3, false, false,
     "楼梯详图"},
    {"title touching 1-px rules", "基础平面布置图", TextKind::Title, "宋体", 28, false, 1, true,
     false, "基础平面布置图"},
    {"number touching 1-px rules", "S-07", TextKind::Number, "Times New Roman", 28, true, 1, true,
     false, "S-07"},
    {"JPEG title", "结构设计总说明", TextKind::Title, "黑体", 30, true, 3, false, true,
     "结构设计总说明"},
    {"JPEG number", "G-05", TextKind::Number, "Times New Roman", 26, true, 3, false, true, "G-05"},
    {"number with CJK", "建施-03", TextKind::Number, "宋体", 30, false, 3, false, false,
     "建施-03"},
    {"title on two lines", "基础平面布置图\n及说明", TextKind::Title, "宋体", 26, false, 3, false,
     false, "基础平面布置图及说明"},
    {"title with brackets", "图纸目录（一）", TextKind::Title, "宋体", 30, false, 3, false, false,
     "图纸目录（一）"},
    // Axis names: circled figures and letters, which the models do not know.
    {"circled figures", "①-⑨轴立面图", TextKind::Title, "黑体", 34, false, 3, false, false,
     "①-⑨轴立面图"},
    {"circled figures, small", "⑨-①轴立面图", TextKind::Title, "宋体", 18, false, 2, false,
     false, "⑨-①轴立面图"},
    {"circled letters", "Ⓐ-Ⓓ轴立面图", TextKind::Title, "Noto Serif CJK SC", 34, false, 2,
     false, false, "Ⓐ-Ⓓ轴立面图"},
    {"two-figure ring", "③-⑯轴立面图", TextKind::Title, "楷体", 32, false, 3, false, true,
     "③-⑯轴立面图"},
    {"section", "1-1剖面图", TextKind::Title, "黑体", 30, false, 3, false, false, "1-1剖面图"},
    {"building number", "1#楼梯详图", TextKind::Title, "宋体", 30, false, 3, false, false,
     "1#楼梯详图"},
    {"brush-script stair", "楼梯详图", TextKind::Title, "AR PL UKai CN", 24, false, 2, false,
     true, "楼梯详图"},
    // Chinese discipline prefixes: the Chinese model reads them, the Latin one the figures.
    {"heating prefix", "暖施-05", TextKind::Number, "黑体", 30, false, 3, false, false,
     "暖施-05"},
    {"architecture prefix, JPEG", "建施-15", TextKind::Number, "WenQuanYi Zen Hei", 26, false, 2,
     false, true, "建施-15"},
    {"water prefix, three characters", "给排水-03", TextKind::Number, "宋体", 28, false, 3,
     false, false, "给排水-03"},
    {"sub-number", "结施-12.2", TextKind::Number, "仿宋", 30, false, 3, false, false,
     "结施-12.2"},
    {"Latin, serif", "A-101", TextKind::Number, "DejaVu Serif", 26, false, 2, false, false,
     "A-101"},
    {"Latin, engineering face", "EL-07", TextKind::Number, "osifont", 28, false, 2, false, false,
     "EL-07"},
};
// clang-format on

constexpr int kPad = 40;  // pixels between the page edge and the cell

// Draws the case's cell on a page; returns the cell's outer rectangle (its rules included).
QRect DrawCell(imaging::Canvas& canvas, const CellCase& c) {
    const QStringList lines = QString::fromUtf8(c.text).split(u'\n');
    const samples::TextStyle style{QString::fromUtf8(c.font), c.pixelSize, c.bold};
    canvas.SetSize(1, 1);
    samples::CanvasSurface surface(canvas);
    std::vector<QRectF> inks;
    double width = 0, height = 0;
    for (const QString& line : lines) {
        inks.push_back(surface.TextInk(line, style));
        width = std::max(width, inks.back().width());
        height += inks.back().height();
    }
    const int lineGap = c.pixelSize / 3;
    height += lineGap * (double(lines.size()) - 1);
    const int spaceX = c.pixelSize, spaceY = c.touching ? 0 : c.pixelSize / 2;
    const int innerW = int(std::ceil(width)) + 2 * spaceX;
    const int innerH = int(std::ceil(height)) + 2 * spaceY;
    const QRect outer(kPad, kPad, innerW + 2 * c.rule, innerH + 2 * c.rule);
    canvas.SetSize(outer.right() + kPad, outer.bottom() + kPad);
    canvas.Clear();
    surface.Bar(outer.left(), outer.top(), outer.right(), outer.top() + c.rule - 1);
    surface.Bar(outer.left(), outer.bottom() - c.rule + 1, outer.right(), outer.bottom());
    surface.Bar(outer.left(), outer.top(), outer.left() + c.rule - 1, outer.bottom());
    surface.Bar(outer.right() - c.rule + 1, outer.top(), outer.right(), outer.bottom());
    double y = outer.top() + c.rule + spaceY;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF& ink = inks[i];
        const double x = outer.left() + c.rule + (innerW - ink.width()) / 2 - ink.left();
        // The ink's first row on the rule's last one: they touch.
        surface.Text(x, y - ink.top() - (c.touching && i == 0 ? 1 : 0), lines[i], style);
        y += ink.height() + lineGap;
    }
    return outer;
}

class HardCases : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { reader_ = new reading::TextReader; }
    static void TearDownTestSuite() {
        delete reader_;
        reader_ = nullptr;
    }
    static reading::TextReader* reader_;
};

reading::TextReader* HardCases::reader_ = nullptr;

TEST_F(HardCases, EveryCellReadsAsWritten) {
    ASSERT_TRUE(reader_->Ready()) << reader_->Error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    imaging::Canvas canvas;
    for (const CellCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QRect cell = DrawCell(canvas, c);
        if (c.jpeg) {
            const QString path = dir.filePath(QStringLiteral("page.jpg"));
            ASSERT_TRUE(imaging::SaveImageFile(canvas.Image(), path));
            ASSERT_TRUE(imaging::LoadImageFile(canvas, path));
        }
        const reading::Reading read = reader_->Read(canvas.Raster(), cell, c.kind);
        EXPECT_EQ(read.text.toStdString(), c.expected)
            << "read as \"" << reader_->LastRawText().toStdString() << "\", confidence "
            << read.confidence;
        EXPECT_GT(read.confidence, 0);
    }
}

// Cells the reader may misread, but never without marking the reading for a clerk's look.
// clang-format off
const CellCase kDoubtful[] = {
    {"ring touching its neighbour", "Ⓐ-Ⓓ轴立面图", TextKind::Title, "Noto Serif CJK SC", 28,
     false, 2, false, false, "Ⓐ-Ⓓ轴立面图"},
    {"tiny squeezed title", "卫生间大样图", TextKind::Title, "WenQuanYi Zen Hei", 13, false, 1,
     false, true, "卫生间大样图"},
    {"tiny brush-script number", "暖施-05", TextKind::Number, "AR PL UKai CN", 12, false, 1,
     false, true, "暖施-05"},
    {"building number in serif", "1#楼梯详图", TextKind::Title, "Noto Serif CJK SC", 20, false,
     2, false, true, "1#楼梯详图"},
    {"axis range, small", "③-⑥轴立面图", TextKind::Title, "WenQuanYi Zen Hei", 16, false, 1,
     false, true, "③-⑥轴立面图"},
};
// clang-format on

TEST_F(HardCases, DoubtfulCellsAreReadOrMarked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    imaging::Canvas canvas;
    for (const CellCase& c : kDoubtful) {
        SCOPED_TRACE(c.name);
        const QRect cell = DrawCell(canvas, c);
        if (c.jpeg) {
            const QString path = dir.filePath(QStringLiteral("page.jpg"));
            ASSERT_TRUE(imaging::SaveImageFile(canvas.Image(), path));
            ASSERT_TRUE(imaging::LoadImageFile(canvas, path));
        }
        const reading::Reading read = reader_->Read(canvas.Raster(), cell, c.kind);
        const bool isNumber = c.kind == TextKind::Number;
        const reading::ReadingMarks marks =
            isNumber ? reading::MarkReadings(read, {QStringLiteral("楼梯详图"), 99})
                     : reading::MarkReadings({QStringLiteral("S-01"), 99}, read);
        const bool marked = isNumber ? marks.number : marks.title;
        EXPECT_TRUE(read.text.toStdString() == c.expected || marked)
            << "read as \"" << read.text.toStdString() << "\", confidence " << read.confidence
            << ", weakest " << read.weakest << ", not marked";
    }
}

TEST_F(HardCases, NothingToReadGivesAnEmptyReading) {
    imaging::Canvas canvas;
    canvas.SetSize(300, 100);
    canvas.Clear();
    samples::CanvasSurface surface(canvas);
    // An empty cell with its rules, a box off the page, an empty box.
    surface.Bar(10, 10, 289, 12);
    surface.Bar(10, 87, 289, 89);
    surface.Bar(10, 10, 12, 89);
    surface.Bar(287, 10, 289, 89);
    const QRect boxes[] = {QRect(10, 10, 280, 80), QRect(400, 400, 50, 20), QRect()};
    for (const QRect& box : boxes) {
        for (const TextKind kind : {TextKind::Number, TextKind::Title}) {
            const reading::Reading read = reader_->Read(canvas.Raster(), box, kind);
            EXPECT_TRUE(read.text.isEmpty()) << read.text.toStdString();
            EXPECT_EQ(read.confidence, 0);
        }
    }
}

// The crop keeps a glyph's full-height stroke at the box's edge and drops the rules around it.
TEST(InkCrop, RulesGoAndStrokesStay) {
    imaging::Canvas canvas;
    canvas.SetSize(200, 60);
    canvas.Clear();
    samples::CanvasSurface surface(canvas);
    surface.Bar(0, 0, 199, 0);  // 1-px rules all round
    surface.Bar(0, 59, 199, 59);
    surface.Bar(0, 0, 0, 59);
    surface.Bar(199, 0, 199, 59);
    surface.Bar(20, 15, 23, 44);    // a stroke 30 pixels tall
    surface.Bar(20, 15, 60, 18);    // and a bar along its top
    surface.Bar(100, 50, 140, 53);  // a second line further down, as tall as a bar
    surface.Bar(100, 30, 103, 53);
    const QImage binary = reading::BinarisedWithoutRules(canvas.Raster(), canvas.Raster().rect());
    ASSERT_EQ(binary.size(), QSize(200, 60));
    const std::vector<QRect> lines = reading::TextLines(binary);
    ASSERT_EQ(lines.size(), 1u);  // the two strokes overlap in rows: one line
    EXPECT_EQ(lines[0], QRect(QPoint(20, 15), QPoint(140, 53)));

    surface.Bar(150, 5, 170, 9);  // a dot above the line joins it
    const std::vector<QRect> dotted =
        reading::TextLines(reading::BinarisedWithoutRules(canvas.Raster(), canvas.Raster().rect()));
    ASSERT_EQ(dotted.size(), 1u);
    EXPECT_EQ(dotted[0].top(), 5);
}

TEST(InkCrop, LinesApartAreSplit) {
    imaging::Canvas canvas;
    canvas.SetSize(120, 100);
    canvas.Clear();
    samples::CanvasSurface surface(canvas);
    surface.Bar(10, 10, 60, 35);
    surface.Bar(20, 55, 90, 80);
    const std::vector<QRect> lines =
        reading::TextLines(reading::BinarisedWithoutRules(canvas.Raster(), QRect(0, 0, 120, 100)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], QRect(QPoint(10, 10), QPoint(60, 35)));
    EXPECT_EQ(lines[1], QRect(QPoint(20, 55), QPoint(90, 80)));
}

}  // namespace
