// The start and end boxes: keeping start <= end while typing, and the range an export uses.
#include "pdfexport/PageRange.h"

#include <gtest/gtest.h>

namespace {

using namespace pdfexport;

TEST(PdfPageRange, TheBoxesKeepStartAtMostEnd) {
    struct Case {
        const char* start;
        const char* end;
        std::optional<QString> endAfterStart;  // end box after the start box changed
        std::optional<QString> startAfterEnd;  // start box after the end box changed
    };
    const QString five = QStringLiteral("5"), two = QStringLiteral("2");
    const Case cases[] = {
        {"5", "3", five, QStringLiteral("3")},  // typing 5 into the start box with end 3
        {"4", "2", QStringLiteral("4"), two},   // typing 2 into the end box with start 4
        {"3", "3", std::nullopt, std::nullopt},
        {"2", "12", std::nullopt, std::nullopt},
        {"", "3", std::nullopt, std::nullopt},  // an empty start reads 0
        {"x", "3", std::nullopt, std::nullopt},
        {"10", "9abc", QStringLiteral("10"), QStringLiteral("9abc")},
    };
    for (const Case& c : cases) {
        const QString start = QString::fromUtf8(c.start), end = QString::fromUtf8(c.end);
        EXPECT_EQ(EndAfterStartChanged(start, end), c.endAfterStart) << c.start << "-" << c.end;
        EXPECT_EQ(StartAfterEndChanged(start, end), c.startAfterEnd) << c.start << "-" << c.end;
    }
}

TEST(PdfPageRange, OutOfRangeIsClampedAndTextIsRefused) {
    struct Case {
        const char* start;
        const char* end;
        int first, last;
        bool refused, clamped;
    };
    const Case cases[] = {
        {"1", "12", 1, 12, false, false},
        {"3", " 7 ", 3, 7, false, false},
        {"0", "99", 1, 12, false, true},
        {"-4", "5", 1, 5, false, true},
        {"2.5", "3.5", 2, 4, false, false},  // halves to even
        {"5", "3", 5, 4, false, false},      // start above end: nothing to export, nothing to say
        {"1e30", "12", 2147483647, 2147483646, false, false},
        {"20", "30", 1, 0, true, false},  // wholly beyond the document
        {"-9", "0", 1, 0, true, false},
        {"abc", "3", 1, 0, true, false},
        {"1", "", 1, 0, true, false},
        {"第1", "3", 1, 0, true, false},
    };
    for (const Case& c : cases) {
        const PageRange range =
            ReadPageRange(QString::fromUtf8(c.start), QString::fromUtf8(c.end), 12);
        EXPECT_EQ(!range.refusal.isEmpty(), c.refused) << c.start << "-" << c.end;
        if (c.refused) continue;
        EXPECT_EQ(range.first, c.first) << c.start << "-" << c.end;
        EXPECT_EQ(range.last, c.last) << c.start << "-" << c.end;
        EXPECT_EQ(range.clamped, c.clamped) << c.start << "-" << c.end;
    }
}

}  // namespace
