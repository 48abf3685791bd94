#include "reading/TitleLexicon.h"

#include "reading/TextNormalisation.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace reading {

namespace {

// clang-format off
// Kinds of drawing: a title holds one of them.
constexpr std::array kKinds = {
    u"平面图", u"立面图", u"剖面图", u"断面图", u"详图", u"大样图", u"大样", u"节点", u"系统图",
    u"原理图", u"布置图", u"配筋图", u"展开图", u"轴测图", u"示意图", u"定位图", u"总图",
    u"说明", u"目录", u"门窗表", u"材料表", u"做法表", u"统计表", u"一览表", u"图表", u"图",
    u"表", u"施工图"};
// Subjects, storeys, disciplines and the words around them.
constexpr std::array kWords = {
    u"楼梯", u"楼梯间", u"屋面", u"屋顶", u"基础", u"墙身", u"门窗", u"节点", u"卫生间", u"厨房",
    u"电梯", u"井道", u"坡道", u"阳台", u"栏杆", u"檐口", u"女儿墙", u"雨篷", u"外墙", u"内墙",
    u"幕墙", u"地下室", u"车库", u"人防", u"机房", u"设备", u"总平面", u"平面", u"立面", u"剖面",
    u"结构", u"建筑", u"给排水", u"给水", u"排水", u"电气", u"照明", u"动力", u"插座", u"弱电",
    u"强电", u"消防", u"喷淋", u"消火栓", u"暖通", u"通风", u"空调", u"采暖", u"防排烟", u"防雷",
    u"接地", u"配电", u"系统", u"管网", u"综合", u"设计", u"总说明", u"施工", u"图纸", u"目录",
    u"配筋", u"梁", u"板", u"柱", u"墙", u"桩", u"承台", u"布置", u"定位", u"标准层", u"首层",
    u"顶层", u"屋顶层", u"夹层", u"地下", u"层", u"轴", u"楼", u"一层", u"二层", u"三层", u"四层",
    u"五层", u"六层", u"七层", u"八层", u"九层", u"十层", u"至", u"做法", u"构造", u"装修",
    u"节能", u"景观", u"铺装", u"绿化", u"室外", u"道路", u"竖向", u"详图", u"大样图", u"平面图",
    u"立面图", u"剖面图", u"说明", u"楼梯详图", u"墙身大样图", u"门窗详图", u"节点详图",
    u"平面布置图", u"结构平面图", u"设计说明", u"设计总说明", u"图纸目录", u"门窗表"};

// The labels of title-block cells, by the region they name.
struct Label {
    const char16_t* text;
    LabelRole role;
};
constexpr std::array kLabels = {
    Label{u"图名", LabelRole::Title},        Label{u"图纸名称", LabelRole::Title},
    Label{u"图纸内容", LabelRole::Title},    Label{u"图号", LabelRole::Number},
    Label{u"图纸编号", LabelRole::Number},   Label{u"编号", LabelRole::Number},
    Label{u"工程名称", LabelRole::Project},  Label{u"项目名称", LabelRole::Project},
    Label{u"工程项目", LabelRole::Project},  Label{u"子项名称", LabelRole::Project},
    Label{u"子项", LabelRole::Project},      Label{u"建设单位", LabelRole::Other},
    Label{u"设计单位", LabelRole::Other},    Label{u"设计", LabelRole::Other},
    Label{u"设计人", LabelRole::Other},      Label{u"审核", LabelRole::Other},
    Label{u"审定", LabelRole::Other},        Label{u"校对", LabelRole::Other},
    Label{u"制图", LabelRole::Other},        Label{u"绘图", LabelRole::Other},
    Label{u"描图", LabelRole::Other},        Label{u"专业负责", LabelRole::Other},
    Label{u"专业负责人", LabelRole::Other},  Label{u"项目负责", LabelRole::Other},
    Label{u"项目负责人", LabelRole::Other},  Label{u"工程负责人", LabelRole::Other},
    Label{u"院长", LabelRole::Other},        Label{u"总工", LabelRole::Other},
    Label{u"批准", LabelRole::Other},        Label{u"审查", LabelRole::Other},
    Label{u"比例", LabelRole::Other},        Label{u"日期", LabelRole::Other},
    Label{u"出图日期", LabelRole::Other},    Label{u"图别", LabelRole::Other},
    Label{u"专业", LabelRole::Other},        Label{u"阶段", LabelRole::Other},
    Label{u"版本", LabelRole::Other},        Label{u"版次", LabelRole::Other},
    Label{u"页次", LabelRole::Other},        Label{u"张次", LabelRole::Other},
    Label{u"签名", LabelRole::Other},        Label{u"签字", LabelRole::Other},
    Label{u"会签", LabelRole::Other},        Label{u"证书编号", LabelRole::Other},
    Label{u"注册师", LabelRole::Other},      Label{u"备注", LabelRole::Other},
    Label{u"修改", LabelRole::Other},        Label{u"工号", LabelRole::Other},
    Label{u"设计号", LabelRole::Other},      Label{u"合同号", LabelRole::Other},
    Label{u"名称", LabelRole::Title},        Label{u"图纸名", LabelRole::Title},
    Label{u"编制", LabelRole::Other},        Label{u"负责人", LabelRole::Other},
    Label{u"业主", LabelRole::Other},        Label{u"设计阶段", LabelRole::Other},
    Label{u"会签栏", LabelRole::Other},      Label{u"图幅", LabelRole::Other}};

// English labels, as letters only in lower case ("Dwg. No." is "dwgno"); a cell often holds one
// beneath its Chinese label.
const std::array kEnglishLabels = {
    Label{u"title", LabelRole::Title},          Label{u"drawingtitle", LabelRole::Title},
    Label{u"sheettitle", LabelRole::Title},     Label{u"drawingname", LabelRole::Title},
    Label{u"dwgno", LabelRole::Number},         Label{u"drawingno", LabelRole::Number},
    Label{u"sheetno", LabelRole::Number},       Label{u"drawingnumber", LabelRole::Number},
    Label{u"sheetnumber", LabelRole::Number},   Label{u"dwgnumber", LabelRole::Number},
    Label{u"project", LabelRole::Project},      Label{u"projectname", LabelRole::Project},
    Label{u"subitem", LabelRole::Project},      Label{u"owner", LabelRole::Other},
    Label{u"client", LabelRole::Other},         Label{u"scale", LabelRole::Other},
    Label{u"date", LabelRole::Other},           Label{u"stage", LabelRole::Other},
    Label{u"phase", LabelRole::Other},          Label{u"discipline", LabelRole::Other},
    Label{u"designedby", LabelRole::Other},     Label{u"designed", LabelRole::Other},
    Label{u"design", LabelRole::Other},         Label{u"drawnby", LabelRole::Other},
    Label{u"drawn", LabelRole::Other},          Label{u"checkedby", LabelRole::Other},
    Label{u"checked", LabelRole::Other},        Label{u"approvedby", LabelRole::Other},
    Label{u"approved", LabelRole::Other},       Label{u"reviewed", LabelRole::Other},
    Label{u"revision", LabelRole::Other},       Label{u"rev", LabelRole::Other},
    Label{u"jobno", LabelRole::Other},          Label{u"projectno", LabelRole::Other},
    Label{u"seal", LabelRole::Other},           Label{u"remarks", LabelRole::Other}};
// clang-format on

// Confidence points a lexicon word's character may lie below the engine's best choice and still
// be read.
constexpr float kWordBonus = 40;
// A word of three or more characters may hold characters the engine did not offer at all (one in
// three), where it was not sure of its own choice.
constexpr float kUnseenPenalty = 30;
constexpr float kUnsureBelow = 80;

// Characters of the lexicon and what the engine reads them as now and then, with confidence: a
// look-alike read where a word wants the character counts as the engine's second choice.
struct LookAlikes {
    char16_t wanted;
    const char16_t* read;
};
constexpr std::array kLookAlikes = {
    LookAlikes{u'面', u"而画百酉西"},   LookAlikes{u'图', u"圆国困园团固"},
    LookAlikes{u'层', u"虽居屋昙尽屈"}, LookAlikes{u'梯', u"樟椭悌弟样"},
    LookAlikes{u'楼', u"搂缕炎偻"},     LookAlikes{u'剖', u"部剂痢割音倍"},
    LookAlikes{u'详', u"洋祥评泮"},     LookAlikes{u'墙', u"培境蔷嫱"},
    LookAlikes{u'轴', u"抽袖轩辅油"},   LookAlikes{u'井', u"并开丼"},
    LookAlikes{u'础', u"和砒"},         LookAlikes{u'筋', u"劢荕"},
    LookAlikes{u'样', u"祥洋详"},       LookAlikes{u'说', u"税兑"},
    LookAlikes{u'明', u"朋胡"},         LookAlikes{u'窗', u"囱窖"},
    LookAlikes{u'节', u"巾芍"},         LookAlikes{u'点', u"占焦"},
    LookAlikes{u'平', u"乎半苹"},       LookAlikes{u'立', u"丘亚"},
    LookAlikes{u'屋', u"层居"},         LookAlikes{u'顶', u"项须"},
    LookAlikes{u'基', u"墓其"},         LookAlikes{u'身', u"舟射"},
    LookAlikes{u'配', u"酝记"},         LookAlikes{u'置', u"直罝"},
    LookAlikes{u'统', u"绕纺"},         LookAlikes{u'录', u"隶汞"}};
constexpr float kLookAlikeBelow = 25;  // confidence points below the character read

// The confidence a look-alike reading lends `wanted` at a position; negative when none.
float LookAlikeConfidence(const CharChoices& at, QChar wanted) {
    if (at.empty() || at.front().text.size() != 1) return -1;
    for (const LookAlikes& pair : kLookAlikes) {
        if (pair.wanted == wanted.unicode() && QStringView(pair.read).contains(at.front().text[0]))
            return at.front().confidence - kLookAlikeBelow;
    }
    return -1;
}

const std::vector<QString>& LexiconWords() {
    static const std::vector<QString> words = [] {
        std::vector<QString> all;
        for (const char16_t* w : kKinds)
            all.push_back(QString::fromUtf16(w));
        for (const char16_t* w : kWords)
            all.push_back(QString::fromUtf16(w));
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return words;
}

// The confidence of `c` among the choices; negative when not among them.
float ConfidenceOf(const CharChoices& choices, QChar c) {
    for (const CharChoice& choice : choices)
        if (choice.text.size() == 1 && choice.text[0] == c) return choice.confidence;
    return -1;
}

QString Stripped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.isSpace() || c == u'：' || c == u':' || c == u'　') continue;
        out += c;
    }
    return out;
}

}  // namespace

