// The binary matrix: binarisation of the canvas, the line scanners and the tracers.
#include "analysis/BinaryMatrix.h"
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"

#include <QTemporaryDir>

#include "PageFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using analysis::BinaryMatrix;
using analysis::MatrixReadError;
using fixtures::MatrixFromRows;
using fixtures::Rows;

// The darkness test as written down: double precision, summed blue, green, red.
bool DarkByDefinition(int r, int g, int b) {
    return b * 0.114 + g * 0.587 + r * 0.299 < 128;
}

struct ColourCase {
    const char* name;
    QRgb colour;
    bool dark;
};

const ColourCase kColours[] = {
    {"grey 127", qRgb(127, 127, 127), true},
    {"grey 128", qRgb(128, 128, 128), false},
    {"pure red weighs 76.2", qRgb(255, 0, 0), true},
    {"pure green weighs 149.7", qRgb(0, 255, 0), false},
    {"pure blue", qRgb(0, 0, 255), true},
    {"black", qRgb(0, 0, 0), true},
    {"white", qRgb(255, 255, 255), false},
    // Weighted sums of exactly 128 that the double sum rounds below and to 128.
    {"exact 128 rounded below", qRgb(116, 158, 5), true},
    {"exact 128 rounded to 128", qRgb(30, 202, 4), false},
};

