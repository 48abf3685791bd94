#include "mainwindow/Controls.h"

#include "imaging/FontTable.h"
#include "mainwindow/CompactCaption.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"
#include "mainwindow/UsageText.h"
#include "processing/ProcessingOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwindow {

namespace {

const QColor kWindowYellow(0xFF, 0xFF, 0xC0);
const QColor kCommandOrange(0xFF, 0xE0, 0xC0);
const QColor kPanelGreen(0xC0, 0xFF, 0xC0);
const QColor kDarkBlue(0x00, 0x00, 0xC0);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);

constexpr QSize kUsageTextSize(697, 385);
constexpr int kRegionRowHeight = 12;  // one row of a region list in its 9-point font

enum class Host { Window, SwapPanel, ContentPanel, PageNumberPanel };

struct CheckBoxEntry {
    int index;
    Host host;
    const char16_t* caption;
    bool checked;
    bool enabled;
    const char16_t* toolTip;  // nullptr: none
};

// Every check box but Chk(12), which is a push button. Captions on several lines use '\n'.
// The frame-swap options stay disabled until a standard frame is designated.
constexpr CheckBoxEntry kCheckBoxes[] = {
    {0, Host::Window, u"自动\n识别\n图框\n表格", true, true, u"自动判断是图框类还是表格类"},
    {11, Host::Window, u"自动\n保存", false, true,
     u"修改后的文件保存在当前目录下的OK子目录中,原文件不动"},
    {1, Host::SwapPanel, u"图\n框\n类", false, false, nullptr},
    {2, Host::SwapPanel, u"倾斜校正", true, false, nullptr},
    {3, Host::SwapPanel, u"删右上表", true, false, u"删除右上角表格"},
    {4, Host::SwapPanel, u"图号首字母改J", true, false, nullptr},
    {5, Host::SwapPanel, u"自动套用图框", false, false, nullptr},
    {6, Host::SwapPanel, u"表\n格\n类", false, false, nullptr},
    {7, Host::SwapPanel, u"倾斜校正", true, false, nullptr},
    {8, Host::SwapPanel, u"替换左上角一行文字", false, false, nullptr},
    {9, Host::SwapPanel, u"左下角只保留编制项", true, false, nullptr},
    {10, Host::SwapPanel, u"右下角图号首字母改J", true, false, nullptr},
    {13, Host::ContentPanel, u"图框\n内容\n修改", true, true, nullptr},
    {20, Host::ContentPanel, u"加粗", true, true, u"添加/修改、删除页码"},
    {18, Host::PageNumberPanel, u"清除\n区域", false, true, u"添加/修改、删除页码"},
    {19, Host::PageNumberPanel, u"添加\n页码", true, true, u"添加/修改、删除页码"},
    {14, Host::PageNumberPanel, u"中间", false, true, nullptr},
    {15, Host::PageNumberPanel, u"右边", true, true, u"添加/修改、删除页码"},
    {16, Host::PageNumberPanel, u"顶部", true, true, u"添加/修改、删除页码"},
    {17, Host::PageNumberPanel, u"底部", false, true, u"添加/修改、删除页码"},
};

struct ModeEntry {
    const char16_t* caption;
    const char16_t* toolTip;
};
constexpr ModeEntry kModes[] = {
    {u"换图框", u"套用图框或修改右下角图号"},
    {u"改内容", u"只是修改图框下面两行指定行列号的内容"},
    {u"改页号", u"添加或删除页码"},
};

struct CommandEntry {
    const char16_t* caption;
    const char16_t* toolTip;
};
constexpr CommandEntry kCommands[] = {
    {kDesignateCaption, u"左边选中标准图框后执行此项，否则不能准确执行模式1中各功能"},
    {kBatchCaption, u"从当前文件位置向下依次翻页即选择文件"},
    {kExitCaption, nullptr},
    {kPdfExportCaption, nullptr},
};

constexpr const char16_t* kRegionListToolTip = u"标准图框区域位置，用来读写定位，双击可修改";
constexpr const char16_t* kCellEditToolTip = u"无行列号时不操作，无改后内容时是删除原内容";

QString Text(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

QFont Song(double points, bool bold = false) {
    return imaging::MakeWidgetFont(QStringLiteral("宋体"), points, bold);
}

void SetColour(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles,
               const QColor& colour) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    SetColour(widget, {QPalette::Window, QPalette::Button}, colour);
    widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    SetColour(widget, {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}, colour);
}

