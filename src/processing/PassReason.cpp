/*
 * Turns a reason code and its details into a sentence, in English or in Chinese. One table holds
 * both wordings of each code; a lookup by code finds the row, and the text method called picks the
 * language. Where the wording has the place holder %1, the reason's detail or else its file error
 * goes in there; other wordings come back as they stand. The table is constant and nothing else is
 * kept between calls, so the texts depend only on the reason they are asked of.
 */
#include "processing/PassReason.h"

namespace processing {

namespace {

// One row of the table. Both wordings of a row must agree on whether they hold %1: each language
// is tested on its own, so a place holder missing from one of them drops the detail from that
// language without any error.
struct Texts {
    ReasonCode code;
    const char* english;      // %1: the cell, or the file error
    const char16_t* chinese;  // the same place holder
};

// Rows are found by code, not by position, so their order is free and need not follow the enum,
// except that None must stay first: its empty texts are what a code without a row gets. A new code
// needs a row here, as the compiler does not notice one that is missing.
constexpr Texts kTexts[] = {
    {ReasonCode::None, "", u""},
    {ReasonCode::DetectionOff, "class detection is off: the page is only shown",
     u"未选“自动识别图框表格”，只显示图片"},
    {ReasonCode::PageUnreadable, "the page cannot be read: %1", u"无法读取图片：%1"},
    {ReasonCode::NotClassified, "no frame or table found", u"未找到图框或表格"},
    {ReasonCode::OrientationUnknown,
     "the page's orientation cannot be told: it may be turned sideways or upside down",
     u"无法判断图纸方向（可能横放或倒置），请转正后再处理"},
    {ReasonCode::NotFrameClass, "not a frame-class page", u"不是图框类图纸"},
    {ReasonCode::GridNotMeasured, "the title block was not measured", u"未能测量图框下方的表格"},
    {ReasonCode::CellNotFound, "the cell %1 was not found", u"未找到单元格 %1"},
    {ReasonCode::RegionsOutOfOrder, "the title or number cell lies above the drawing area",
     u"图名或图号单元格不在图纸区域下方"},
    {ReasonCode::StandardFrameMissing, "no standard frame is designated", u"未指定标准图框"},
    {ReasonCode::StandardFrameNotMeasured, "the standard frame is not measured", u"标准图框未测量"},
    {ReasonCode::StandardFrameIsTemplate,
     "this is the standard frame: a template, not a drawing, so it is neither edited nor written",
     u"这是标准图框（模板），不作为图纸修改或保存"},
    {ReasonCode::StandardFrameCellNotFound,
     "the standard frame is not measured: the cell %1 was not found on it",
     u"标准图框未测量：其上未找到单元格 %1"},
    {ReasonCode::StandardFrameWithoutTable,
     "the standard frame is not measured: no table was found under its frame",
     u"标准图框未测量：其图框下方未找到表格"},
    {ReasonCode::StandardFrameUnreadable, "the standard frame cannot be read: %1",
     u"无法读取标准图框：%1"},
    {ReasonCode::ApplyStandardFrameOff, "applying the standard frame is off",
     u"未选“自动套用图框”"},
    {ReasonCode::NumberNotRewritten, "the drawing number's initial was not rewritten",
     u"图号首字母未改"},
    {ReasonCode::EditCellsOff, "cell editing is off: the measured cells are outlined",
     u"未选“图框内容修改”，只标出表格单元格"},
    {ReasonCode::NothingEdited, "no cell was edited", u"没有修改任何单元格"},
    {ReasonCode::EditOfNumberCell,
     "the edit of cell %1 was not applied: it is the drawing number's cell",
     u"单元格 %1 是图号所在单元格，未修改（如确需修改，请先更改图号区域行列号）"},
    {ReasonCode::NothingToStamp, "neither clearing nor adding the page number is on",
     u"未选“清除区域”或“添加页码”"},
    {ReasonCode::PageNumberNotPositive, "the page number is not above 0", u"页码不大于0"},
    {ReasonCode::SavingOff, "saving is off: the result was not saved",
     u"未选“自动保存”，结果未保存"},
    {ReasonCode::ResultNotWritten, "the result could not be written: %1", u"结果无法写入：%1"},
    {ReasonCode::ResultKept, "the result already in OK was kept: not replaced",
     u"OK 中已有此页的结果，未替换"},
    {ReasonCode::OutputLeadsToSources, "the folder OK leads back to the drawings",
     u"OK子目录指向原图目录"},
    {ReasonCode::OutOfMemory, "not enough memory for the page", u"内存不足"},
    {ReasonCode::WrittenNumberMissingJ, "the written drawing number reads %1: no J at its start",
     u"核对：写入的图号读作 %1，首字母不是J"},
    {ReasonCode::WrittenNumberDiffers, "the written drawing number reads %1, not as its source's",
     u"核对：写入的图号读作 %1，与原图号不符"},
    {ReasonCode::WrittenNumberUnreadable, "the written drawing number could not be read back",
     u"核对：写入的图号无法读出"},
    {ReasonCode::WrittenNumberRepeated,
     "the written drawing number reads %1, as another page's of the batch does",
     u"核对：写入的图号 %1 与本批其他图纸重复"},
    {ReasonCode::AlreadyDone, "already done", u"已完成"},
    {ReasonCode::TitleCellNotTitle, "the title cell does not hold a title: %1",
     u"图名区域内容不像图名：%1"},
    {ReasonCode::NumberCellNotNumber, "the number cell does not hold a drawing number: %1",
     u"图号区域内容不像图号：%1"},
    {ReasonCode::TitleCellBlank, "the title cell is empty", u"图名区域内没有文字"},
    {ReasonCode::NumberCellBlank, "the number cell is empty", u"图号区域内没有文字"},
    {ReasonCode::StripWithoutFrame,
     "no frame found; the only table is a title block along the edge of the sheet",
     u"未找到图框：页边只有一条标题栏，不是表格页"},
    {ReasonCode::TitleBlockUnlikeSet,
     "the title block differs from the other drawings of the batch, and its title and number do "
     "not read as such",
     u"标题栏与本批其他图纸不同"},
    {ReasonCode::NoRoomForSeal, "no free space on the sheet holds the as-built seal",
     u"图面无足够空白处盖竣工图章"},
    {ReasonCode::SealPlaceUnreadable, "the seal's place %1 is not x,y in millimetres",
     u"竣工图章位置“%1”无法识别，应为毫米数 x,y"},
    {ReasonCode::SealPlaceOffPage, "the seal's place %1 lies off the page",
     u"竣工图章位置“%1”在图面之外"},
    {ReasonCode::TitleLabelOfOther, "the label beside the title cell reads %1",
     u"图名区域旁的标签是“%1”"},
    {ReasonCode::NumberLabelOfOther, "the label beside the number cell reads %1",
     u"图号区域旁的标签是“%1”"},
    {ReasonCode::NumberNotForJ,
     "the number does not read as a drawing number: %1; its initial was not made J",
     u"图号区域内容不像图号：%1，首字未改为J"},
    {ReasonCode::NumberUnreadBeforeJ,
     "the drawing number cannot be read: its initial was not made J",
     u"图号读不出，首字未改为J"},
    {ReasonCode::NumberGlyphsNotFound,
     "the drawing number's characters were not found: its initial was not made J",
     u"未找到图号的字，首字未改为J"},
    {ReasonCode::InitialMisread,
     "with its initial made J the drawing number reads %1, not as it should",
     u"图号改J后读作 %1，与原图号不符"},
    {ReasonCode::InitialUnreadable,
     "with its initial made J the drawing number cannot be read",
     u"图号改J后读不出"},
    {ReasonCode::InitialPutBefore,
     "the drawing number begins with a figure: J was put before it, %1",
     u"图号以数字开头，J加在其前：%1"},
    {ReasonCode::NumberAlreadyJ, "the drawing number %1 begins with J already: left as it is",
     u"图号 %1 已以J开头，未改"},
    {ReasonCode::TableNotCatalogue,
     "the table does not run across the page as a catalogue's does: not edited in place",
     u"表格未横贯页面，不像目录表，未按表格页修改"},
};

// Searches from the top, so of two rows with the same code only the first would ever be used. The
// reference returned points into the constant table and stays valid for the whole run.
const Texts& TextsOf(ReasonCode code) {
    for (const Texts& texts : kTexts) {
        if (texts.code == code) return texts;
    }
    // A code without a row reads as no text at all, although Empty() is still false for it.
    return kTexts[0];
}

// What fills the place holder: the detail (a cell, a text read) or the file error.
QString Detail(const PassReason& reason, bool chinese) {
    // The detail goes first and is the same in both languages, being a cell or text read from the
    // page; only a file error has a wording for each language.
    if (!reason.detail.isEmpty()) return reason.detail;
    return chinese ? imaging::FileErrorTextChinese(reason.fileError)
                   : imaging::FileErrorText(reason.fileError);
}

}  // namespace

// For example, WrittenNumberMissingJ with the detail "A-12" gives "the written drawing number
// reads A-12: no J at its start".
QString PassReason::Text() const {
    // Latin-1 takes each byte as one character, so the English wordings must stay plain ASCII; a
    // typographic dash or quote saved as UTF-8 would come out garbled.
    QString text = QString::fromLatin1(TextsOf(code).english);
    // The test comes first because QString::arg prints a warning when the text has no place
    // holder. It also means that a detail set on a code whose wording has no %1 is not shown.
    if (text.contains(QLatin1String("%1"))) return text.arg(Detail(*this, false));
    return text;
}

QString PassReason::TextChinese() const {
    // The wording is UTF-16 and ends at its zero character, so no length is passed.
    QString text = QString::fromUtf16(TextsOf(code).chinese);
    if (text.contains(QLatin1String("%1"))) return text.arg(Detail(*this, true));
    return text;
}

}  // namespace processing
