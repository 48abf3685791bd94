// The texts the pipeline and the batch run show in the status line and in their messages.
#pragma once

#include "processing/PassReason.h"
#include "reading/TextReader.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace processing {

// "  ★●◆完成第 " count " 个文件 " name "◆●★": a file finished (count already includes it).
QString DoneReportText(int doneCount, const QString& name);

// count "  〓〓〓跳过" name "〓〓〓": a file skipped (count unchanged).
QString SkipReportText(int doneCount, const QString& name);

// "  标准图框 " name " 已测量": the standard frame measured.
QString MeasuredReportText(const QString& name);

// "  分析用时 " seconds " 秒", the seconds rounded to 3 decimals (a half to the even neighbour)
// and written in the shortest form: 0.0625 -> "0.062", 2.5 -> "2.5", 3 -> "3".
QString AnalysisTimeText(float seconds);

// The status line of a pass: the done or skip text, then what was not done, in the user's words:
// the skip reason (or, on a done page, why it was not written) and the warnings.
QString PassStatusText(const QString& reportText, const PassReason& reason,
                       const std::vector<PassReason>& warnings);

// "  已转正 90°": the page was turned upright by that many degrees (clockwise) before it was
// analysed; empty for a page that was upright.
QString UprightTurnText(int degrees);

// What was read on the page, for the status line: "  图号：J-03  图名：一层平面图"; empty when
// nothing was read.
QString ReadTextsText(const std::optional<reading::Reading>& number,
                      const std::optional<reading::Reading>& title);

// What a batch did, for its closing message.
struct BatchSummary {
    int done = 0;
    bool saved = true;                                 // saving was on
    std::vector<std::pair<QString, QString>> skipped;  // name and reason of each skipped page
    int notReached = 0;                                // pages left when the batch was stopped
};

// The batch run's opening message, its closing message (shown when a page was done or skipped:
// the count done and where the results are, the skipped pages by name with their reasons, and
// the pages a stop left) and the total in the status line.
QString BatchStartMessage();
QString BatchDoneMessage(int doneCount);
QString BatchClosingMessage(const BatchSummary& summary);
QString BatchTotalText(int doneCount);
QString BatchTotalText(const BatchSummary& summary);

}  // namespace processing
