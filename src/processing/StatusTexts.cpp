/*
 * Builds the Chinese texts for a pass's status line and for a batch's opening, closing and total
 * messages. The functions keep no state: each text follows from its arguments alone. Several
 * status pieces begin with two spaces and come back empty when there is nothing to say, so they
 * can be appended one after another without a separator. The batch messages are assembled from a
 * BatchPlan before the run and a BatchSummary after it, and a section is added only when its count
 * or list is not empty.
 */
#include "processing/StatusTexts.h"

#include <algorithm>

#include "imaging/Rounding.h"

namespace processing {

QString DoneReportText(int doneCount, const QString& name) {
    return QStringLiteral("  ★●◆完成第 ") + QString::number(doneCount) +
           QStringLiteral(" 个文件 ") + name + QStringLiteral("◆●★");
}

QString SkipReportText(int doneCount, const QString& name) {
    return QString::number(doneCount) + QStringLiteral("  〓〓〓跳过") + name +
           QStringLiteral("〓〓〓");
}

QString MeasuredReportText(const QString& name) {
    return QStringLiteral("  标准图框 ") + name + QStringLiteral(" 已测量");
}

// Rounds to whole thousandths first, so that the formatting to three decimals has no tie left to
// decide: 0.0625 becomes 62.5, then 62, and prints as 0.062.
QString AnalysisTimeText(float seconds) {
    // A float times 1000 is exact in double precision, so a tie in the float is a tie here.
    const double thousandths = imaging::RoundHalfEven(static_cast<double>(seconds) * 1000.0);
    QString text = QString::number(thousandths / 1000.0, 'f', 3);
    // Three decimals are always written, so the point stops the loop before it reaches digits of
    // the whole part: "10.000" becomes "10.", then "10".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    // A tiny negative time can round to negative zero, whose sign would otherwise show.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return QStringLiteral("  分析用时 ") + text + QStringLiteral(" 秒");
}

QString BatchStartMessage() {
    return QStringLiteral("将要自动执行，此期间请不要进行任何操作，完成后会有提示！");
}

// Extends the plain opening line with the plan, one sentence to a line. The plan's count includes
// the pages already done.
QString BatchStartMessage(const BatchPlan& plan) {
    QString text = BatchStartMessage() + QStringLiteral("\r\n");
    if (!plan.standardFrameSelected.isEmpty()) {
        text += QStringLiteral("\r\n所选的“%1”是标准图框，自动执行从第一张图纸开始。")
                    .arg(plan.standardFrameSelected);
    }
    text += QStringLiteral("\r\n从“%1”开始，共 %2 个文件。").arg(plan.firstFile).arg(plan.count);
    // The three cases exclude each other: counts of kept and replaced results are given only when
    // saving is on and nothing prevents writing.
    if (!plan.saving) {
        text += QStringLiteral("\r\n未选“自动保存”，结果不会保存。");
    } else if (!plan.writeProblem.isEmpty()) {
        text += QStringLiteral("\r\n") + plan.writeProblem;
    } else {
        // With 10 entries of which 4 are done, the text says that 4 are kept and the other 6 are
        // processed.
        if (plan.alreadyDone > 0) {
            text += QStringLiteral("\r\n其中 %1 个文件已完成（OK 中的结果与当前设置相符），保留不再处理；"
                                   "继续处理其余 %2 个。")
                        .arg(plan.alreadyDone)
                        .arg(plan.count - plan.alreadyDone);
        }
        if (plan.replacing > 0)
            text += QStringLiteral("\r\nOK 中已有其中 %1 个文件的结果，将被替换。").arg(plan.replacing);
    }
    return text;
}

QString ReplaceQuestionText(const QString& name, const QString& how) {
    QString text = QStringLiteral("OK 中已有此页的结果，替换吗？\r\n\r\n") + name;
    text += how.isEmpty() ? QStringLiteral("\r\n（不知是如何得到的结果）")
                          : QStringLiteral("\r\n（%1得到的结果）").arg(how);
    return text;
}

QString NoDrawingsText() {
    return QStringLiteral("此目录中没有图纸图片（BMP、JPG、PNG）");
}

QString EmptyFolderHintText() {
    return QStringLiteral("放入图片后按F5，或Ctrl+O换目录");
}

QString FolderNotWritableText(const QString& reasonChinese) {
    return QStringLiteral("结果无法保存到此目录的OK子目录：%1").arg(reasonChinese);
}

QString BatchDoneMessage(int doneCount) {
    return QStringLiteral("已经成功完成 ") + QString::number(doneCount) +
           QStringLiteral(" 个图片操作，已保存在“OK”子目录中！\r\n\r\n") +
           QStringLiteral("本软件不能做到100%准确，还请仔细查看确认才好！\r\n") +
           QStringLiteral("(重点是没有图框或非表格类文件)");
}

// The reason comes before the warnings, and the warnings keep their given order. An empty reason
// adds nothing, not even the two spaces.
QString PassStatusText(const QString& reportText, const PassReason& reason,
                       const std::vector<PassReason>& warnings) {
    QString text = reportText;
    if (!reason.Empty()) text += QStringLiteral("  ") + reason.TextChinese();
    for (const PassReason& warning : warnings)
        text += QStringLiteral("  ") + warning.TextChinese();
    return text;
}

QString UprightTurnText(int degrees) {
    if (degrees == 0) return {};
    return QStringLiteral("  已转正 ") + QString::number(degrees) + QStringLiteral("°");
}

// Both cells must be present; with only one of them the text is empty.
QString CellsFoundText(const analysis::PageLayout& layout) {
    if (!layout.titleCell || !layout.numberCell) return {};
    const auto way = [](bool byLabel) {
        return byLabel ? QStringLiteral("按标签") : QStringLiteral("按行列号");
    };
    // When both were found the same way it is said once. A title found by label and a number by
    // its entries give "  图名按标签，图号按行列号".
    if (layout.titleByLabel == layout.numberByLabel)
        return QStringLiteral("  ") + way(layout.titleByLabel);
    return QStringLiteral("  图名") + way(layout.titleByLabel) + QStringLiteral("，图号") +
           way(layout.numberByLabel);
}

QString ReadTextsText(const std::optional<reading::Reading>& number,
                      const std::optional<reading::Reading>& title) {
    QString text;
    if (number && !number->text.isEmpty()) text += QStringLiteral("  图号：") + number->text;
    if (title && !title->text.isEmpty()) text += QStringLiteral("  图名：") + title->text;
    return text;
}

// Groups the pages by exact number text with a linear search, which keeps the numbers in the order
// they first appear and the pages in batch order. Pages A, B and C with J-01, J-02 and J-01 give
// one entry, J-01 with A and C.
std::vector<std::pair<QString, QStringList>> RepeatedNumbers(const BatchSummary& summary) {
    std::vector<std::pair<QString, QStringList>> numbers;
    for (const auto& written : summary.writtenNumbers) {
        const QString& page = written.first;
        const QString& number = written.second;
        auto same = std::find_if(numbers.begin(), numbers.end(),
                                 [&](const auto& entry) { return entry.first == number; });
        if (same == numbers.end())
            numbers.push_back({number, {page}});
        else
            same->second << page;
    }
    // Numbers seen once are dropped only now, because a later page could still have repeated them.
    std::erase_if(numbers, [](const auto& entry) { return entry.second.size() < 2; });
    return numbers;
}

// Opens with one of three heads (done and saved, done but not saved, nothing done), then adds the
// sections in a fixed order: skipped pages, repeated numbers, warnings, pages already done, pages
// not reached.
QString BatchClosingMessage(const BatchSummary& summary) {
    QString text;
    if (summary.done > 0 && summary.saved) {
        text = BatchDoneMessage(summary.done);
    } else if (summary.done > 0) {
        text = QStringLiteral("已经成功完成 ") + QString::number(summary.done) +
               QStringLiteral(" 个图片操作，但未保存（未选“自动保存”）！\r\n\r\n") +
               QStringLiteral("本软件不能做到100%准确，还请仔细查看确认才好！\r\n") +
               QStringLiteral("(重点是没有图框或非表格类文件)");
    } else {
        text = QStringLiteral("没有完成任何图片操作。");
    }
    if (!summary.skipped.empty()) {
        text += QStringLiteral("\r\n\r\n跳过 ") + QString::number(summary.skipped.size()) +
                QStringLiteral(" 个文件：");
        for (const auto& [name, reason] : summary.skipped)
            text += QStringLiteral("\r\n") + name + QStringLiteral("：") + reason;
    }
    for (const auto& [number, pages] : RepeatedNumbers(summary)) {
        // The two-argument arg() replaces both markers in one pass, so a "%2" inside a number read
        // from a page is left as it is.
        text += QStringLiteral("\r\n\r\n图号重复：%1（%2）")
                    .arg(number, pages.join(QStringLiteral("、")));
    }
    if (!summary.warned.empty()) {
        text += QStringLiteral("\r\n\r\n警告 ") + QString::number(summary.warned.size()) +
                QStringLiteral(" 个文件：");
        for (const auto& [name, warnings] : summary.warned)
            text += QStringLiteral("\r\n") + name + QStringLiteral("：") + warnings;
    }
    // These pages are counted apart from the done and skipped ones, so they appear in neither
    // figure above.
    if (summary.alreadyDone > 0) {
        text += QStringLiteral("\r\n\r\n另有 ") + QString::number(summary.alreadyDone) +
                QStringLiteral(" 个文件已完成，未再处理（结果已在“OK”子目录中）。");
    }
    if (summary.notReached > 0) {
        text += QStringLiteral("\r\n\r\n已停止：其后的 ") + QString::number(summary.notReached) +
                QStringLiteral(" 个文件未处理。");
    }
    return text;
}

// Starts from the plain total and appends the counts that are not zero. With 5 done, 2 skipped and
// 3 not reached it reads "共完成 5 个文件处理，跳过 2 个，已停止（3 个未处理）".
QString BatchTotalText(const BatchSummary& summary) {
    QString text = BatchTotalText(summary.done);
    if (!summary.skipped.empty())
        text += QStringLiteral("，跳过 ") + QString::number(summary.skipped.size()) +
                QStringLiteral(" 个");
    if (!summary.warned.empty())
        text += QStringLiteral("，警告 ") + QString::number(summary.warned.size()) +
                QStringLiteral(" 个");
    if (summary.alreadyDone > 0)
        text += QStringLiteral("，另 ") + QString::number(summary.alreadyDone) +
                QStringLiteral(" 个已完成");
    if (summary.notReached > 0)
        text += QStringLiteral("，已停止（") + QString::number(summary.notReached) +
                QStringLiteral(" 个未处理）");
    return text;
}

QString BatchTotalText(int doneCount) {
    return QStringLiteral("共完成 ") + QString::number(doneCount) + QStringLiteral(" 个文件处理");
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new mode; a value outside the listed ones gives an empty caption.
QString ModeCaption(ProcessingMode mode) {
    switch (mode) {
        case ProcessingMode::SwapFrame:
            return QStringLiteral("换图框");
        case ProcessingMode::EditContent:
            return QStringLiteral("改内容");
        case ProcessingMode::PageNumbers:
            return QStringLiteral("改页号");
        case ProcessingMode::Seal:
            return QStringLiteral("盖竣工图章");
    }
    return {};
}

// Converts pixels to millimetres at 25.4 mm to the inch, with one decimal: 1181 pixels at 300 dots
// per inch are 99.99 mm and print as "100.0". A resolution of zero or less gives an empty text,
// which also keeps the division valid.
QString SealPlaceText(const std::optional<QRect>& seal, double dotsPerInch) {
    if (!seal || dotsPerInch <= 0) return {};
    const auto mm = [dotsPerInch](double pixels) {
        return QString::number(pixels * 25.4 / dotsPerInch, 'f', 1);
    };
    return QStringLiteral("  竣工图章：距左 %1 mm，距上 %2 mm，%3 × %4 mm")
        .arg(mm(seal->x()), mm(seal->y()), mm(seal->width()), mm(seal->height()));
}

}  // namespace processing
