#include "reading/DrawingNumber.h"

#include "reading/TextNormalisation.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace reading {

namespace {

// The discipline (建 architecture, 结 structure, 水 water, 暖 heating, 电 electrical, 设 equipment,
// 景 landscape, 总 site ...) and the stage or kind (施 construction, 初 preliminary, 扩 extended,
// 方 scheme, 图 drawing) that most Chinese prefixes are made of.
constexpr char16_t kDisciplines[] = u"建结水暖电设景总动通空燃消幕装园绿道桥给排气人智弱强规室市照防节";
constexpr char16_t kStages[] = u"施初扩方图";
// Prefixes of other shapes.
constexpr const char16_t* kWholePrefixes[] = {
    u"给排水", u"强电", u"弱电", u"建筑", u"结构", u"给水", u"排水", u"暖通", u"电气", u"人防",
    u"节能",   u"景观", u"幕墙", u"装修", u"智能", u"消防", u"燃气", u"动力", u"市政", u"园林",
    u"绿化",   u"道路", u"总平", u"水暖", u"水电", u"空调", u"通风"};

bool IsTwoPartPrefix(const QString& prefix) {
    return prefix.size() == 2 && QStringView(kDisciplines).contains(prefix[0]) &&
           QStringView(kStages).contains(prefix[1]);
}

bool IsWholePrefix(const QString& prefix) {
    return std::any_of(std::begin(kWholePrefixes), std::end(kWholePrefixes),
                       [&](const char16_t* p) { return prefix == QString::fromUtf16(p); });
}

// The rest of a known prefix after its first character: what follows the as-built initial.
bool IsKnownTail(const QString& tail) {
    if (tail.size() == 1 && QStringView(kStages).contains(tail[0])) return true;
    return std::any_of(std::begin(kWholePrefixes), std::end(kWholePrefixes),
                       [&](const char16_t* p) { return QString::fromUtf16(p).mid(1) == tail; });
}

bool HasCjk(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return IsCjk(c); });
}

// The shape a style compares: script and separator (the width is counted apart).
QString ShapeOf(const NumberParts& parts) {
    return QString(parts.chinesePrefix ? u'C' : u'L') + parts.separator;
}

}  // namespace

bool IsKnownChinesePrefix(const QString& prefix) {
    if (IsTwoPartPrefix(prefix) || IsWholePrefix(prefix)) return true;
    return prefix.size() >= 2 && prefix[0] == u'J' && IsKnownTail(prefix.mid(1));
}

const QStringList& ChinesePrefixes() {
    static const QStringList prefixes = [] {
        QStringList all;
        for (const char16_t* p : kWholePrefixes)
            all << QString::fromUtf16(p);
        for (const QChar d : QStringView(kDisciplines))
            for (const QChar s : QStringView(kStages))
                all << QString(d) + s;
        std::stable_sort(all.begin(), all.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return all;
    }();
    return prefixes;
}

std::optional<NumberParts> ParseDrawingNumber(const QString& text) {
    // prefix, separator, figures, a letter, a sub-number after - . or /, and its letter.
    static const QRegularExpression kGrammar(QStringLiteral(
        "^([A-Z]{1,3}|J?[\\x{3400}-\\x{9FFF}]{1,3})(-?)([0-9]{1,3})([A-Z]?)(?:([-./])([0-9]{1,3})([A-Z]?))?$"));
    const QRegularExpressionMatch match = kGrammar.match(text);
    if (!match.hasMatch()) return std::nullopt;
    NumberParts parts;
    parts.prefix = match.captured(1);
    parts.separator = match.captured(2);
    parts.sheet = text.mid(match.capturedStart(3));
    parts.sheetDigits = static_cast<int>(match.capturedLength(3));
    if (match.hasCaptured(5) && !match.captured(5).isEmpty()) parts.subSeparator = match.captured(5)[0];
    parts.chinesePrefix = HasCjk(parts.prefix);
    if (parts.chinesePrefix && !IsKnownChinesePrefix(parts.prefix)) return std::nullopt;
    // "S05" reads as a prefix and figures, but "A1" or "B2" alone is more often a grid reference
    // or a sheet size than a number: a Latin prefix without separator needs two figures.
    if (!parts.chinesePrefix && parts.separator.isEmpty() && parts.sheetDigits < 2)
        return std::nullopt;
    return parts;
}

NumberStyle LearnNumberStyle(const QStringList& numbers) {
    constexpr int kLeastNumbers = 3;
    constexpr double kAgreeing = 0.75;
    std::map<QString, int> shapes;
    std::map<int, int> widths;
    int parsed = 0;
    for (const QString& number : numbers) {
        const std::optional<NumberParts> parts = ParseDrawingNumber(number);
        if (!parts) continue;
        ++parsed;
        ++shapes[ShapeOf(*parts)];
        ++widths[parts->sheetDigits];
    }
    NumberStyle style;
    if (parsed < kLeastNumbers) return style;
    const auto shape = std::max_element(shapes.begin(), shapes.end(),
                                        [](auto& a, auto& b) { return a.second < b.second; });
    if (shape->second < kAgreeing * parsed) return style;
    style.known = true;
    style.chinesePrefix = shape->first[0] == u'C';
    style.separator = shape->first.mid(1);
    const auto width = std::max_element(widths.begin(), widths.end(),
                                        [](auto& a, auto& b) { return a.second < b.second; });
    if (width->second >= kAgreeing * parsed) style.sheetDigits = width->first;
    return style;
}

bool FitsNumberStyle(const QString& number, const NumberStyle& style) {
    const std::optional<NumberParts> parts = ParseDrawingNumber(number);
    if (!parts) return false;
    if (!style.known) return true;
    if (parts->chinesePrefix != style.chinesePrefix || parts->separator != style.separator)
        return false;
    return style.sheetDigits == 0 || parts->sheetDigits == style.sheetDigits;
}

}  // namespace reading
