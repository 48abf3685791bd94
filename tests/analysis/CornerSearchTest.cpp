// The corner searches: the scan by rows finds what the diagonal walk finds.
#include "analysis/CornerSearch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using analysis::BinaryMatrix;
using analysis::Corner;

void Fill(BinaryMatrix& matrix, int x1, int y1, int x2, int y2) {
    for (int y = std::max(y1, 0); y <= std::min(y2, matrix.Height() - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, matrix.Width() - 1); ++x)
            matrix.Set(x, y, 1);
}

// Pages full of near misses: dark blocks (whose every pixel with room for both arms qualifies, so
// that ties decide), corner shapes facing every way, arms one pixel short, and specks.
BinaryMatrix RandomPage(std::mt19937& random, int width, int height) {
    BinaryMatrix matrix;
    matrix.Reset(width, height);
    std::uniform_int_distribution<int> xs(0, width - 1), ys(0, height - 1), kind(0, 3),
        direction(0, 1), shapes(2, 16);
    const int count = shapes(random);
    for (int i = 0; i < count; ++i) {
        const int x = xs(random), y = ys(random);
        const int dx = direction(random) ? 1 : -1, dy = direction(random) ? 1 : -1;
        const int arm = 49 + direction(random);  // 50 or 51 pixels: one short, or just enough
        switch (kind(random)) {
            case 0:
                Fill(matrix, x, y, x + 40 + xs(random) % 40, y + 40 + ys(random) % 40);
                break;
            case 1:
            case 2:
                Fill(matrix, std::min(x, x + dx * arm), y, std::max(x, x + dx * arm), y);
                Fill(matrix, x, std::min(y, y + dy * arm), x, std::max(y, y + dy * arm));
                break;
            default:
                for (int k = 0; k < 30; ++k)
                    matrix.Set(xs(random), ys(random), 1);
        }
    }
    return matrix;
}

TEST(CornerSearch, RowsFindWhatTheDiagonalWalkFinds) {
    std::mt19937 random(20240611);
    const Corner corners[] = {Corner::TopLeft, Corner::BottomRight, Corner::BottomLeft,
                              Corner::TopRight};
    int found = 0;
    for (int page = 0; page < 400; ++page) {
        // Even and odd sizes: the middle row and column round differently.
        const int width = 240 + page % 3, height = 180 + page % 2, margin = 1 + page % 7;
        const BinaryMatrix matrix = RandomPage(random, width, height);
        ASSERT_TRUE(analysis::SearchStaysInside(matrix, margin));
        for (const Corner corner : corners) {
            const auto walked = analysis::SearchCornerByDiagonals(matrix, margin, corner);
            const auto scanned = analysis::SearchCornerByRows(matrix, margin, corner);
            ASSERT_EQ(walked.has_value(), scanned.has_value())
                << "page " << page << ", corner " << static_cast<int>(corner);
            if (!walked) continue;
            ++found;
            ASSERT_EQ(*walked, *scanned)
                << "page " << page << ", corner " << static_cast<int>(corner);
        }
    }
    EXPECT_GT(found, 400);  // the pages do hold corners to find
}

TEST(CornerSearch, SmallPagesWalkTheDiagonalsAndReadOutside) {
    BinaryMatrix matrix;
    matrix.Reset(90, 180);
    EXPECT_FALSE(analysis::SearchStaysInside(matrix, 5));
    // A row dark from the middle to the right edge: the first arm tested runs off the page.
    Fill(matrix, 45, 6, 89, 6);
    EXPECT_THROW(analysis::SearchCorner(matrix, 5, Corner::TopLeft), analysis::MatrixReadError);
    matrix.Reset(240, 180);
    EXPECT_FALSE(analysis::SearchStaysInside(matrix, 0));
}

}  // namespace
