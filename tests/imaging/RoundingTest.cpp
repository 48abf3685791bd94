// The two number rules every conversion goes through.
#include "imaging/Rounding.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares the rounding and text-reading helpers with tables of literal inputs and exact expected
// values; the tests share no state and can run in any order.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {{2.5, 2},  {3.5, 4},       {-2.5, -2},  {-3.5, -4},
                          {0.5, 0},  {1.5, 2},       {2.4999, 2}, {2.5001, 3},
                          {-0.4, 0}, {1028.3, 1028}, {27.92, 28}};
    for (const Case& c : cases)
        EXPECT_EQ(imaging::RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Rounding, IntegerConversionRefusesWhatDoesNotFit) {
    // The range is checked after rounding: 2147483647.4 rounds down to the largest int and fits,
    // while 2147483647.6 rounds up to 2147483648 and gives no value.
    EXPECT_EQ(imaging::TryRoundToInt(2147483647.4), 2147483647);
    EXPECT_FALSE(imaging::TryRoundToInt(2147483647.6).has_value());
    EXPECT_FALSE(imaging::TryRoundToInt(-2147483649.0).has_value());
    EXPECT_FALSE(imaging::TryRoundToInt(std::nan("")).has_value());
    // RoundToInt has no empty result to return, so 1e20 clamps to the largest int and NaN becomes
    // 0.
    EXPECT_EQ(imaging::RoundToInt(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(imaging::RoundToInt(std::nan("")), 0);
}

TEST(Rounding, LeadingNumberReadsTheNumberAtTheStart) {
    struct Case {
        const char16_t* text;
        double value;
    };
    // Blanks are skipped even between digits, so "1 2" reads as 12, and an exponent without digits
    // is dropped, so "12e" reads as 12.
    const Case cases[] = {
        {u"12abc", 12},  {u"  12", 12}, {u"\t\n7,", 7}, {u"2.5,3", 2.5}, {u"-3", -3},
        {u"第1", 0},     {u"", 0},      {u"abc", 0},    {u"1 2", 12},    {u"350X90", 350},
        {u"1e3x", 1000}, {u"12e", 12},  {u".5", 0.5},   {u"+4", 4},      {u"1.2.3", 1.2},
        {u"-", 0},       {u"２", 0},  // a full-width digit is not a number
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(imaging::LeadingNumber(text), c.value) << text.toStdString();
    }
    EXPECT_TRUE(std::isinf(imaging::LeadingNumber(u"1e999")));
}

}  // namespace