QString CorrectTitle(const std::vector<CharChoices>& positions, int* changed, int* unseenCount) {
    const size_t n = positions.size();
    std::vector<QString> chosen(n);
    QString top;
    for (size_t i = 0; i < n; ++i) {
        chosen[i] = positions[i].empty() ? QString() : positions[i].front().text;
        top += chosen[i].size() == 1 ? chosen[i][0] : QChar(u'\uFFFD');
    }
    // Positions the reading as it stands already spells a word of two or more characters at:
    // never changed (a word of one, 层 or 图, says too little about its place).
    std::vector<bool> covered(n, false);
    for (const QString& word : LexiconWords()) {
        if (word.size() < 2) continue;
        for (qsizetype at = top.indexOf(word); at >= 0; at = top.indexOf(word, at + 1))
            for (qsizetype j = 0; j < word.size(); ++j)
                covered[size_t(at + j)] = true;
    }
    struct Edit {
        size_t at;
        QString word;
        float score;
        int edited, unseen;
    };
    std::vector<Edit> edits;
    for (size_t i = 0; i < n; ++i) {
        for (const QString& word : LexiconWords()) {
            const size_t length = static_cast<size_t>(word.size());
            if (i + length > n) continue;
            float score = 0;
            int edited = 0, unseen = 0;
            bool fits = true;
            for (size_t j = 0; j < length && fits; ++j) {
                const CharChoices& at = positions[i + j];
                const QChar wanted = word[qsizetype(j)];
                if (top[qsizetype(i + j)] == wanted) continue;
                if (covered[i + j] || at.empty()) {
                    fits = false;
                    break;
                }
                ++edited;
                const float best = at.front().confidence;
                float confidence = ConfidenceOf(at, wanted);
                if (confidence < 0 && length >= 2) confidence = LookAlikeConfidence(at, wanted);
                if (confidence >= 0 && best - confidence <= kWordBonus) {
                    score += kWordBonus - (best - confidence);
                } else if (confidence < 0 && length >= 3 && best < kUnsureBelow) {
                    ++unseen;
                    score += kWordBonus - kUnseenPenalty;
                } else {
                    fits = false;
                }
            }
            if (!fits || edited == 0 || 3 * unseen > int(length) || 2 * edited > int(length) + 1)
                continue;
            edits.push_back({i, word, score + 5.0f * float(length), edited, unseen});
        }
    }
    // The best edits first; an edit never overlaps one taken before it.
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.score > b.score; });
    std::vector<bool> taken(n, false);
    int totalEdited = 0, totalUnseen = 0;
    for (const Edit& edit : edits) {
        bool free = true;
        for (size_t j = 0; j < size_t(edit.word.size()); ++j)
            free = free && !taken[edit.at + j];
        if (!free) continue;
        for (size_t j = 0; j < size_t(edit.word.size()); ++j) {
            taken[edit.at + j] = true;
            chosen[edit.at + j] = QString(edit.word[qsizetype(j)]);
        }
        totalEdited += edit.edited;
        totalUnseen += edit.unseen;
    }
    if (changed) *changed = totalEdited;
    if (unseenCount) *unseenCount = totalUnseen;
    QString text;
    for (const QString& piece : chosen)
        text += piece;
    return text;
}