QString IndexedName(const char* array, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

QFrame* MakePanel(QWidget* window, int index) {
    auto* panel = new QFrame(window);
    panel->setObjectName(IndexedName("Pic", index));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    SetBackground(panel, kPanelGreen);
    panel->setVisible(index == 0);
    return panel;
}

QLabel* MakeLabel(QWidget* parent, int index, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(IndexedName("Lab", index));
    return label;
}

QListWidget* MakeRegionList(QWidget* parent, int index, const QColor& colour,
                            const QStringList& entries) {
    auto* list = new QListWidget(parent);
    list->setObjectName(IndexedName("Lst", index));
    list->setFont(Song(9, true));
    list->setToolTip(Text(kRegionListToolTip));
    SetColour(list, {QPalette::Base}, Qt::white);
    SetColour(list, {QPalette::Text}, colour);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const QString& entry : entries) {
        auto* item = new QListWidgetItem(entry, list);
        item->setSizeHint(QSize(0, kRegionRowHeight));
    }
    list->setEnabled(false);
    return list;
}

QComboBox* MakeCombo(QWidget* parent, int index, const QStringList& entries, const QString& text) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(IndexedName("Cob", index));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(entries);
    combo->setEditText(text);
    return combo;
}

QLineEdit* MakeTextBox(QWidget* parent, int index, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(IndexedName("Tt", index));
    return box;
}

template <typename Range>
QStringList ToStringList(const Range& range) {
    return QStringList(range.begin(), range.end());
}

}  // namespace

QCheckBox* Controls::Box(int index) const {
    return static_cast<QCheckBox*>(chk[index]);
}

QStringList PageNumberAreaSizes() {
    QStringList sizes;
    for (int i = 0; i < 16; ++i)
        sizes << QStringLiteral("%1X%2").arg(310 + 10 * i).arg(50 + 10 * i);
    return sizes;
}

QStringList FontSizes() {
    QStringList sizes;
    for (int size = 10; size <= 20; ++size)
        sizes << QString::number(size);
    for (int size = 22; size <= 72; size += 2)
        sizes << QString::number(size);
    return sizes;
}

QStringList EditFontNames() {
    return {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"),
            QStringLiteral("仿宋"), QStringLiteral("Times New Roman")};
}

