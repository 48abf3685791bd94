// Editing a region entry with the user's answer, bounded by the measured cell grid.
#include "processing/RegionEntry.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* answer;
    int rows, columns;     // the grid measured last; 0 x 0 for none
    const char* expected;  // the new entry, or nullptr when nothing changes
    int beeps;
};

// clang-format off
const Case kCases[] = {
    {"3,5",     4, 12, "图名区域行列号：3,5",  0},
    {"0,7",     2, 12, "图名区域行列号：1,7",  0},
    {"-2,0",    2, 12, "图名区域行列号：1,1",  0},
    {"99,2",    2, 12, "图名区域行列号：2,2",  1},
    {"1,99",    2, 12, "图名区域行列号：1,12", 1},
    {"99,99",   2, 12, "图名区域行列号：2,12", 2},
    {"1,4,x",   2, 12, "图名区域行列号：1,4",  0},
    {"2.5,3",   4, 12, "图名区域行列号：2,3",  0},
    {"3.5,3",   4, 12, "图名区域行列号：4,3",  0},
    {" 2 , 1 0", 4, 12, "图名区域行列号：2,10", 0},
    {"a,b",     2, 12, "图名区域行列号：1,1",  0},   // no number reads as 0
    {"2",       2, 12, nullptr, 0},
    {"2，5",    2, 12, nullptr, 0},   // a full-width comma does not split
    {"",        2, 12, nullptr, 0},
    {"99999999999,1", 2, 12, nullptr, 0},
    // Without a measured grid only answers that need no bound go through.
    {"0,0",     0, 0,  "图名区域行列号：1,1",  0},
    {"1,1",     0, 0,  nullptr, 0},
};
// clang-format on

TEST(RegionEntry, AnswersAreBoundedByTheGrid) {
    const QString entry = QStringLiteral("图名区域行列号：1,4");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        const std::optional<processing::RegionEntryEdit> edit =
            processing::EditRegionEntryText(entry, QString::fromUtf8(c.answer), c.rows, c.columns);
        if (!c.expected) {
            EXPECT_FALSE(edit.has_value());
            continue;
        }
        ASSERT_TRUE(edit.has_value());
        EXPECT_EQ(edit->entry, QString::fromUtf8(c.expected));
        EXPECT_EQ(edit->beeps, c.beeps);
    }
}

}  // namespace
