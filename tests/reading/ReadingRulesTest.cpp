// The rules a reading is judged by: the grammar of drawing numbers and a set's style, the
// lexicon's corrections and repairs of titles, the rule that marks a reading for a clerk's look,
// and the checks of what a title-block cell holds.
#include "reading/CellContent.h"
#include "reading/DrawingNumber.h"
#include "reading/ReadingCheck.h"
#include "reading/TitleLexicon.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

struct NumberCase {
    const char* text;
    bool follows;
    const char* prefix;
    const char* sheet;
};

TEST(DrawingNumberGrammar, HardNumbers) {
    // clang-format off
    const NumberCase cases[] = {
        {"S-02", true, "S", "02"},
        {"JG-101A", true, "JG", "101A"},
        {"建施-03", true, "建施", "03"},
        {"暖施-05", true, "暖施", "05"},
        {"给排水-112", true, "给排水", "112"},
        {"总图-01", true, "总图", "01"},
        {"结施-12.2", true, "结施", "12.2"},
        {"电施-3/12", true, "电施", "3/12"},
        {"A-05-1", true, "A", "05-1"},
        {"S05", true, "S", "05"},
        {"建施103", true, "建施", "103"},
        {"J施-03", true, "J施", "03"},          // an as-built page: the initial became J
        {"J排水-02", true, "J排水", "02"},
        {"J-02", true, "J", "02"},
        {"奸纯-15", false, "", ""},            // a prefix read wrong: no discipline
        {"REHB-05", false, "", ""},            // four letters: a CJK prefix read by the Latin model
        {"WESE-OS", false, "", ""},            // letters where figures belong
        {"11", false, "", ""},
        {"S-", false, "", ""},
        {"A1", false, "", ""},                 // a grid reference or a sheet size
        {"P0148", false, "", ""},              // four figures
        {"S-12.2.3", false, "", ""},
        {"2023.05.12", false, "", ""},
        {"1:100", false, "", ""},
        {"专业负责", false, "", ""},
        {"", false, "", ""},
    };
    // clang-format on
    for (const NumberCase& c : cases) {
        const std::optional<reading::NumberParts> parts = reading::ParseDrawingNumber(U(c.text));
        EXPECT_EQ(parts.has_value(), c.follows) << c.text;
        if (!parts || !c.follows) continue;
        EXPECT_EQ(parts->prefix, U(c.prefix)) << c.text;
        EXPECT_EQ(parts->sheet, U(c.sheet)) << c.text;
    }
}

TEST(DrawingNumberGrammar, ASetHasOneStyle) {
    const QStringList set = {U("建施-01"), U("建施-02"), U("结施-03"), U("建施-04"),
                             U("电施-05")};
    const reading::NumberStyle style = reading::LearnNumberStyle(set);
    ASSERT_TRUE(style.known);
    EXPECT_TRUE(style.chinesePrefix);
    EXPECT_EQ(style.separator, QStringLiteral("-"));
    EXPECT_EQ(style.sheetDigits, 2);
    EXPECT_TRUE(reading::FitsNumberStyle(U("水施-12"), style));
    EXPECT_FALSE(reading::FitsNumberStyle(U("S-12"), style));     // another script
    EXPECT_FALSE(reading::FitsNumberStyle(U("建施12"), style));   // the dash lost
    EXPECT_FALSE(reading::FitsNumberStyle(U("建施-120"), style));  // another width

    // Too few numbers, or no majority: no style, and any number of the grammar fits.
    EXPECT_FALSE(reading::LearnNumberStyle({U("S-01"), U("A-02")}).known);
    const reading::NumberStyle mixed =
        reading::LearnNumberStyle({U("S-01"), U("建施02"), U("A03"), U("结施-04")});
    EXPECT_FALSE(mixed.known);
    EXPECT_TRUE(reading::FitsNumberStyle(U("S-12"), mixed));
    EXPECT_FALSE(reading::FitsNumberStyle(U("奸纯-15"), mixed));
}

// A reading as the engine gives it: one best choice per character, and some second choices.
std::vector<reading::CharChoices> Choices(const char* best, float confidence,
                                          std::vector<std::pair<int, const char*>> seconds = {},
                                          float secondConfidence = 60) {
    std::vector<reading::CharChoices> positions;
    for (const QChar c : U(best))
        positions.push_back({{QString(c), confidence}});
    for (const auto& [at, text] : seconds)
        positions[size_t(at)].push_back({U(text), secondConfidence});
    return positions;
}