const QString& TitleAlphabet() {
    static const QString alphabet = [] {
        // Characters of titles beyond the lexicon's words: numerals, places in a building, parts
        // of a structure, the small words between.
        QString all = QStringLiteral(
            "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-~#、（）()."
            "一二三四五六七八九十百零半首顶底上下前后左右东南西北中正背侧内外"
            "总平面竖向布置建筑设计说明施工目录门窗表详大样节点墙身楼梯屋基础结构配筋梁板柱桩承台"
            "立剖断系统原理给排水电气照明动力插座弱强消防喷淋火栓暖通风空调采烟雷接地箱管网综合层"
            "设备机房电井道坡阳栏杆檐口女儿幕车库人卫生间厨做法造装修节能景观铺绿化室路场区体分格"
            "定位示意展开轴测统计览材料单元户型核心筒钢混凝土砌框架剪连廊构天沟雨篷散台阶入大堂走办"
            "公住宅宿舍商业教学号栋段块局部放索引例符注事项及与和其他等第图号至标准夹备用变配电站泵"
            "水池箱屋顶面积指标红线用地停车位消控弱电间强电间楼面地面顶棚吊顶踏步扶手护窗洞过梁圈"
            "给水排热冷气燃油烟火分区疏散战时口部沟脊檩桁拱挑悬墩槽坑垫扶踏步阶明雨洞套线脚饰铝玻璃石涂砖瓷吊坪保温隔卷找汽检孔帽缆桥架柜开关灯具应急指示安全出控制报警广播话络监禁对讲理泵太阳却塔锅炉换所发信息值班更衣浴茶储藏仓厂商铺会售处幼儿园校医院酒店宾馆食餐厅前合过露飘百叶栅护围绿景小品种植苗乔灌草土方放坐高程尺寸规划退日照回网模强度等级抗震措施通集第张共页版次改变补充增加删除替换作废参见或的之它千万甲乙丙丁幢座跨进深净屋顶面檐棚梁柱墙板楼梯电梯扶梯台阶雨篷女儿墙勒脚窗台窗套线条");
        for (const QString& word : LexiconWords())
            all += word;
        QString unique;
        for (const QChar c : all)
            if (!unique.contains(c)) unique += c;
        return unique;
    }();
    return alphabet;
}

