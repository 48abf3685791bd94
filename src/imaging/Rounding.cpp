/*
 * Rounds real values to integers by one tie rule and reads a number off the front of a text. Both
 * 32-bit conversions go through RoundHalfEven first and part ways afterwards: TryRoundToInt
 * refuses a result that does not fit, RoundToInt clamps it. LeadingNumber gathers the accepted
 * characters in one pass and leaves the conversion itself to strtod.
 */
#include "imaging/Rounding.h"

#include <cmath>
#include <limits>
#include <string>

namespace imaging {

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    // A tie: -2.5 has lower -3 and diff 0.5; fmod gives -1, so -3 is odd and the result is -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::optional<std::int32_t> TryRoundToInt(double value) {
    const double r = RoundHalfEven(value);
    if (!std::isfinite(r)) return std::nullopt;
    // Checked before the cast, because casting an out-of-range double to an integer is undefined.
    // A double holds both limits exactly.
    if (r < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(r);
}

std::int32_t RoundToInt(double value) {
    // NaN compares false with both limits below and would reach the cast.
    if (std::isnan(value)) return 0;
    const double r = RoundHalfEven(value);
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

double LeadingNumber(QStringView text) {
    // Collect the characters of the number into plain ASCII, skipping the ignorable blanks.
    std::string number;
    bool digits = false, point = false, exponent = false, exponentDigits = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n') continue;
        if (c >= u'0' && c <= u'9') {
            number += static_cast<char>(c);
            (exponent ? exponentDigits : digits) = true;
        } else if ((c == u'+' || c == u'-') &&
                   (number.empty() || (exponent && number.back() == 'e'))) {
            // A sign elsewhere ends the number: "1-2" reads as 1, while "1E-3" keeps its minus.
            number += static_cast<char>(c);
        } else if (c == u'.' && !point && !exponent) {
            number += '.';
            point = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent) {
            // strtod knows no D exponent, so all four markers are stored as 'e': "1.5D3" gives
            // 1500.
            number += 'e';
            exponent = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    // Drop an exponent marker that no digits followed ("12e" reads as 12).
    if (exponent && !exponentDigits) number.erase(number.find('e'));
    // Out of range gives an infinity, so that TryRoundToInt refuses it.
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace imaging
