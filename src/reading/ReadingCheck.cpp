/*
 * Decides which number and title readings need a look, and gives a reason for each. MarkReadings
 * runs two independent chains of tests, one for the number and one for the title, and each stops
 * at its first failure. MarkBatch needs two passes: the style and the counts must be complete
 * before the first page can be marked.
 */
#include "reading/ReadingCheck.h"

#include "reading/TitleLexicon.h"

#include <map>

namespace reading {

namespace {

// A character read below these confidences may be another one: the field pages' misread
// characters lay below them, nearly all rightly read ones above.
constexpr int kWeakNumberCharacter = 60;
// A weakest character of 50 is thus enough to mark a number, but not a title.
constexpr int kWeakTitleCharacter = 45;

QString Why(const QString& what, const QString& text) {
    return text.isEmpty() ? what : QStringLiteral("%1：%2").arg(what, text);
}

}  // namespace

ReadingMarks MarkReadings(const Reading& number, const Reading& title, const NumberStyle& style) {
    ReadingMarks marks;
    auto markNumber = [&](const QString& reason) {
        marks.number = true;
        if (marks.numberReason.isEmpty()) marks.numberReason = reason;
    };
    auto markTitle = [&](const QString& reason) {
        marks.title = true;
        if (marks.titleReason.isEmpty()) marks.titleReason = reason;
    };

    // The tests go from the gravest fault to the mildest, so the reason shown is the gravest one;
    // the style is compared only for a number that parses.
    if (number.text.isEmpty()) {
        markNumber(QStringLiteral("图号读不出"));
    } else if (!ParseDrawingNumber(number.text)) {
        markNumber(Why(QStringLiteral("图号不合图号格式"), number.text));
    } else if (!FitsNumberStyle(number.text, style)) {
        markNumber(Why(QStringLiteral("图号与本批多数图号的格式不同"), number.text));
    } else if (number.confidence < kLowConfidence || number.weakest < kWeakNumberCharacter ||
               number.guessed) {
        markNumber(Why(QStringLiteral("图号识别没有把握"), number.text));
    }

    if (title.text.isEmpty()) {
        markTitle(QStringLiteral("图名读不出"));
    } else if (!TableLabel(title.text).isEmpty()) {
        markTitle(Why(QStringLiteral("图名是标题栏的标签"), title.text));
    } else if (!HasOnlyTitleCharacters(title.text) || !HasTitleWord(title.text) ||
               !AxisNamesAgree(title.text) || !SectionNamesAgree(title.text) ||
               !BuildingNumbersAgree(title.text)) {
        markTitle(Why(QStringLiteral("图名不像图名"), title.text));
    } else if (title.confidence < kLowConfidence || title.weakest < kWeakTitleCharacter ||
               title.guessed) {
        markTitle(Why(QStringLiteral("图名识别没有把握"), title.text));
    }
    return marks;
}

BatchMarks MarkBatch(const std::vector<PageReadings>& pages) {
    QStringList numbers;
    std::map<QString, int> counts;
    for (const PageReadings& page : pages) {
        // Without this, two unread pages would count as duplicates of each other.
        if (page.number.text.isEmpty()) continue;
        numbers << page.number.text;
        ++counts[page.number.text];
    }
    const NumberStyle style = LearnNumberStyle(numbers);
    BatchMarks batch;
    for (const PageReadings& page : pages) {
        ReadingMarks marks = MarkReadings(page.number, page.title, style);
        // An unread number has no entry, and find, unlike the index operator, does not add one.
        const auto count = counts.find(page.number.text);
        if (count != counts.end() && count->second > 1) {
            // Repetition replaces any reason MarkReadings gave. For S-01, S-02, S-01 the first and
            // third pages get it, and S-02 keeps its own marks.
            marks.number = true;
            marks.numberReason = QStringLiteral("图号“%1”重复").arg(page.number.text);
        }
        batch.pages.push_back(marks);
    }
    // The map holds each number once, so the duplicates come out sorted and without repeats.
    for (const auto& [number, count] : counts)
        if (count > 1) batch.duplicates << number;
    return batch;
}

}  // namespace reading