QString RepairTitleForms(const QString& title) {
    QString text = title;
    // A building number: 了#, l#, I# and |# are 1#.
    static const QRegularExpression kBuilding(
        QStringLiteral("(?<![0-9A-Z])[了lI|丨\\]\\[工](?=#)"));
    text.replace(kBuilding, QStringLiteral("1"));
    // A figure 1 read as its look-alike next to a section's dash: 工-1, l-1, 1-].
    static const QRegularExpression kOneBeforeDash(
        QStringLiteral("(?<![0-9A-Z])[lI|丨\\]\\[工](?=-1(?![0-9]))"));
    text.replace(kOneBeforeDash, QStringLiteral("1"));
    static const QRegularExpression kOneAfterDash(
        QStringLiteral("(?<=(?<![0-9])1-)[lI|丨\\]\\[工](?=[\\x{3400}-\\x{9FFF}]面)"));
    text.replace(kOneAfterDash, QStringLiteral("1"));
    // A mark between two CJK characters is a speck or a rule's remnant read (剖|面图).
    static const QRegularExpression kMarkInside(
        QStringLiteral("(?<=[\\x{3400}-\\x{9FFF}])[|丨](?=[\\x{3400}-\\x{9FFF}])"));
    text.remove(kMarkInside);
    // A section is named by two equal figures or letters: "11剖面图" lost its dash, "1.1", "1一1"
    // or "1工1" read it as something else.
    static const QRegularExpression kSection(
        QStringLiteral("(?<![0-9A-Z])([0-9A-Z])[.一_~ 工]?\\1(?=(、|，|,)?([0-9A-Z][-.一 ]?[0-9A-Z])?[\\x{3400}-\\x{9FFF}]面)"));
    text.replace(kSection, QStringLiteral("\\1-\\1"));
    // A section's first name lost: "-1剖面图".
    static const QRegularExpression kLostFirst(
        QStringLiteral("^-([0-9A-Z])(?=[\\x{3400}-\\x{9FFF}]面)"));
    text.replace(kLostFirst, QStringLiteral("\\1-\\1"));
    // Between two sections: "1-1.2-2剖面图" is "1-1、2-2剖面图".
    static const QRegularExpression kBetweenSections(
        QStringLiteral("([0-9A-Z]-[0-9A-Z])[.,，](?=[0-9A-Z]-[0-9A-Z])"));
    text.replace(kBetweenSections, QStringLiteral("\\1、"));
    static const QRegularExpression kSecondSection(
        QStringLiteral("(、)([0-9A-Z])[.一_~ ]?\\2(?=[\\x{3400}-\\x{9FFF}]面)"));
    text.replace(kSecondSection, QStringLiteral("\\1\\2-\\2"));
    // What follows a section's name and comes before 面图 is 剖 (or 断, when read so).
    static const QRegularExpression kSectionView(QStringLiteral(
        "(?<=[0-9A-Z]-[0-9A-Z])[\\x{3400}-\\x{9FFF}]{1,2}(?=面图)"));
    const QRegularExpressionMatch view = kSectionView.match(text);
    if (view.hasMatch() && view.captured() != u"剖" && view.captured() != u"断")
        text.replace(view.capturedStart(), view.capturedLength(), QStringLiteral("剖"));
    return text;
}