TEST(TitleLexicon, CorrectionsOfHardReadings) {
    struct Case {
        const char* name;
        std::vector<reading::CharChoices> read;
        const char* expected;
        int unseen;
    };
    const Case cases[] = {
        {"a second choice spells the word", Choices("楼樟详图", 70, {{1, "梯"}}), "楼梯详图", 0},
        {"a look-alike read surely", Choices("标准层插座平而图", 99), "标准层插座平面图", 0},
        {"an unsure character the engine did not offer", Choices("汉梯详图", 55), "楼梯详图", 1},
        {"a sure reading stays", Choices("机房层平面图", 95, {{2, "屋"}}, 80), "机房层平面图", 0},
        {"a word already spelt is never changed", Choices("屋面排水图", 96, {{0, "层"}}),
         "屋面排水图", 0},
        {"a sure character is not replaced by an unseen one", Choices("汉杯详图", 97),
         "汉杯详图", 0},
        {"look-alikes read surely", Choices("炎樟详图", 97), "楼梯详图", 0},
        {"text outside the lexicon stays", Choices("某某花园", 90), "某某花园", 0},
    };
    for (const Case& c : cases) {
        int changed = 0, unseen = 0;
        EXPECT_EQ(reading::CorrectTitle(c.read, &changed, &unseen).toStdString(), c.expected)
            << c.name;
        EXPECT_EQ(unseen, c.unseen) << c.name;
    }
}

