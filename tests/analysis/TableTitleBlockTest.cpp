// The in-place edits of a table-class page: the line above the table, the compiled-by item and
// the drawing-number initial.
#include "analysis/TableTitleBlock.h"
#include "imaging/Canvas.h"
#include "imaging/Rounding.h"

#include "PageFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using analysis::CornerPoints;
using analysis::TableEditOptions;
using fixtures::FillBox;

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kCellColour = 0xFF0000FFu;

// A 3000 x 2000 page with a table from (600, 400) to (2400, 1500).
CornerPoints TableCorners() {
    CornerPoints corners;
    corners.topLeft = QPoint(600, 400);
    corners.bottomRight = QPoint(2400, 1500);
    corners.bottomLeft = QPoint(600, 1500);
    corners.topRight = QPoint(2400, 400);
    return corners;
}

// The standard frame as the processing layer gives it: a 100 x 60 image whose compiled-by cell
// (at 10, 10) is filled with one colour.
class FakeStandardFrame final : public analysis::CompilerCellSource {
  public:
    FakeStandardFrame(bool measured, QSize cell) : measured_(measured), cell_(cell) {}
    bool Measured() const override { return measured_; }
    QRect CompilerRegion() const override { return QRect(QPoint(10, 10), cell_); }
    bool LoadImage(imaging::Canvas& scratch) const override {
        fixtures::NewPage(scratch, 100, 60);
        FillBox(scratch, 10, 10, 10 + cell_.width() - 1, 10 + cell_.height() - 1, kCellColour);
        return true;
    }

  private:
    bool measured_;
    QSize cell_;
};

// The size a canvas applies when asked for `points`.
double AppliedSize(double points) {
    imaging::Canvas canvas;
    canvas.SetFontSize(points);
    return canvas.FontSize();
}

class TablePage : public ::testing::Test {
  protected:
    void SetUp() override {
        fixtures::NewPage(canvas, 3000, 2000);
        canvas.SetFontName(QStringLiteral("Times New Roman"));
        fixtures::DrawFrame(canvas, 600, 400, 2400, 1500, 2);
    }

    // "S-12" as blocks from x = 2600, rows `top` to top + 29, under the table's right part.
    void Number(int top) {
        FillBox(canvas, 2600, top, 2619, top + 29);
        FillBox(canvas, 2626, top + 12, 2635, top + 16);
        FillBox(canvas, 2642, top, 2647, top + 29);
        FillBox(canvas, 2654, top, 2673, top + 29);
    }

    // The edits made, written compactly as three flags: the number's initial, the compiled-by
    // item, the top line ("100"); an empty text when the routine ended early.
    QString Edit(const TableEditOptions& options,
                 const analysis::CompilerCellSource* frame = nullptr) {
        analysis::BuildBinaryMatrix(canvas, matrix);
        const std::optional<analysis::TableEditFlags> made = analysis::EditTableTitleBlock(
            canvas, scratch, matrix, TableCorners(), options, frame);
        if (!made) return {};
        const auto flag = [](bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); };
        return flag(made->numberInitial) + flag(made->compilerItem) + flag(made->topLine);
    }

    QRgb Pixel(int x, int y) const { return canvas.Raster().pixel(x, y) | 0xFF000000u; }
    int Dark(int x1, int y1, int x2, int y2) const {
        int count = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                count += qGray(Pixel(x, y)) < 128;
        return count;
    }

    imaging::Canvas canvas;
    imaging::Canvas scratch;
    analysis::BinaryMatrix matrix;
};

const TableEditOptions kNoEdits{false, {}, false, false};

TEST_F(TablePage, NoOptionsNoEdits) {
    FillBox(canvas, 620, 340, 900, 369);
    FillBox(canvas, 200, 1700, 240, 1729);
    Number(1800);
    const QImage before = canvas.Image();
    EXPECT_EQ(Edit(kNoEdits), QStringLiteral("000"));
    EXPECT_EQ(canvas.Image(), before);
}

TEST_F(TablePage, TopLineIsReplaced) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> words;  // column ranges of ink on rows 340 to 369
        int firstRow;
        QString expected;
        int boxEnd;  // last column painted white (0: nothing painted)
    };
    const Case cases[] = {
        // h = 30: the box ends 2h after the first run of 2h light columns (at 901, position 302).
        {"a first word then a gap of 2h", {{620, 900}, {963, 1100}}, 340, "001", 600 + 302 + 60},
        {"no gap of 2h before the table's right edge", {{620, 2400}}, 340, "001", 600 + 60},
        {"text only left of the table", {{100, 500}}, 340, QString(), 0},
        {"a first ink row on row 30 is not taken", {{620, 900}}, 30, "000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [from, to] : c.words)
            FillBox(canvas, from, c.firstRow, to, c.firstRow + 29);
        const QImage before = canvas.Image();
        // An empty text shows the box alone.
        EXPECT_EQ(Edit({true, QString(), false, false}), c.expected);
        if (c.boxEnd == 0) {
            EXPECT_EQ(canvas.Image(), before);
            continue;
        }
        EXPECT_EQ(Dark(30, 338, c.boxEnd, 371), 0);
        EXPECT_EQ(Pixel(c.boxEnd + 1, 350), 0xFF000000u);
    }
}

TEST_F(TablePage, TopLineTextIsPrintedAtTheLineHeight) {
    FillBox(canvas, 620, 340, 900, 369);
    EXPECT_EQ(Edit({true, QStringLiteral("竣工图 J-1"), false, false}), QStringLiteral("001"));
    EXPECT_EQ(canvas.FontSize(), AppliedSize(30));
    EXPECT_GT(Dark(660, 320, 962, 380), 0);
    EXPECT_EQ(Dark(30, 338, 659, 371), 0);
}