bool AxisNamesAgree(const QString& title) {
    auto kind = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= 0x2460 && u <= 0x2473) return 1;  // circled figure
        if (u >= 0x24B6 && u <= 0x24CF) return 2;  // circled letter
        return 0;
    };
    // A circled name at one end of a range wants one of its own kind at the other.
    for (qsizetype i = 0; i < title.size(); ++i) {
        const int k = kind(title[i]);
        if (!k) continue;
        if (i + 2 < title.size() && title[i + 1] == u'-' &&
            (kind(title[i + 2]) != k || title[i + 2] == title[i]))
            return false;  // ③-③ names no range: one end was misread
        if (i >= 2 && title[i - 1] == u'-' && kind(title[i - 2]) != k) return false;
    }
    return true;
}

bool SectionNamesAgree(const QString& title) {
    // The names right before 剖面 or 断面: "1-1", "A-A", "1-1、2-2".
    static const QRegularExpression kNames(
        QStringLiteral("([0-9A-Z十一、，,.\\-~ ]+)(?=[剖断]面)"));
    static const QRegularExpression kWellFormed(
        QStringLiteral("^([0-9A-Z])-\\1(、([0-9A-Z])-\\3)*$"));
    for (QRegularExpressionMatchIterator it = kNames.globalMatch(title); it.hasNext();) {
        const QString names = it.next().captured(1);
        if (!kWellFormed.match(names).hasMatch()) return false;
    }
    return true;
}

