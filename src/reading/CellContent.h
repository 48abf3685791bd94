// Does a cell hold what its region entry says it holds? Checks of a title block's readings that
// a pass makes before it calls a page done.
//
// - A title cell holds a drawing title: not a scale ("1:100"), a date ("2023.05.12"), a person's
//   name ("王建国"), a drawing number, a label of the table (图名, 图号, 设计, 审核, 专业负责) or
//   the words of a stamp ("施工图审查合格", "竣工图章").
// - A number cell holds what fits the grammar of drawing numbers (DrawingNumber.h).
// - A label cell next to a region names that region: "图名" next to the title, "图号" next to
//   the number, "工程名称" next to the project.
// Each check gives a verdict and, unless the content fits, a reason a clerk understands
// ("图名区域内容不像图名：1:100"). Texts are normalised readings (TextNormalisation.h).
#pragma once

#include "reading/TitleLexicon.h"

#include <QString>

namespace reading {

enum class CellVerdict {
    Fits,      // holds what the region should
    Doubtful,  // nothing against it, nothing for it: empty, unreadable, or no known word
    Wrong,     // holds something else: the reason says what
};

struct CellCheck {
    CellVerdict verdict = CellVerdict::Fits;
    QString reason;  // empty when the content fits
};

CellCheck CheckTitleCell(const QString& title);
CellCheck CheckNumberCell(const QString& number);

// `label` is the text read in the label cell next to the region `region` (Title, Number or
// Project). Wrong when it is the label of another region; Doubtful when it is no label at all.
CellCheck CheckLabelCell(const QString& label, LabelRole region);

// What a text is when it is no title: a scale, a date, a person's name. Empty when none.
QString ScaleOrDate(const QString& text);
bool LooksLikePersonName(const QString& text);
// Words of an approval or as-built stamp: 审查, 合格, 竣工图章, 专用章, 出图章, 注册, 执业.
bool LooksLikeStampText(const QString& text);

}  // namespace reading
