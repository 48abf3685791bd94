// The cell the user types for a region entry, bounded by the measured title block.
#include "processing/RegionEntry.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* answer;
    int rows, columns;  // the block measured last; 0 x 0 for none
    std::optional<processing::CellRef> expected;  // the new cell; none when nothing changes
    int beeps;
};

// clang-format off
const Case kCases[] = {
    {"3,5",     4, 12, processing::CellRef{3, 5},  0},
    {"0,7",     2, 12, processing::CellRef{1, 7},  0},
    {"-2,0",    2, 12, processing::CellRef{1, 1},  0},
    {"99,2",    2, 12, processing::CellRef{2, 2},  1},
    {"1,99",    2, 12, processing::CellRef{1, 12}, 1},
    {"99,99",   2, 12, processing::CellRef{2, 12}, 2},
    {"1,4,x",   2, 12, processing::CellRef{1, 4},  0},
    {"2.5,3",   4, 12, processing::CellRef{2, 3},  0},
    {"3.5,3",   4, 12, processing::CellRef{4, 3},  0},
    {" 2 , 1 0", 4, 12, processing::CellRef{2, 10}, 0},
    {"a,b",     2, 12, processing::CellRef{1, 1},  0},   // no number reads as 0
    {"2",       2, 12, std::nullopt, 0},
    {"2，5",    2, 12, std::nullopt, 0},   // a full-width comma does not split
    {"",        2, 12, std::nullopt, 0},
    {"99999999999,1", 2, 12, std::nullopt, 0},
    // Without a measured block only answers that need no bound go through.
    {"0,0",     0, 0,  processing::CellRef{1, 1},  0},
    {"1,1",     0, 0,  std::nullopt, 0},
};
// clang-format on

TEST(RegionEntry, AnswersAreBoundedByTheTitleBlock) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        const std::optional<processing::RegionEntryEdit> edit =
            processing::BoundRegionAnswer(QString::fromUtf8(c.answer), c.rows, c.columns);
        if (!c.expected) {
            EXPECT_FALSE(edit.has_value());
            continue;
        }
        ASSERT_TRUE(edit.has_value());
        EXPECT_EQ(edit->cell, *c.expected);
        EXPECT_EQ(edit->beeps, c.beeps);
    }
}

}  // namespace
