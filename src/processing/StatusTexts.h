// The texts the pipeline and the batch run show in the status line and in their messages.
#pragma once

#include "processing/PassReason.h"
#include "processing/ProcessingOptions.h"
#include "reading/TextReader.h"

#include <QRect>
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

// How the title and number cells of a composed page were found: "  按标签" (by their labels),
// "  按行列号" (by the region entries), or each of them its own way; empty on a page without them.
QString CellsFoundText(const analysis::PageLayout& layout);

// What was read on the page, for the status line: "  图号：J-03  图名：一层平面图"; empty when
// nothing was read.
QString ReadTextsText(const std::optional<reading::Reading>& number,
                      const std::optional<reading::Reading>& title);

// What a batch did, for its closing message.
struct BatchSummary {
    int done = 0;
    bool saved = true;                                 // saving was on
    std::vector<std::pair<QString, QString>> skipped;  // name and reason of each skipped page
    // Name and warnings of each page that warned (a refused cell edit, a number read back
    // wrong), beyond the reason it was skipped for.
    std::vector<std::pair<QString, QString>> warned;
    int notReached = 0;   // pages left when the batch was stopped
    int alreadyDone = 0;  // pages a resumed batch found done (skipped, but not named)
    // The drawing numbers read back from the results (verifying batches): name and number.
    std::vector<std::pair<QString, QString>> writtenNumbers;
};

// The numbers that more than one result of the batch was read back with, each with its pages.
std::vector<std::pair<QString, QStringList>> RepeatedNumbers(const BatchSummary& summary);

// What a batch is about to do, for its opening message.
struct BatchPlan {
    QString firstFile;  // the entry it starts at
    int count = 0;      // the entries it will take
    // The selected entry, when it was the standard frame and the batch starts at the first
    // drawing instead; empty otherwise.
    QString standardFrameSelected;
    bool saving = false;    // results are written into OK
    int replacing = 0;      // results already in OK that it will write over
    int alreadyDone = 0;    // pages whose finished result it keeps (a continued batch)
    QString writeProblem;   // why nothing can be written into OK (empty when it can)
};

// The batch run's opening message (the design's line, then where it starts, how many pages it
// takes and what it does to OK), its closing message (shown when a page was done or skipped: the
// count done and where the results are, the skipped pages by name with their reasons, the
// warnings, the numbers results repeat, the count a resumed batch found already done, and the
// pages a stop left) and the total in the status line.
QString BatchStartMessage();
QString BatchStartMessage(const BatchPlan& plan);
QString BatchDoneMessage(int doneCount);
QString BatchClosingMessage(const BatchSummary& summary);
QString BatchTotalText(int doneCount);
QString BatchTotalText(const BatchSummary& summary);

// The question a pass outside a batch asks before it writes over a result in OK that another
// mode or a batch made (`how`: the origin in words, empty when unknown).
QString ReplaceQuestionText(const QString& name, const QString& how);

// The status line of a folder without drawing images.
QString NoDrawingsText();
// What to do about a folder without drawings, for the hint beside the status line.
QString EmptyFolderHintText();

// Said once when a folder is opened whose OK cannot be written: why.
QString FolderNotWritableText(const QString& reasonChinese);

// The mode's name as its button reads: 换图框, 改内容, 改页号, 盖竣工图章.
QString ModeCaption(ProcessingMode mode);

// Where the seal went, for the status line: "  竣工图章：距左 612.3 mm，距上 401.0 mm，80.0 × 50.0 mm"
// (from the page's top-left corner, at the page's resolution); empty without a seal.
QString SealPlaceText(const std::optional<QRect>& seal, double dotsPerInch);

}  // namespace processing
