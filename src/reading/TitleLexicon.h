// The words drawing titles are made of, and what a title cell holds when it holds no title.
//
// The lexicon holds the kinds of drawing (平面图, 立面图, 剖面图, 详图, 大样图, 系统图, 说明, 目录,
// 门窗表), their subjects (楼梯, 屋面, 基础, 墙身, 门窗, 节点, 卫生间, 配筋), the storeys (一层 ...
// 地下二层, 标准层, 屋顶层), the disciplines (给排水, 电气, 暖通, 消防) and the axis words (轴).
// It corrects a reading: where the engine's own second or third choices for a run of characters
// spell a lexicon word, the word is read (楼樟详图 → 楼梯详图, 平而图 → 平面图), and it tells a
// title from what else a title cell can hold.
//
// A title also holds circled figures and letters (①-⑨轴立面图, Ⓐ-Ⓓ轴立面图), section names
// (1-1剖面图, A-A剖面图) and building numbers (1#楼梯详图); the forms around them are repaired by
// pattern: a section's "11" is "1-1", a building number's 了# or l# is 1#.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace reading {

// One character position of a reading with the engine's choices for it, best first; each
// choice's confidence from 0 to 100.
struct CharChoice {
    QString text;  // one character (two UTF-16 units for a character outside the BMP)
    float confidence = 0;
};
using CharChoices = std::vector<CharChoice>;

// The title the choices spell best: the best choice at each position, except where the choices
// of a run of positions spell a lexicon word with confidences not far below the best, or would
// spell one but for a character the engine was unsure of and did not offer; then the word. A
// position where the best choices already spell a word is never changed, nor more than half of a
// word's characters. `changed` receives how many characters were changed, `unseen` how many of
// them the engine had not offered.
QString CorrectTitle(const std::vector<CharChoices>& positions, int* changed = nullptr,
                     int* unseen = nullptr);

// The characters titles are written with, for reading a doubtful title again with the engine
// held to them: the lexicon's, numerals, and the common words of building parts and places.
const QString& TitleAlphabet();

// The section, building-number and axis forms of a normalised title repaired (11剖面图 →
// 1-1剖面图, 了#楼梯详图 → 1#楼梯详图, 1-1.2-2剖面图 → 1-1、2-2剖面图).
QString RepairTitleForms(const QString& title);

// False when an axis range mixes kinds of name: ①-O轴, Ⓐ-3轴 (a circled name at one end and
// something else at the other is a ring read as a letter).
bool AxisNamesAgree(const QString& title);

// False when what stands right before 剖面 or 断面 is no section's name ("1-1", "A-A",
// "1-1、2-2"): 十4、5-5剖面图, 4 4剖面图.
bool SectionNamesAgree(const QString& title);

// False when figures stand right before 楼 (4楼梯详图): a building's number is written 4#楼 or
// 4号楼, and the sign was lost.
bool BuildingNumbersAgree(const QString& title);

// True when the title holds a word of the lexicon's kinds of drawing (图, 说明, 目录, 表, 详图,
// 大样, 节点 ...): what almost every drawing title ends or begins with.
bool HasTitleWord(const QString& title);

// True when every character is one titles are written with: the ideographs of TitleAlphabet,
// figures, Latin capitals, circled figures and letters, and the signs - ~ # 、 ， （ ） . / : +.
// A title with any other character is worth a look: it is rare in titles and common in misreads.
bool HasOnlyTitleCharacters(const QString& title);

// The label of a title-block cell the text is ("图名", "图 号", "设计", "专业负责人", "审核",
// "工程名称：", "比例" ...), as the label's canonical form; empty when the text is no label.
QString TableLabel(const QString& text);

// Which region a label names.
enum class LabelRole { None, Title, Number, Project, Other };
LabelRole RoleOfLabel(const QString& label);

// The field a title-block cell's text names when it is a label: a Chinese label ("图纸名称",
// "图 号："), an English one ("Title", "Dwg. No.", "Sheet No."), or both, the English beneath
// the Chinese (the Chinese decides); signs and spaces between do not count. None for a value: a
// text with figures, or words no label is.
LabelRole RoleOfLabelCell(const QString& text);

}  // namespace reading
