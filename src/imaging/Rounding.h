// Number conversions shared by every layer.
//
// Two rules hold across the program: a real value that becomes an integer goes to the nearest
// integer with a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), and a number
// read from a text is the number at the start of that text, 0 when there is none. Every
// conversion goes through these helpers so that the two rules live in one place.
#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace imaging {

// Nearest integral value, a half to the even neighbour; NaN and infinities pass through.
double RoundHalfEven(double value);

// RoundHalfEven as a 32-bit integer; nullopt when the result does not fit (or value is NaN).
std::optional<std::int32_t> TryRoundToInt(double value);

// RoundHalfEven as a 32-bit integer, saturated at the type's limits; NaN gives 0.
std::int32_t RoundToInt(double value);

// The number at the start of a text: blanks, tabs and line feeds are skipped wherever they
// stand, then an optional sign, digits with at most one decimal point and an optional exponent
// ("1.5E3") are read up to the first other character. A text without such a number gives 0.
// A number beyond the range of a double gives an infinity of its sign.
// "  12abc" -> 12, "2.5,3" -> 2.5, "-3" -> -3, "第1" -> 0, "1 2" -> 12.
double LeadingNumber(QStringView text);

}  // namespace imaging
