// When a page is straightened: the lean of its top edge and the band that is turned level.
#include "analysis/FrameDetection.h"
#include "processing/Straightening.h"

#include <gtest/gtest.h>

namespace {

analysis::CornerPoints TopEdge(QPoint topLeft, QPoint topRight) {
    analysis::CornerPoints corners;
    corners.topLeft = topLeft;
    corners.topRight = topRight;
    return corners;
}

TEST(Straightening, BandFromATenthUpToFiveDegrees) {
    struct Case {
        double degrees;
        bool turned;
    };
    // clang-format off
    const Case cases[] = {
        {0.1, true},  {-0.1, true},  {0.09, false}, {0.0999, false}, {0, false},
        {4.999, true}, {-4.999, true}, {5, false},  {-5, false},      {30, false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(processing::NeedsStraightening(c.degrees), c.turned) << c.degrees;
}

TEST(Straightening, AngleOfTheTopEdge) {
    // The top-right corner one pixel higher: positive, as the rotation expects.
    EXPECT_NEAR(analysis::LeanOf(TopEdge({98, 99}, {670, 98})), 0.100167, 1e-6);
    EXPECT_LT(analysis::LeanOf(TopEdge({98, 99}, {670, 100})), 0);
    EXPECT_EQ(analysis::LeanOf(TopEdge({98, 99}, {98, 10})), 0);
    // One pixel over 572 columns is just straightened, over 573 just not.
    EXPECT_TRUE(processing::NeedsStraightening(analysis::LeanOf(TopEdge({98, 99}, {670, 98}))));
    EXPECT_FALSE(processing::NeedsStraightening(analysis::LeanOf(TopEdge({98, 99}, {671, 98}))));
}

}  // namespace
