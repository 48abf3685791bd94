/*
 * Judges the texts of title block cells by their wording alone. The title check runs its refusals
 * first, from table label to bare figures, and only then lets a known title word accept the text;
 * the number check rests on the drawing number grammar and the label check on the lexicon. No
 * verdict is kept between calls, and a default CellCheck means that the content fits.
 */
#include "reading/CellContent.h"

#include "reading/DrawingNumber.h"
#include "reading/TextNormalisation.h"

#include <QRegularExpression>

namespace reading {

namespace {

// The commonest family names: a two- or three-character text that starts with one and holds no
// word of a title is a signature.
constexpr char16_t kFamilyNames[] =
    u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏"
    u"吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱"
    u"严覃武戴莫孔向汤常温康施文牛樊葛邢安齐易乔伍庞颜倪庄聂章鲁岳翟殷詹申欧耿关兰焦俞左柳甘祝包"
    u"宁尚符舒阮柯纪梅童凌毕单季裴霍涂成苗谷盛曲翁冉骆蓝路游辛靳管柴蒙鲍华喻祁蒲房滕屈饶解牟艾尤"
    u"阳时穆农司卓古吉缪简车项连芦麦褚娄窦戚岑景党宫费卜冷晏席卫米柏宗瞿桂全佟应臧闵苟邬边卞姬师"
    u"和仇栾隋商刁沙荣巫寇桑郎甄丛仲虞敖巩明佘池查麻苑迟邝";

QString Quoted(const QString& what, const QString& text) {
    return what + QStringLiteral("：") + text;
}

}  // namespace

QString ScaleOrDate(const QString& raw) {
    QString text = FoldWidths(raw).remove(u' ');
    // Figures the title model reads as letters: "1:15O0" is a scale.
    for (QChar& c : text) {
        if (c == u'O' || c == u'o') c = u'0';
        if (c == u'l' || c == u'I') c = u'1';
    }
    // The scale word is optional and a slash may stand for the colon: "1:2.5" and "比例1/50" both
    // match.
    static const QRegularExpression kScale(
        QStringLiteral("^(比例)?[:：]?1[:：/][0-9]{1,5}(\\.[0-9]+)?$"));
    if (kScale.match(text).hasMatch()) return QStringLiteral("比例");
    // Either the year leads and the day may be left out, or the year comes last: "2023年5月" and
    // "12/05/2023" both match.
    static const QRegularExpression kDate(QStringLiteral(
        "^(日期)?[:：]?((19|20)?[0-9]{2}[.\\-/年][01]?[0-9](月|[.\\-/月][0-3]?[0-9]日?)?|"
        "[0-3]?[0-9][.\\-/][01]?[0-9][.\\-/](19|20)?[0-9]{2})$"));
    if (kDate.match(text).hasMatch()) return QStringLiteral("日期");
    return {};
}

bool LooksLikePersonName(const QString& text) {
    if (text.size() < 2 || text.size() > 3) return false;
    for (const QChar c : text)
        if (c.unicode() < 0x4E00 || c.unicode() > 0x9FFF) return false;
    // A family name alone proves little: 高层 starts with 高, which is in the list, and is kept from
    // being a name by its 层.
    return QStringView(kFamilyNames).contains(text[0]) && !HasTitleWord(text) &&
           !text.contains(u'层') && !text.contains(u'楼');
}

bool LooksLikeStampText(const QString& text) {
    static const char16_t* const kStampWords[] = {u"审查", u"合格", u"竣工图章", u"专用章",
                                                  u"出图章", u"注册", u"执业"};
    for (const char16_t* word : kStampWords)
        if (text.contains(QString::fromUtf16(word))) return true;
    return false;
}

CellCheck CheckTitleCell(const QString& title) {
    const QString what = QStringLiteral("图名区域内容不像图名");
    if (title.isEmpty()) return {CellVerdict::Doubtful, QStringLiteral("图名区域内读不出文字")};
    // These refusals outrank a title word found further down. The number grammar takes capitals
    // and no spaces, so it gets a cleaned copy, while the reason quotes the title as it was read.
    if (!TableLabel(title).isEmpty() || !ScaleOrDate(title).isEmpty() ||
        ParseDrawingNumber(FoldWidths(title).remove(u' ').toUpper()) || LooksLikePersonName(title) ||
        LooksLikeStampText(title))
        return {CellVerdict::Wrong, Quoted(what, title)};
    // The empty title has already returned, so at least one character is tested here; "12" stays
    // true to the end and is refused.
    bool figuresOnly = true;
    for (const QChar c : title)
        figuresOnly = figuresOnly && (c.isDigit() || c.isPunct() || c.isSpace());
    if (figuresOnly) return {CellVerdict::Wrong, Quoted(what, title)};
    if (HasTitleWord(title)) return {};
    return {CellVerdict::Doubtful, Quoted(QStringLiteral("图名区域内容难以确认为图名"), title)};
}

CellCheck CheckNumberCell(const QString& number) {
    if (number.isEmpty()) return {CellVerdict::Doubtful, QStringLiteral("图号区域内读不出文字")};
    // The number is parsed as it stands, unlike in the title check: "s-05" is Wrong because the
    // grammar knows capitals only.
    if (ParseDrawingNumber(number)) return {};
    return {CellVerdict::Wrong, Quoted(QStringLiteral("图号区域内容不像图号"), number)};
}

CellCheck CheckLabelCell(const QString& label, LabelRole region) {
    // Any role but Title and Number is worded as the project, so a new region needs its own case
    // here.
    const QString regionName = region == LabelRole::Title    ? QStringLiteral("图名")
                               : region == LabelRole::Number ? QStringLiteral("图号")
                                                             : QStringLiteral("工程名称");
    const QString name = TableLabel(label);
    if (name.isEmpty()) {
        return {CellVerdict::Doubtful,
                QStringLiteral("%1区域旁的格子不是标签：%2").arg(regionName, label)};
    }
    if (RoleOfLabel(name) == region) return {};
    return {CellVerdict::Wrong, QStringLiteral("%1区域旁的标签是“%2”").arg(regionName, name)};
}

}  // namespace reading
