// The texts the pipeline and the batch run show in the status line and in their messages.
#pragma once

#include <QString>

namespace processing {

// "  ★●◆完成第 " count " 个文件 " name "◆●★": a file finished (count already includes it).
QString DoneReportText(int doneCount, const QString& name);

// count "  〓〓〓跳过" name "〓〓〓": a file skipped (count unchanged).
QString SkipReportText(int doneCount, const QString& name);

// "  分析用时 " seconds " 秒", the seconds rounded to 3 decimals (a half to the even neighbour)
// and written in the shortest form: 0.0625 -> "0.062", 2.5 -> "2.5", 3 -> "3".
QString AnalysisTimeText(float seconds);

// The batch run's opening message, its closing message (shown only when doneCount > 0) and the
// total in the status line.
QString BatchStartMessage();
QString BatchDoneMessage(int doneCount);
QString BatchTotalText(int doneCount);

}  // namespace processing
