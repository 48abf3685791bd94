// The status-line texts of a pass and of the batch run.
#include "processing/StatusTexts.h"

#include <gtest/gtest.h>

namespace {

// Fractions such as 0.0625 and 0.1875 are exact in binary, so they are true ties: the first goes
// down to the even 0.062, the second up to 0.188. 0.0005f is no tie, as the nearest float lies
// just above 0.0005, and so it becomes 0.001. Trailing zeros go, and with them a bare point:
// 0.9996 rounds to 1.000 and is shown as "1".
TEST(StatusTexts, AnalysisTimeHasThreeDecimalsTiesToEvenShortestForm) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // clang-format off
    const Case cases[] = {
        {0.0625f, "0.062"}, {0.1875f, "0.188"}, {3.0625f, "3.062"}, {100.125f, "100.125"},
        {2.0f, "2"},        {2.5f, "2.5"},      {0.5f, "0.5"},      {0.0f, "0"},
        {0.0004f, "0"},     {0.0005f, "0.001"}, {12.34567f, "12.346"}, {0.9996f, "1"},
        {1.25f, "1.25"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(
            processing::AnalysisTimeText(c.seconds),
            QStringLiteral("  分析用时 ") + QString::fromUtf8(c.shown) + QStringLiteral(" 秒"))
            << c.seconds;
    }
}

// The file name holds a space and has to come through unchanged, and the file number is shown as
// passed in, even 0.
TEST(StatusTexts, ReportsAndBatchMessages) {
    const QString name = QStringLiteral("S-01 总平面图.png");
    EXPECT_EQ(processing::DoneReportText(3, name),
              QStringLiteral("  ★●◆完成第 3 个文件 S-01 总平面图.png◆●★"));
    EXPECT_EQ(processing::SkipReportText(0, name),
              QStringLiteral("0  〓〓〓跳过S-01 总平面图.png〓〓〓"));
    EXPECT_EQ(processing::BatchTotalText(12), QStringLiteral("共完成 12 个文件处理"));
    EXPECT_EQ(processing::UprightTurnText(90), QStringLiteral("  已转正 90°"));
    EXPECT_EQ(processing::UprightTurnText(270), QStringLiteral("  已转正 270°"));
    // A page that was not turned adds no text at all, not a turn of 0°.
    EXPECT_EQ(processing::UprightTurnText(0), QString());
    // The two mixed rows differ only in which flag is set, so exchanging title and number in the
    // text would fail them.
    struct Cells {
        bool named, titleByLabel, numberByLabel;
        const char* text;
    } const cells[] = {
        {true, true, true, "  按标签"},
        {true, false, false, "  按行列号"},
        {true, false, true, "  图名按行列号，图号按标签"},
        {true, true, false, "  图名按标签，图号按行列号"},
        {false, false, false, ""},
    };
    for (const Cells& c : cells) {
        analysis::PageLayout layout;
        // Without named cells both stay as a new PageLayout has them, and the text must be empty.
        if (c.named) {
            layout.titleCell = analysis::CellRef{1, 9};
            layout.numberCell = analysis::CellRef{2, 10};
        }
        layout.titleByLabel = c.titleByLabel;
        layout.numberByLabel = c.numberByLabel;
        EXPECT_EQ(processing::CellsFoundText(layout), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(processing::BatchDoneMessage(5),
              QStringLiteral("已经成功完成 5 个图片操作，已保存在“OK”子目录中！\r\n\r\n"
                             "本软件不能做到100%准确，还请仔细查看确认才好！\r\n"
                             "(重点是没有图框或非表格类文件)"));
    EXPECT_EQ(processing::BatchStartMessage(),
              QStringLiteral("将要自动执行，此期间请不要进行任何操作，完成后会有提示！"));
}

}  // namespace