TEST(TitleLexicon, RepairedForms) {
    struct Case {
        const char* read;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"11剖面图", "1-1剖面图"},
        {"1.1剖面图", "1-1剖面图"},
        {"4 4、5-5剖面图", "4-4、5-5剖面图"},
        {"1-1.2-2剖面图", "1-1、2-2剖面图"},
        {"2-2间上面图", "2-2剖面图"},
        {"-1剖面图", "1-1剖面图"},
        {"工-1剖面图", "1-1剖面图"},
        {"了#楼梯详图", "1#楼梯详图"},
        {"]#楼梯详图", "1#楼梯详图"},
        {"AA剖面图", "A-A剖面图"},
        {"1工1、2-2剖面图", "1-1、2-2剖面图"},
        {"C-C剖|面图", "C-C剖面图"},
        {"11层平面图", "11层平面图"},        // no section: stays
        {"施工图说明", "施工图说明"},
        {"①-⑨轴立面图", "①-⑨轴立面图"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(reading::RepairTitleForms(U(c.read)).toStdString(), c.expected) << c.read;
}

struct MarkCase {
    const char* number;
    int numberConfidence;
    const char* title;
    int titleConfidence;
    bool numberMarked;
    bool titleMarked;
};

TEST(MarkingRule, ReadingsThatCouldBeWrongAreMarked) {
    // clang-format off
    const MarkCase cases[] = {
        {"S-02", 95, "一层平面图", 95, false, false},
        {"暖施-05", 92, "①-⑨轴立面图", 90, false, false},
        {"J施-03", 90, "1-1剖面图", 90, false, false},
        {"", 0, "", 0, true, true},                        // nothing read
        {"S-02", 60, "一层平面图", 60, true, true},         // low confidence
        {"ARR", 96, "专业负责", 96, true, true},            // no number; a label of the table
        {"REHB-05", 91, "图名", 96, true, true},
        {"奸纯-15", 90, "炎樟详图", 90, true, true},        // a rare character in a title
        {"S-02", 95, "1:100", 95, false, true},             // a scale
        {"S-02", 95, "王建国", 95, false, true},            // a name, no word of a title
        {"S-02", 95, "⑨-O轴立面图", 95, false, true},       // a ring read as a letter
        {"S-02", 95, "③-③轴立面图", 95, false, true},       // a range of one axis
        {"S-02", 95, "十4、5-5剖面图", 95, false, true},    // a section's name misread
        {"S-02", 95, "4楼梯详图", 95, false, true},         // a building's number lost its sign
        {"S-02", 95, "4#楼梯详图", 95, false, false},
        {"S-02", 95, "设计说明（二）》", 95, false, true},   // a sign no title holds
    };
    // clang-format on
    for (const MarkCase& c : cases) {
        const reading::ReadingMarks marks = reading::MarkReadings(
            {U(c.number), c.numberConfidence}, {U(c.title), c.titleConfidence});
        EXPECT_EQ(marks.number, c.numberMarked) << c.number;
        EXPECT_EQ(marks.title, c.titleMarked) << c.title;
        EXPECT_EQ(marks.numberReason.isEmpty(), !c.numberMarked) << c.number;
        EXPECT_EQ(marks.titleReason.isEmpty(), !c.titleMarked) << c.title;
    }
}

TEST(MarkingRule, WhatTheReaderWasUnsureOfIsMarked) {
    reading::Reading number{QStringLiteral("S-02"), 96};
    reading::Reading title{QStringLiteral("楼梯详图"), 96};
    EXPECT_FALSE(reading::MarkReadings(number, title).number);
    number.weakest = 20;  // one character of it read with little confidence
    title.guessed = true;  // a character the lexicon supplied
    const reading::ReadingMarks marks = reading::MarkReadings(number, title);
    EXPECT_TRUE(marks.number);
    EXPECT_TRUE(marks.title);
}

TEST(MarkingRule, ABatchMarksEqualNumbersAndNumbersOutOfStyle) {
    auto page = [](const char* number, const char* title) {
        return reading::PageReadings{{U(number), 95}, {U(title), 95}};
    };
    const std::vector<reading::PageReadings> pages = {
        page("J-01", "图纸目录"),  page("J-02", "一层平面图"), page("J-02", "二层平面图"),
        page("J-04", "屋面平面图"), page("J05", "楼梯详图"),   page("J-06", "墙身大样图"),
    };
    const reading::BatchMarks batch = reading::MarkBatch(pages);
    ASSERT_EQ(batch.pages.size(), pages.size());
    EXPECT_EQ(batch.duplicates, QStringList{QStringLiteral("J-02")});
    const bool expected[] = {false, true, true, false, true, false};
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(batch.pages[i].number, expected[i]) << pages[i].number.text.toStdString();
    EXPECT_TRUE(batch.pages[1].numberReason.contains(QStringLiteral("J-02")));
    EXPECT_FALSE(batch.pages[1].title);
}

struct CellCase {
    const char* text;
    reading::CellVerdict verdict;
};

TEST(CellContent, TitleCells) {
    using V = reading::CellVerdict;
    // clang-format off
    const CellCase cases[] = {
        {"一层平面图", V::Fits},
        {"①-⑨轴立面图", V::Fits},
        {"建筑设计总说明", V::Fits},
        {"门窗表", V::Fits},
        {"1:100", V::Wrong},
        {"1:15O0", V::Wrong},
        {"比例1:50", V::Wrong},
        {"2023.05.12", V::Wrong},
        {"2023-5-1", V::Wrong},
        {"2023年5月", V::Wrong},
        {"王建国", V::Wrong},
        {"李明", V::Wrong},
        {"图名", V::Wrong},
        {"图  号", V::Wrong},
        {"专业负责人", V::Wrong},
        {"审核", V::Wrong},
        {"S-02", V::Wrong},
        {"123", V::Wrong},
        {"施工图审查合格", V::Wrong},
        {"某某花园3#住宅楼", V::Doubtful},
        {"", V::Doubtful},
    };
    // clang-format on
    for (const CellCase& c : cases) {
        const reading::CellCheck check = reading::CheckTitleCell(U(c.text));
        EXPECT_EQ(check.verdict, c.verdict) << c.text;
        EXPECT_EQ(check.reason.isEmpty(), c.verdict == V::Fits) << c.text;
    }
    EXPECT_EQ(reading::CheckTitleCell(QStringLiteral("1:100")).reason,
              QStringLiteral("图名区域内容不像图名：1:100"));
}

TEST(CellContent, NumberCells) {
    using V = reading::CellVerdict;
    // clang-format off
    const CellCase cases[] = {
        {"S-02", V::Fits},
        {"建施-03", V::Fits},
        {"J-02", V::Fits},
        {"2023.05.12", V::Wrong},
        {"施工图审查合格", V::Wrong},   // a piece of an approval stamp
        {"1:100", V::Wrong},
        {"", V::Doubtful},
    };
    // clang-format on
    for (const CellCase& c : cases) {
        const reading::CellCheck check = reading::CheckNumberCell(U(c.text));
        EXPECT_EQ(check.verdict, c.verdict) << c.text;
        EXPECT_EQ(check.reason.isEmpty(), c.verdict == V::Fits) << c.text;
    }
    EXPECT_EQ(reading::CheckNumberCell(QStringLiteral("2023.05.12")).reason,
              QStringLiteral("图号区域内容不像图号：2023.05.12"));
}

TEST(CellContent, LabelCells) {
    using V = reading::CellVerdict;
    using R = reading::LabelRole;
    struct Case {
        const char* label;
        R region;
        V verdict;
    };
    // clang-format off
    const Case cases[] = {
        {"图名", R::Title, V::Fits},
        {"图  名", R::Title, V::Fits},
        {"图纸名称", R::Title, V::Fits},
        {"图号", R::Number, V::Fits},
        {"图号：", R::Number, V::Fits},
        {"工程名称", R::Project, V::Fits},
        {"项目名称", R::Project, V::Fits},
        {"图号", R::Title, V::Wrong},      // the title entry points at the number's cell
        {"比例", R::Title, V::Wrong},
        {"设计", R::Number, V::Wrong},
        {"一层平面图", R::Title, V::Doubtful},  // no label at all: the cell itself
        {"", R::Number, V::Doubtful},
    };
    // clang-format on
    for (const Case& c : cases) {
        const reading::CellCheck check = reading::CheckLabelCell(U(c.label), c.region);
        EXPECT_EQ(check.verdict, c.verdict) << c.label;
        EXPECT_EQ(check.reason.isEmpty(), c.verdict == V::Fits) << c.label;
    }
    EXPECT_EQ(reading::CheckLabelCell(QStringLiteral("图号"), R::Title).reason,
              QStringLiteral("图名区域旁的标签是“图号”"));
}

}  // namespace
