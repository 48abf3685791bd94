/*
 * Keeps the two page boxes in order while they are edited and turns their texts into a checked
 * range for the export. The edit helpers compare the numbers unrounded; ReadPageRange works on the
 * rounded ones from ReadPageNumber.
 */
#include "pdfexport/PageRange.h"

#include "imaging/Rounding.h"

#include <algorithm>

namespace pdfexport {

using imaging::LeadingNumber;

std::optional<QString> EndAfterStartChanged(const QString& startText, const QString& endText) {
    // After the copy both texts read the same, so the opposite helper returns nullopt and the
    // boxes do not keep changing each other.
    if (LeadingNumber(endText) < LeadingNumber(startText)) return startText;
    return std::nullopt;
}

std::optional<QString> StartAfterEndChanged(const QString& startText, const QString& endText) {
    if (LeadingNumber(startText) > LeadingNumber(endText)) return endText;
    return std::nullopt;
}

std::optional<int> ReadPageNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    int at = 0;
    if (at < trimmed.size() && (trimmed[at] == QLatin1Char('+') || trimmed[at] == QLatin1Char('-')))
        ++at;
    if (at < trimmed.size() && trimmed[at] == QLatin1Char('.')) ++at;
    // One sign and one point may precede the digit: "-.5" and "12abc" pass, "p3" and an empty text
    // do not.
    if (at >= trimmed.size() || trimmed[at] < QLatin1Char('0') || trimmed[at] > QLatin1Char('9'))
        return std::nullopt;
    return imaging::RoundToInt(LeadingNumber(trimmed));
}

PageRange ReadPageRange(const QString& startText, const QString& endText, int pageCount) {
    PageRange range;
    const std::optional<int> first = ReadPageNumber(startText);
    const std::optional<int> last = ReadPageNumber(endText);
    if (!first) {
        range.refusal = QStringLiteral("开始页“%1”不是页码，未导出任何图片！").arg(startText);
        return range;
    }
    if (!last) {
        range.refusal = QStringLiteral("结束页“%1”不是页码，未导出任何图片！").arg(endText);
        return range;
    }
    if (*first > *last) {  // as typed: nothing to export, and nothing to say
        range.first = *first;
        // Cannot overflow, as first is greater than another int here.
        range.last = *first - 1;
        return range;
    }
    range.first = std::max(*first, 1);
    range.last = std::min(*last, pageCount);
    // Of 10 pages, 0 to 12 becomes 1 to 10, while 12 to 15 becomes 12 to 10 and is refused.
    if (range.first > range.last) {
        range.refusal = QStringLiteral("页码%1至%2不在文件的1至%3页之内，未导出任何图片！")
                            .arg(*first)
                            .arg(*last)
                            .arg(pageCount);
        return range;
    }
    range.clamped = range.first != *first || range.last != *last;
    return range;
}

}  // namespace pdfexport
