// The page-number template built from the page settings, and the text stamped from it.
#include "processing/PageNumberText.h"

#include <gtest/gtest.h>

namespace {

using processing::BuildPageNumberTemplate;
using processing::ComposePageNumberText;

struct TemplateCase {
    const char* current;
    const char* total;
    const char* templateText;
    const char* sample;  // after "页码样例："
};

// clang-format off
const TemplateCase kTemplates[] = {
    {"1",    "",     "1",            "1"},
    {"1",    "10",   "1/10",         "1/10"},
    {"第1",  "",     "第1页",        "第1页 "},
    {"第1",  "共10", "第1页 共10页", "第1页 共10页"},
    {"1",    "共10", "1/共10页",     "1/共10页"},
    {"第1",  "10",   "第1页 /10",    "第1页 /10"},
    {"",     "10",   "10",           "10"},
    // A page of 0 or less, or no number at all, leaves only the total, without "/".
    {"第",   "共10", "共10页",       "共10页"},
    {"0",    "10",   "10",           "10"},
    {"-3",   "10",   "10",           "10"},
    {"",     "",     "",             ""},
    // The form is read from the first character as typed; the number after the removals.
    {"1",    " 共10", "1/10",        "1/10"},
    {" 第1", "",     "1",            "1"},
    {"第3页", "",    "第3页",        "第3页 "},
    {"第 3", "",     "第3页",        "第3页 "},
    {"3页",  "",     "3",            "3"},
    {"2.5",  "3.5",  "2/4",          "2/4"},
    // A number beyond a 32-bit integer is no number.
    {"99999999999", "10", "10",      "10"},
};
// clang-format on

TEST(PageNumberTemplate, FollowsThePageSettings) {
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(std::string(c.current) + " | " + c.total);
        const processing::PageNumberTemplate built =
            BuildPageNumberTemplate(QString::fromUtf8(c.current), QString::fromUtf8(c.total));
        EXPECT_EQ(built.text, QString::fromUtf8(c.templateText));
        EXPECT_EQ(built.sample, QStringLiteral("页码样例：") + QString::fromUtf8(c.sample));
    }
}

TEST(PageNumberText, StampedWithTheTypedNumbersGivesTheTemplateBack) {
    // Every form the settings can make is reproduced by composing, whatever its piece count.
    for (const TemplateCase& c : kTemplates) {
        const QString current = QString::fromUtf8(c.current), total = QString::fromUtf8(c.total);
        const QString templateText = BuildPageNumberTemplate(current, total).text;
        const int n = processing::ReadPageNumber(current);
        if (n <= 0) continue;  // the template then shows the total in the page's place
        EXPECT_EQ(ComposePageNumberText(templateText, n, processing::ReadPageNumber(total)),
                  templateText)
            << c.current << " | " << c.total;
    }
}

TEST(PageNumberText, PageAdvancesAndTotalStays) {
    struct Case {
        const char* templateText;
        qint64 n, t;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"1",            3,  0,  "3"},
        {"1/10",         2,  10, "2/10"},
        {"第1页",        3,  0,  "第3页"},
        {"1/共10页",     12, 10, "12/共10页"},
        {"第1页 共10页", 2,  10, "第2页 共10页"},
        {"第1页 /10",    2,  10, "第2页 /10"},
        {"10",           4,  10, "4"},   // a total alone: the number shown is the page's
        {"",             5,  0,  "5"},
        {"页",           5,  0,  "5"},   // one piece: the bare number
        {"1",            0,  0,  "0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(ComposePageNumberText(QString::fromUtf8(c.templateText), c.n, c.t),
                  QString::fromUtf8(c.expected))
            << c.templateText;
    }
}

TEST(PageNumberText, TemplateIsCutAtRunsOfDigitsAndSpaces) {
    EXPECT_EQ(processing::TemplatePieces(QStringLiteral("1")), QStringList({"", ""}));
    EXPECT_EQ(processing::TemplatePieces(QStringLiteral("1/共10页")),
              QStringList({"", "/共", "页"}));
    EXPECT_EQ(processing::TemplatePieces(QStringLiteral("第1页 共10页")),
              QStringList({"第", "页", "共", "页"}));
    EXPECT_EQ(processing::TemplatePieces(QStringLiteral("第1页 /10")),
              QStringList({"第", "页", "/", ""}));
    EXPECT_TRUE(processing::TemplatePieces(QString()).isEmpty());
}

TEST(PageNumberArea, WidthXHeightInAnyCase) {
    struct Case {
        const char* text;
        int width, height;
    };
    // clang-format off
    const Case cases[] = {
        {"350X90", 350, 90}, {"350x90", 350, 90}, {" 310X50 ", 310, 50}, {"460X200X9", 460, 200},
        {"350", 0, 0},       {"", 0, 0},          {"abcX90", 0, 90},     {"350X", 350, 0},
        {"350.5X90.5", 350, 90}, {"351.5X91.5", 352, 92}, {"99999999999X90", 0, 90},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(processing::ReadPageNumberArea(QString::fromUtf8(c.text)),
                  QSize(c.width, c.height))
            << c.text;
    }
}

}  // namespace