Controls BuildControls(QWidget* window, const processing::ProcessingOptions& options,
                       imaging::Canvas& working, imaging::Canvas& scratch) {
    Controls c;
    window->setWindowTitle(QStringLiteral("Morvane"));
    window->setFont(Song(10.5));
    SetColour(window, {QPalette::Window}, kWindowYellow);
    window->setAutoFillBackground(true);

    for (int i = 0; i < 3; ++i)
        c.pic[i] = MakePanel(window, i);
    QWidget* hosts[] = {window, c.pic[0], c.pic[1], c.pic[2]};

    // Left pane and status line.
    c.splitter = new SplitterHandle(window);
    c.lab[0] = c.splitter;
    c.lab[1] = MakeLabel(window, 1, QStringLiteral("目录文件"));
    c.lab[1]->setAlignment(Qt::AlignCenter);
    c.lab[1]->setFont(Song(12, true));
    c.lab[1]->setToolTip(QStringLiteral("BMP,JPG,PNG"));
    c.lstF = new DrawingList(window);
    const QString statusTexts[] = {QStringLiteral("动态提示内容"), QString(), QString()};
    for (int i = 2; i <= 4; ++i) {
        c.lab[i] = MakeLabel(window, i, statusTexts[i - 2]);
        c.lab[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        c.lab[i]->setLineWidth(1);
        c.lab[i]->setFont(Song(10.5));
    }

    // Upper band: commands, the standard frame's list, the switches and the mode buttons.
    for (int i = 0; i < 4; ++i) {
        c.cmd[i] = new QPushButton(Text(kCommands[i].caption), window);
        c.cmd[i]->setObjectName(IndexedName("Cmd", i));
        c.cmd[i]->setToolTip(Text(kCommands[i].toolTip));
    }
    auto* usageButton = new QPushButton(QStringLiteral("显示使用说明"), window);
    usageButton->setObjectName(IndexedName("Chk", 12));
    usageButton->setCheckable(true);
    c.chk[12] = usageButton;
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(usageButton), static_cast<QAbstractButton*>(c.cmd[0]),
          static_cast<QAbstractButton*>(c.cmd[1]), static_cast<QAbstractButton*>(c.cmd[2]),
          static_cast<QAbstractButton*>(c.cmd[3])}) {
        SetBackground(button, kCommandOrange);
        button->setFont(Song(12, true));
    }
    c.lst[0] = MakeRegionList(window, 0, kRed, ToStringList(options.standardFrameRegions));
    for (int i = 0; i < 3; ++i) {
        c.opt[i] = new QPushButton(Text(kModes[i].caption), window);
        c.opt[i]->setObjectName(IndexedName("Opt", i));
        c.opt[i]->setToolTip(Text(kModes[i].toolTip));
        c.opt[i]->setCheckable(true);
        c.opt[i]->setAutoExclusive(true);
        SetBackground(c.opt[i], kPanelGreen);
    }
    c.opt[0]->setChecked(true);

    for (const CheckBoxEntry& entry : kCheckBoxes) {
        const QString caption = Text(entry.caption);
        QWidget* host = hosts[static_cast<int>(entry.host)];
        auto* box = caption.contains(QLatin1Char('\n')) ? new CompactCheckBox(caption, host)
                                                        : new QCheckBox(caption, host);
        box->setObjectName(IndexedName("Chk", entry.index));
        box->setChecked(entry.checked);
        box->setEnabled(entry.enabled);
        box->setToolTip(Text(entry.toolTip));
        switch (entry.host) {
            case Host::Window:
                SetBackground(box, kCommandOrange);
                SetTextColour(box, Qt::black);
                box->setFont(Song(10.5, true));
                break;
            case Host::PageNumberPanel:
                SetTextColour(box, kDarkBlue);
                [[fallthrough]];
            case Host::SwapPanel:
            case Host::ContentPanel:
                SetBackground(box, kPanelGreen);
                break;
        }
        c.chk[entry.index] = box;
    }
    c.chk[1]->setFont(Song(12));
    c.chk[6]->setFont(Song(12));
    c.chk[8]->setToolTip(options.topLeftLineText);

    // Panel Pic(0): the drawing's own region list.
    c.lst[1] = MakeRegionList(c.pic[0], 1, kBlue, ToStringList(options.drawingFrameRegions));

    // Panel Pic(1): three cell edits and their font.
    for (int i = 0; i < 3; ++i) {
        c.lab[5 + i] = MakeLabel(c.pic[1], 5 + i, QStringLiteral("行号,列号,改后内容"));
        c.tt[i] = MakeTextBox(c.pic[1], i, options.cellEdits[i]);
        c.tt[i]->setToolTip(Text(kCellEditToolTip));
    }
    c.lab[13] = new CompactLabel(QStringLiteral("字体字号"), c.pic[1]);
    c.lab[13]->setObjectName(IndexedName("Lab", 13));
    c.lab[13]->setFrameStyle(QFrame::Box | QFrame::Plain);
    c.lab[13]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.cob[2] = MakeCombo(c.pic[1], 2, EditFontNames(), options.editFontName);
    c.cob[3] = MakeCombo(c.pic[1], 3, FontSizes(), options.editFontSize);

    // Panel Pic(2): page numbers, in dark blue.
    const std::pair<int, const char16_t*> pageLabels[] = {{8, u"所放位置:"},
                                                          {9, u"区域大小:"},
                                                          {10, u"文字号:"},
                                                          {11, u"当前页号:"},
                                                          {12, u"总页数:"}};
    for (const auto& [index, caption] : pageLabels) {
        c.lab[index] = MakeLabel(c.pic[2], index, Text(caption));
        SetTextColour(c.lab[index], kDarkBlue);
    }
    c.lab[12]->setToolTip(options.pageNumberTemplate);
    c.cob[0] = MakeCombo(c.pic[2], 0, PageNumberAreaSizes(), options.pageNumberAreaSize);
    c.cob[1] = MakeCombo(c.pic[2], 1, FontSizes(), options.pageNumberFontSize);
    c.tt[3] = MakeTextBox(c.pic[2], 3, options.currentPageText);
    c.tt[3]->setToolTip(
        QStringLiteral("当前文件对应页号，向下会自动累加1，若以第字开头会显示第n页样式"));
    c.tt[4] = MakeTextBox(c.pic[2], 4, options.totalPagesText);
    c.tt[4]->setToolTip(
        QStringLiteral("总计页数，空白时会只显示页号，若以共字开头会显示共n页样式"));
    for (QLineEdit* box : {c.tt[3], c.tt[4]}) {
        box->setAlignment(Qt::AlignCenter);
        SetTextColour(box, kDarkBlue);
    }

    c.pic0 = new Preview(working, scratch, window);

    // The usage text stands in front of everything once shown.
    c.tsm = new QPlainTextEdit(window);
    c.tsm->setObjectName(QStringLiteral("Tsm"));
    c.tsm->setReadOnly(true);
    c.tsm->setPlainText(UsageText());
    c.tsm->setFont(Song(10.5));
    SetColour(c.tsm, {QPalette::Base, QPalette::Window}, kWindowYellow);
    SetColour(c.tsm, {QPalette::Text}, kRed);
    c.tsm->setFixedSize(kUsageTextSize);
    c.tsm->hide();
    return c;
}

}  // namespace mainwindow
