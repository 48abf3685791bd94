// The pure rules of reading: normalisation of numbers and titles, the sheet size of a page, and
// the verdict on a written number.
#include "reading/NumberCheck.h"
#include "reading/SheetSize.h"
#include "reading/TextNormalisation.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* read;  // as the engine gives it (UTF-8)
    const char* expected;
};

// clang-format off
const TextCase kNumbers[] = {
    {"S-02", "S-02"},
    {"S -02", "S-02"},              // the gap the initial is set apart with
    {" S - 0 2 ", "S-02"},
    {"Ｓ－０２", "S-02"},            // full-width forms
    {"S—02", "S-02"},               // dashes
    {"S–02", "S-02"},
    {"S一02", "S-02"},              // "一" read for a dash
    {"建施一03", "建施-03"},
    {"S-O2", "S-02"},               // O inside figures
    {"JG-1O1A", "JG-101A"},
    {"JG-l0lA", "JG-101A"},         // l inside figures
    {"S-I2", "S-12"},
    {"S-0|", "S-01"},
    {"JG-1D1A", "JG-101A"},         // D between figures
    {"S-12D", "S-12D"},             // but not after them
    {"$-12", "S-12"},
    {"JO-01", "JO-01"},             // an O among letters stays
    {"IL-01", "IL-01"},
    {"s-02", "S-02"},               // letters upper case
    {"|S-02", "S-02"},              // a rule read at either end
    {"S-02 |", "S-02"},
    {"S - 02", "S-02"},
    {"_S-02.", "S-02"},
    {"建施-03", "建施-03"},
    {"", ""},
    {" | ", ""},
};

const TextCase kTitles[] = {
    {"一层平面图", "一层平面图"},
    {"一 层 平 面 图", "一层平面图"},      // spaced out
    {"图 纸 目 录", "图纸目录"},
    {"图纸目录(一)", "图纸目录（一）"},    // brackets next to CJK: full-width, as a pair
    {"图纸目录 (一) ", "图纸目录（一）"},
    {"图纸目录（一)", "图纸目录（一）"},
    {"图纸目录 〈一)", "图纸目录（一）"},  // angle brackets for round ones
    {"立面图(A)", "立面图（A）"},
    {"工程名称:某某花园3#住宅楼", "工程名称：某某花园3#住宅楼"},
    {"某某花园３＃住宅楼", "某某花园3#住宅楼"},  // full-width figures and signs
    {"详图 1:20", "详图1:20"},            // a colon between figures stays
    {"A-A  SECTION", "A-A SECTION"},      // Latin words keep one space
    {"楼梯详图,节点", "楼梯详图，节点"},
    {"|一层平面图_", "一层平面图"},
    {"图纸目录、", "图纸目录"},
    {"。楼梯详图", "楼梯详图"},
    {"", ""},
};
// clang-format on

TEST(TextNormalisation, DrawingNumbers) {
    for (const TextCase& c : kNumbers) {
        EXPECT_EQ(reading::NormaliseNumber(QString::fromUtf8(c.read)).toStdString(), c.expected)
            << "read: " << c.read;
    }
}

TEST(TextNormalisation, Titles) {
    for (const TextCase& c : kTitles) {
        EXPECT_EQ(reading::NormaliseTitle(QString::fromUtf8(c.read)).toStdString(), c.expected)
            << "read: " << c.read;
    }
}

TEST(TextNormalisation, NormalisedTextsStayAsTheyAre) {
    for (const TextCase& c : kNumbers) {
        const QString once = reading::NormaliseNumber(QString::fromUtf8(c.read));
        EXPECT_EQ(reading::NormaliseNumber(once), once);
    }
    for (const TextCase& c : kTitles) {
        const QString once = reading::NormaliseTitle(QString::fromUtf8(c.read));
        EXPECT_EQ(reading::NormaliseTitle(once), once);
    }
}

struct SizeCase {
    int width, height;
    double fileDpi;
    const char* expected;
};

