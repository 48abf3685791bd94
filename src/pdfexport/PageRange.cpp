#include "pdfexport/PageRange.h"

#include "imaging/Rounding.h"

#include <algorithm>

namespace pdfexport {

using imaging::LeadingNumber;

std::optional<QString> EndAfterStartChanged(const QString& startText, const QString& endText) {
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
    range.first = std::clamp(*first, 1, pageCount);
    range.last = std::clamp(*last, 1, pageCount);
    range.clamped = range.first != *first || range.last != *last;
    if (*first > *last) range.last = range.first - 1;  // empty, as typed
    return range;
}

}  // namespace pdfexport
