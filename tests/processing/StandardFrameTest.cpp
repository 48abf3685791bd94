// Where a drawing's region lands in its target region on the standard frame.
#include "processing/StandardFrame.h"

#include <gtest/gtest.h>

namespace {

TEST(StandardFrame, PasteKeepsSmallRegionsAndReducesLargeOnesIntoTheTarget) {
    struct Case {
        QSize source;
        QRect target;
        QRect expected;
    };
    // clang-format off
    const Case cases[] = {
        // Fits: own size, centred (halves to even).
        {{100, 50},  {10, 20, 200, 100}, {60, 45, 100, 50}},
        {{101, 51},  {0, 0, 200, 100},   {50, 24, 101, 51}},
        {{200, 100}, {7, 9, 200, 100},   {7, 9, 200, 100}},
        // Too wide: the width decides, the height is centred.
        {{400, 50},  {0, 0, 200, 100},   {0, 38, 200, 25}},
        // Too high: the height decides, the width is centred.
        {{100, 400}, {0, 0, 200, 100},   {88, 0, 25, 100}},
        {{150, 150}, {30, 40, 200, 100}, {80, 40, 100, 100}},
        // Equal ratios: the height decides.
        {{400, 200}, {0, 0, 200, 100},   {0, 0, 200, 100}},
        // Nothing to paste, or nowhere to paste it.
        {{0, 50},    {0, 0, 200, 100},   {}},
        {{100, 50},  {5, 5, 0, 0},       {5, 5, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const QRect to = processing::PasteRectangle(c.source, c.target);
        EXPECT_EQ(to, c.expected) << c.source.width() << "x" << c.source.height();
        if (!to.isEmpty()) {
            EXPECT_TRUE(c.target.contains(to));
            EXPECT_LE(to.width(), c.source.width());  // never enlarged
            EXPECT_LE(to.height(), c.source.height());
        }
    }
}

TEST(StandardFrame, DesignationNeedsOneOfTheTwoWords) {
    EXPECT_TRUE(processing::IsStandardFrameName(QStringLiteral("竣工图框.png")));
    EXPECT_TRUE(processing::IsStandardFrameName(QStringLiteral("新标准图框2.PNG")));
    EXPECT_FALSE(processing::IsStandardFrameName(QStringLiteral("竣工图.png")));
    EXPECT_FALSE(processing::IsStandardFrameName(QString()));
}

}  // namespace