// clang-format off
const SizeCase kSizes[] = {
    {2480, 1754, 0, "A3"},     // the composed sample pages: A3 at 150
    {1754, 2480, 0, "A3"},     // portrait
    {3307, 2339, 0, "A3"},     // at 200
    {4967, 3508, 0, "A1"},     // A1 at 150
    {4961, 3508, 0, "A3"},     // A3 at 300, 6 pixels from A1 at 150
    {6622, 4677, 0, "A1"},     // A1 at 200
    {9362, 6622, 0, "A0"},     // A0 at 200
    {4677, 3307, 0, "A2"},
    {2339, 1654, 0, "A4"},
    {8276, 4677, 0, "A1+1/4"}, // 1051 x 594 mm at 200
    {4961, 2339, 0, "A3+1/2"}, // 630 x 297 mm at 200
    {1654, 1169, 0, "A3"},     // at 100
    {1191, 842, 72, "A3"},     // 72 dpi, as the file says
    {1191, 842, 0, ""},        // 72 dpi but the file does not say: A5 at 200 is no drawing size
    {1000, 1000, 0, ""},       // square
    {0, 0, 0, ""},
};
// clang-format on

TEST(SheetSize, FromThePixelSize) {
    for (const SizeCase& c : kSizes) {
        EXPECT_EQ(reading::SheetSizeName(QSize(c.width, c.height), c.fileDpi).toStdString(),
                  c.expected)
            << c.width << " x " << c.height << " at " << c.fileDpi;
    }
}

// The resolution a file gives for its pixels: what a page of no standard size is measured by.
TEST(SheetSize, TheFilesOwnResolution) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage page(40, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    struct Case {
        const char* name;
        int acrossPerMetre, downPerMetre;  // -1: no file
        double expected;
    };
    const Case cases[] = {
        {"a.png", 5906, 5906, 150.0},
        {"b.jpg", 2835, 2835, 72.0},
        {"c.png", 5906, 3780, 0},  // unequal across and down: no one resolution
        {"missing.png", -1, -1, 0},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.acrossPerMetre >= 0) {
            QImage written = page;
            written.setDotsPerMeterX(c.acrossPerMetre);
            written.setDotsPerMeterY(c.downPerMetre);
            ASSERT_TRUE(written.save(path));
        }
        EXPECT_NEAR(reading::FileDotsPerInch(path), c.expected, 0.5) << c.name;
    }
    QFile text(dir.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image at all");
    text.close();
    EXPECT_EQ(reading::FileDotsPerInch(text.fileName()), 0);
}

struct CheckCase {
    const char* source;
    const char* result;
    bool initialToJ;
    reading::NumberVerdict verdict;
};

TEST(NumberCheck, VerdictsOnWrittenNumbers) {
    using V = reading::NumberVerdict;
    // clang-format off
    const CheckCase cases[] = {
        {"S-03", "J-03", true, V::Confirmed},
        {"S-03", "S-03", true, V::MissingJ},       // the J was not written
        {"S-03", "J-08", true, V::Differs},
        {"S-03", "J-03A", true, V::Differs},
        {"S-03", "", true, V::ResultUnreadable},
        {"", "J-03", true, V::InitialOnly},
        {"", "S-03", true, V::MissingJ},
        {"S-03", "S-03", false, V::Confirmed},     // the option is off: carried across as it is
        {"S-03", "J-03", false, V::Differs},
        {"", "S-03", false, V::InitialOnly},
        {"建施-03", "J施-03", true, V::Confirmed},  // the first character is the initial
    };
    // clang-format on
    for (const CheckCase& c : cases) {
        const reading::NumberCheck check = reading::CheckWrittenNumber(
            {QString::fromUtf8(c.source), 90}, {QString::fromUtf8(c.result), 90}, c.initialToJ);
        SCOPED_TRACE(std::string(c.source) + " -> " + c.result);
        EXPECT_EQ(check.verdict, c.verdict) << check.message.toStdString();
        EXPECT_FALSE(check.message.isEmpty());
        const bool warns =
            c.verdict == V::MissingJ || c.verdict == V::Differs || c.verdict == V::ResultUnreadable;
        EXPECT_EQ(check.Warns(), warns);
    }
}

TEST(NumberCheck, MessagesNameBothNumbers) {
    const reading::NumberCheck check = reading::CheckWrittenNumber(
        {QStringLiteral("S-03"), 90}, {QStringLiteral("J-08"), 90}, true);
    EXPECT_TRUE(check.message.contains(QStringLiteral("S-03")));
    EXPECT_TRUE(check.message.contains(QStringLiteral("J-08")));
}

}  // namespace