TEST(BuildBinaryMatrix, MarksEveryPixelOfEveryRowByItsColour) {
    constexpr int kColourCount = std::size(kColours);
    for (const int width : {2000, 2001}) {
        SCOPED_TRACE(width);
        imaging::Canvas canvas;
        fixtures::NewPage(canvas, width, 3);
        // Runs of 7 pixels, shifted by one colour per row: every colour meets every column
        // alignment, and a flipped or shifted row shows.
        const auto colourAt = [&](int x, int y) { return (x / 7 + y) % kColourCount; };
        for (int y = 0; y < 3; ++y) {
            auto* row = reinterpret_cast<QRgb*>(canvas.MutableRaster().scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = kColours[colourAt(x, y)].colour;
        }
        BinaryMatrix matrix;
        analysis::BuildBinaryMatrix(canvas, matrix);
        ASSERT_EQ(matrix.Width(), width);
        ASSERT_EQ(matrix.Height(), 3);
        EXPECT_EQ(canvas.Width(), width);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                const ColourCase& expected = kColours[colourAt(x, y)];
                ASSERT_EQ(matrix.At(x, y), expected.dark ? 1 : 0)
                    << expected.name << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(BuildBinaryMatrix, EqualsTheDoubleTestOverAllColours) {
    // Every 24-bit colour once, on a page large enough to be split between threads and with a
    // width that leaves a tail at the end of each row.
    constexpr int kWidth = 4093, kHeight = 4100;
    imaging::Canvas canvas;
    fixtures::NewPage(canvas, kWidth, kHeight);
    QImage& raster = canvas.MutableRaster();
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(raster.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const qint64 colour = static_cast<qint64>(y) * kWidth + x;
            row[x] = colour < (1 << 24) ? 0xFF000000u | static_cast<QRgb>(colour) : 0xFFFFFFFFu;
        }
    }
    BinaryMatrix matrix;
    analysis::BuildBinaryMatrix(canvas, matrix);
    qint64 differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(raster.constScanLine(y));
        const std::uint8_t* dark = matrix.Row(y);
        for (int x = 0; x < kWidth; ++x) {
            const bool expected = DarkByDefinition(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
            if ((dark[x] == 1) != expected || analysis::IsDark(row[x]) != expected) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(BuildBinaryMatrix, KeepsNothingOfThePreviousPage) {
    imaging::Canvas canvas;
    fixtures::NewPage(canvas, 300, 200);
    fixtures::FillBox(canvas, 0, 0, 299, 199);
    BinaryMatrix matrix;
    analysis::BuildBinaryMatrix(canvas, matrix);
    fixtures::NewPage(canvas, 120, 50);
    analysis::BuildBinaryMatrix(canvas, matrix);
    EXPECT_EQ(matrix.Width(), 120);
    EXPECT_EQ(matrix.Height(), 50);
    EXPECT_EQ(analysis::CountDarkInRow(matrix, 49, 0, 119), 0);

    fixtures::NewPage(canvas, 0, 0);
    analysis::BuildBinaryMatrix(canvas, matrix);
    EXPECT_TRUE(matrix.Empty());
    EXPECT_THROW(matrix.At(0, 0), MatrixReadError);
}

// A page loaded from a PNG file brings the darkness of its pixels with it, worked out as the rows
// were decoded: the matrix taken over from it is the matrix its pixels give, whatever the PNG's
// colour type (the narrowest the writer picks: grey, palette, or RGB with many colours), for the
// tie colours too; the map goes with the first matrix and with any change of the page.
TEST(BuildBinaryMatrix, APageLoadedFromPngGivesTheMatrixItsPixelsGive) {
    QImage colours(40, 30, QImage::Format_RGB32);
    colours.fill(Qt::white);
    for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i)
        colours.setPixel(3 + i, 5, kColours[i].colour);
    QImage many = colours;
    for (int y = 10; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            many.setPixel(x, y, qRgb((x * 7 + y) % 256, (x * 13) % 256, (y * 11 + x) % 256));
    }
    QImage grey(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            grey.setPixel(x, y, qRgb(120 + x, 120 + x, 120 + x));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::pair<const char*, QImage> pages[] = {
        {"palette", colours}, {"rgb", many}, {"grey", grey}};
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QStringLiteral("page.png"));
        ASSERT_TRUE(imaging::SaveImageFile(page, path));
        imaging::Canvas loaded, drawn;
        ASSERT_TRUE(imaging::LoadImageFile(loaded, path));
        EXPECT_TRUE(loaded.HasDarkMap());
        drawn.SetPicture(page);
        BinaryMatrix fromMap, fromPixels;
        analysis::BuildBinaryMatrix(loaded, fromMap);
        analysis::BuildBinaryMatrix(drawn, fromPixels);
        EXPECT_FALSE(loaded.HasDarkMap());
        ASSERT_EQ(fromMap.Width(), fromPixels.Width());
        ASSERT_EQ(fromMap.Height(), fromPixels.Height());
        for (int y = 0; y < fromMap.Height(); ++y) {
            for (int x = 0; x < fromMap.Width(); ++x)
                ASSERT_EQ(fromMap.At(x, y), fromPixels.At(x, y)) << x << "," << y;
        }
        // Drawn on after loading, the page has no map: the matrix comes from its pixels.
        ASSERT_TRUE(imaging::LoadImageFile(loaded, path));
        fixtures::FillBox(loaded, 0, 0, 39, 0);
        EXPECT_FALSE(loaded.HasDarkMap());
    }
}

// A matrix 130 wide and 1000 high with dark runs on the given rows, each from x = 10.
BinaryMatrix MatrixWithRuns(const std::vector<std::pair<int, int>>& rowAndLength) {
    BinaryMatrix matrix;
    matrix.Reset(130, 1000);
    for (const auto& [y, length] : rowAndLength) {
        for (int x = 10; x < 10 + length; ++x)
            matrix.Set(x, y, 1);
    }
    return matrix;
}

TEST(FindHorizontalLine, FindsTheFirstRowWithRunLengthPlusOneDarkPixels) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> runs;  // (row, dark pixels from x = 10)
        int yStart, yRange;
        int expected;
    };
    const Case cases[] = {
        {"101 dark pixels", {{500, 101}}, 450, 100, 500},
        {"100 dark pixels and a light one", {{500, 100}}, 450, 100, 0},
        {"first of two rows from the start", {{520, 101}, {480, 101}}, 450, 100, 480},
        {"backwards: the last row of the range", {{895, 101}}, 995, -100, 895},
        {"backwards: beyond the range", {{894, 101}}, 995, -100, 0},
        {"backwards: above the start", {{996, 101}}, 995, -100, 0},
        {"backwards: nearest to the start first", {{900, 101}, {990, 101}}, 995, -100, 990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BinaryMatrix matrix = MatrixWithRuns(c.runs);
        EXPECT_EQ(analysis::FindHorizontalLine(matrix, 10, c.yStart, c.yRange, 100), c.expected);
    }
}

TEST(FindVerticalLine, ScansColumnsInTheDirectionOfTheRange) {
    // clang-format off
    const BinaryMatrix matrix = MatrixFromRows({
        ".#..#.",
        ".#..#.",
        ".#....",
        ".#..##",
        "......",
    });
    // clang-format on
    struct Case {
        const char* name;
        int xStart, yStart, xRange, runLength;
        int expected;
    };
    const Case cases[] = {
        {"forwards", 0, 0, 5, 3, 1},
        {"backwards past a broken column", 5, 0, -5, 3, 1},
        {"run counted upwards", 5, 3, -5, -3, 1},
        {"one pixel short", 2, 0, 3, 3, 0},
        {"a run of 1 asks for 2 pixels", 5, 0, -2, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(analysis::FindVerticalLine(matrix, c.xStart, c.yStart, c.xRange, c.runLength),
                  c.expected);
    }
}

TEST(Scanners, ARunLeavingTheMatrixThrows) {
    // clang-format off
    const BinaryMatrix matrix = MatrixFromRows({
        "##.#",
        "####",
    });
    // clang-format on
    // The whole run is read, light pixels or not.
    EXPECT_THROW(analysis::FindHorizontalLine(matrix, 0, 0, 1, 4), MatrixReadError);
    EXPECT_THROW(analysis::FindVerticalLine(matrix, 0, 0, 3, 2), MatrixReadError);
    // A run found before the scan leaves the matrix ends it.
    EXPECT_EQ(analysis::FindHorizontalLine(matrix, 0, 0, 2, 3), 1);
}

// clang-format off
// A rule three pixels thick that steps down by one pixel at x = 12.
const Rows kSteppedRule = {
    "..............................",
    "..............................",
    "........####..................",
    "........##############........",
    "........##############........",
    "............##########........",
    "..............................",
    "..............................",
    "..............................",
};
const Rows kTwoPixelRule = {
    "..............................",
    "..............................",
    "..............................",
    "........##############........",
    "........##############........",
    "..............................",
    "..............................",
};
const Rows kRuleOnTheFirstRow = {
    "........##############........",
    "........##############........",
    "..............................",
};
const Rows kRuleToTheEdges = {
    "..............................",
    "##############################",
    "##############################",
    "##############################",
    "..............................",
};
// clang-format on

struct TraceCase {
    const char* name;
    const Rows* rows;
    int start;   // along the rule
    int across;  // the row (column, for the vertical tracer) passed in
    int step;
    int expected;
    int expectedAcross;
    bool throws;
};

const TraceCase kTraces[] = {
    {"follows a step down and reports the centre row", &kSteppedRule, 9, 3, 1, 21, 4, false},
    {"follows the step backwards", &kSteppedRule, 20, 4, -1, 8, 3, false},
    {"a two-pixel rule never fills the window", &kTwoPixelRule, 9, 3, 1, 21, 3, false},
    {"a start beyond the end returns at once", &kSteppedRule, 25, 7, 1, 0, 7, false},
    {"a rule that reaches the end column", &kRuleToTheEdges, 9, 2, 1, 0, 2, false},
    {"the same, backwards", &kRuleToTheEdges, 9, 2, -1, 0, 2, false},
    {"a drift onto the first row reads outside", &kRuleOnTheFirstRow, 9, 1, 1, 0, 1, true},
};

TEST(TraceHorizontalLine, FollowsARuleToItsEnd) {
    for (const TraceCase& c : kTraces) {
        SCOPED_TRACE(c.name);
        const BinaryMatrix matrix = MatrixFromRows(*c.rows);
        int y = c.across;
        if (c.throws) {
            EXPECT_THROW(analysis::TraceHorizontalLine(matrix, c.start, y, c.step),
                         MatrixReadError);
            continue;
        }
        EXPECT_EQ(analysis::TraceHorizontalLine(matrix, c.start, y, c.step), c.expected);
        EXPECT_EQ(y, c.expectedAcross);
    }
}

}  // namespace