TEST_F(TablePage, CompilerItemIsKeptAndTheCellPastedAfterIt) {
    struct Case {
        const char* name;
        int itemLeft;    // the compiled-by item's first column
        int itemHeight;  // rows of text
        bool measured;
        QString expected;
        QSize pasted;  // empty: nothing pasted
    };
    const Case cases[] = {
        {"a cell lower than the text is scaled up to it", 200, 30, true, "010", {60, 30}},
        {"a cell higher than the text keeps its size", 200, 15, true, "010", {40, 20}},
        {"no standard frame measured: label only", 200, 30, false, "010", {}},
        {"a line that begins at x = 30", 30, 30, true, "000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        FillBox(canvas, c.itemLeft, 1700, c.itemLeft + 40, 1700 + c.itemHeight - 1);
        FillBox(canvas, 800, 1700, 900, 1729);    // another item under the table
        FillBox(canvas, 1900, 1700, 1950, 1729);  // the item right of the cleared strip
        const QImage before = canvas.Image();
        const FakeStandardFrame frame(c.measured, QSize(40, 20));
        EXPECT_EQ(Edit({false, {}, true, false}, &frame), c.expected);
        if (c.expected == QStringLiteral("000")) {
            EXPECT_EQ(canvas.Image(), before);
            continue;
        }
        // The strip from the table's left edge to 18 % of the page short of its right edge.
        EXPECT_EQ(Dark(600, 1505, 1860, 1949), 0);
        EXPECT_EQ(Dark(1900, 1700, 1950, 1729), 51 * 30);
        const double s = AppliedSize(c.itemHeight);
        EXPECT_EQ(canvas.FontSize(), s);
        int cellPixels = 0;
        QRect cellBox;
        for (int y = 0; y < canvas.Height(); ++y) {
            for (int x = 0; x < 600; ++x) {
                if (Pixel(x, y) != kCellColour) continue;
                ++cellPixels;
                cellBox |= QRect(x, y, 1, 1);
            }
        }
        if (c.pasted.isEmpty()) {
            EXPECT_EQ(cellPixels, 0);
            continue;
        }
        EXPECT_EQ(cellPixels, c.pasted.width() * c.pasted.height());
        EXPECT_EQ(cellBox, QRect(QPoint(imaging::RoundToInt(200 + s * 3), 1695), c.pasted));
    }
}

TEST_F(TablePage, CompilerItemWithoutALightRowUnderItOnlyClearsTheLine) {
    // The item runs into the page's last rows: no text height, so no label and no cell.
    FillBox(canvas, 200, 1700, 240, 1999);
    FillBox(canvas, 800, 1700, 900, 1729);
    const QImage before = canvas.Image();
    const FakeStandardFrame frame(true, QSize(40, 20));
    EXPECT_EQ(Edit({false, {}, true, false}, &frame), QStringLiteral("010"));
    EXPECT_EQ(Dark(600, 1505, 1860, 1949), 0);
    EXPECT_EQ(canvas.Image().copy(0, 1500, 600, 500), before.copy(0, 1500, 600, 500));
}

TEST_F(TablePage, NumberInitialIsReplaced) {
    struct Case {
        const char* name;
        int numberTop;
        QString expected;
    };
    const Case cases[] = {
        {"a number well above the last row", 1800, "100"},
        // The first ink row 95 rows above the last row: the 96-row window just fits.
        {"the window just fits", 1999 - 95, "100"},
        {"the window passes the last row", 1999 - 94, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Number(c.numberTop);
        const QImage before = canvas.Image();
        EXPECT_EQ(Edit({false, {}, false, true}), c.expected);
        if (c.expected.isEmpty()) {
            EXPECT_EQ(canvas.Image(), before);
            continue;
        }
        // top = first ink row - 1, bottom = last ink row + 1; the S and its gap (to 2620) go
        // white and a "J" of the text's height takes their place.
        const int top = c.numberTop - 1, bottom = c.numberTop + 30;
        EXPECT_EQ(canvas.FontSize(), AppliedSize(bottom - top + 0.5));
        const int dark = Dark(2600, top - 1, 2620, bottom);
        EXPECT_GT(dark, 0);
        EXPECT_LT(dark, 20 * 30);
        EXPECT_EQ(canvas.Image().copy(2621, top - 1, 100, 32), before.copy(2621, top - 1, 100, 32));
    }
}

TEST_F(TablePage, NumberInitialWithoutAGapAfterTheFirstCharacterIsSkipped) {
    FillBox(canvas, 2600, 1800, 2799, 1829);
    const QImage before = canvas.Image();
    EXPECT_EQ(Edit({false, {}, false, true}), QStringLiteral("000"));
    EXPECT_EQ(canvas.Image(), before);
}

TEST_F(TablePage, NumberInitialWithCompilerItemClearsTheLineFromTheMiddleOfThePage) {
    // No compiled-by item, so keeping it does nothing itself; replacing the number's initial
    // clears from x = 1500.
    Number(1800);
    FillBox(canvas, 1499, 1600, 1500, 1610);
    EXPECT_EQ(Edit({false, {}, true, true}), QStringLiteral("100"));
    EXPECT_EQ(Pixel(1499, 1605), 0xFF000000u);
    EXPECT_EQ(Pixel(1500, 1605), kWhite);
}

TEST_F(TablePage, AReadOutsideTheMatrixGivesTheEmptyText) {
    fixtures::NewPage(canvas, 200, 100);
    FillBox(canvas, 40, 40, 60, 45);
    EXPECT_EQ(Edit({true, QStringLiteral("X"), false, false}), QString());
}

}  // namespace
