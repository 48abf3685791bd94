// The grammar of drawing numbers, and the style one drawing set keeps.
//
// A drawing number is a discipline prefix, an optional "-" and a sheet number:
// - the prefix is Latin (1 to 3 capitals: A, S, JS, EL) or Chinese: a discipline and the stage
//   or kind (建施, 结施, 水施, 暖施, 电施, 设施, 景施, 建初, 总图, 给排水, 强电); on an as-built
//   page its first character has become the initial "J" (J施-03, J排水-02);
// - the sheet number is 1 to 3 figures, a letter after them (101A), and at most one sub-number
//   after "-", "." or "/" (05-1, 12.2, 3/12), which may take a letter too.
// Texts are normalised readings (TextNormalisation.h): half-width, no spaces, Latin upper case.
//
// One drawing set writes its numbers in one style: the same script of prefix, the same
// separator, sheet numbers of the same width. The style is learnt from the numbers of a batch
// (the ones that follow the grammar); a number that follows the grammar but not the style of a
// set that clearly has one is worth a clerk's look.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace reading {

struct NumberParts {
    QString prefix;     // "S", "JG", "建施", "J施"
    QString separator;  // "-" or empty
    QString sheet;      // "05", "101A", "12.2", "3/12"
    int sheetDigits = 0;         // figures before the first letter or sub-number: 2 for "05-1"
    QChar subSeparator;          // '-', '.', '/' or null
    bool chinesePrefix = false;  // the prefix holds CJK characters
};

// The parts of a number that follows the grammar; nullopt for any other text.
std::optional<NumberParts> ParseDrawingNumber(const QString& text);

// True when the CJK text is a discipline prefix the grammar knows (建施, 给排水, 总图 ...), or
// one with the as-built initial in front (J施, J排水).
bool IsKnownChinesePrefix(const QString& prefix);

// The known Chinese prefixes, longest first: for reading a prefix against them.
const QStringList& ChinesePrefixes();

struct NumberStyle {
    bool known = false;  // the set has a style: most of its numbers agree
    bool chinesePrefix = false;
    QString separator;
    int sheetDigits = 0;  // 0: the width varies within the set
};

// The style most of `numbers` follow (at least three numbers that follow the grammar, and three
// quarters of them agreeing on script and separator); `known` false when there is none.
NumberStyle LearnNumberStyle(const QStringList& numbers);

// True when the number follows the grammar and, where the style is known, the style.
bool FitsNumberStyle(const QString& number, const NumberStyle& style);

}  // namespace reading