bool BuildingNumbersAgree(const QString& title) {
    // A building is numbered 1#楼 or 1号楼: figures right before 楼 lost their sign.
    static const QRegularExpression kBare(QStringLiteral("[0-9]楼"));
    return !kBare.match(title).hasMatch();
}

bool HasTitleWord(const QString& title) {
    for (const char16_t* kind : kKinds)
        if (title.contains(QString::fromUtf16(kind))) return true;
    return false;
}

bool HasOnlyTitleCharacters(const QString& title) {
    static const QString kSigns = QStringLiteral("-~#、，（）./:+");
    for (const QChar c : title) {
        const char16_t u = c.unicode();
        const bool ideograph = (u >= 0x3400 && u <= 0x9FFF) && TitleAlphabet().contains(c);
        const bool circled = (u >= 0x2460 && u <= 0x2473) || (u >= 0x24B6 && u <= 0x24CF);
        const bool figureOrCapital = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z');
        if (!ideograph && !circled && !figureOrCapital && !kSigns.contains(c)) return false;
    }
    return true;
}

QString TableLabel(const QString& text) {
    // Labels are often spaced out to fill their cell ("图  名") and end with a colon.
    const QString stripped = Stripped(FoldWidths(text));
    for (const Label& label : kLabels) {
        const QString name = QString::fromUtf16(label.text);
        if (stripped == name) return name;
    }
    return {};
}

LabelRole RoleOfLabel(const QString& label) {
    const QString stripped = Stripped(FoldWidths(label));
    for (const Label& l : kLabels)
        if (stripped == QString::fromUtf16(l.text)) return l.role;
    return LabelRole::None;
}

}  // namespace reading

namespace reading {

LabelRole RoleOfLabelCell(const QString& text) {
    // The Chinese label and the English one beneath it are read as one text; either names the
    // field, the Chinese one first.
    const QString folded = FoldWidths(text);
    QString chinese, english;
    for (const QChar c : folded) {
        const char16_t u = c.unicode();
        if (u >= 0x4E00 && u <= 0x9FFF) {
            chinese += c;
        } else if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')) {
            english += c.toLower();
        } else if (c.isDigit()) {
            return LabelRole::None;  // values hold figures, labels do not
        }
    }
    if (!chinese.isEmpty()) {
        for (const Label& label : kLabels)
            if (chinese == QString::fromUtf16(label.text)) return label.role;
        return LabelRole::None;
    }
    for (const Label& label : kEnglishLabels)
        if (english == QString::fromUtf16(label.text)) return label.role;
    return LabelRole::None;
}

}  // namespace reading
