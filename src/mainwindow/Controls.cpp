/*
 * Creates the main window's child widgets and context-menu actions and hands them back as a
 * Controls value. Most of the repeated controls come from constant tables, whose entries pair an
 * object name and caption with a pointer to the Controls member that receives the widget;
 * BuildControls walks the tables and adds the rest by hand. The order matters: the window's font
 * is set first because captions copy it, the panels come before the controls they host, and the
 * usage text comes last to lie on top. The widgets belong to their Qt parents, so the pointers
 * hold only while the window lives.
 */
#include "mainwindow/Controls.h"

#include "imaging/FontTable.h"
#include "mainwindow/CompactCaption.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"
#include "mainwindow/UsageText.h"
#include "processing/ProcessingOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace mainwindow {

namespace {

// The background tells where a control belongs: yellow for the window and the usage text, orange
// for the command buttons and the two check boxes on the window itself, green for the mode
// buttons, the panels and the check boxes on them.
const QColor kWindowYellow(0xFF, 0xFF, 0xC0);
const QColor kCommandOrange(0xFF, 0xE0, 0xC0);
const QColor kPanelGreen(0xC0, 0xFF, 0xC0);
const QColor kDarkBlue(0x00, 0x00, 0xC0);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);

// At 13 pixels a line the 27 lines take 351 of the 385 pixels of height, which leaves 34 for the
// frame and the document's margins. A longer text needs a taller box or it will scroll.
constexpr QSize kUsageTextSize(697, 385);
// All 27 lines of the usage text show in its box: 9 points (12 pixels) a line, 13 pixels apart.
constexpr double kUsageTextPoints = 9;
constexpr int kUsageLineExtra = 1;  // pixels between lines beyond the font's pixel size
// The combo boxes stand two to a panel's height: at 9 points they are 26 pixels high.
constexpr double kComboPoints = 9;
// QListWidgetItem size hints are in pixels, so this must change together with the list's font
// size; a larger font in rows of 12 pixels would be cut off.
constexpr int kRegionRowHeight = 12;  // one row of a region list in its 9-point font
constexpr int kRegionTextInset = 3;   // pixels between a region list's box and its text

// The values index the hosts array in BuildControls, so the two must keep the same order. The seal
// panel has no value because no check box stands on it.
enum class Host { Window, SwapPanel, ContentPanel, PageNumberPanel };

// One check box as data. The pointer to member lets a single loop create the box and store it in
// its own field through c.*entry.box, so a new check box needs a field in Controls and one entry
// here.
struct CheckBoxEntry {
    const char* name;
    QCheckBox* Controls::*box;
    // Decides the parent widget, and through it the font, the colours and whether the box starts
    // enabled.
    Host host;
    // A line break here also selects the class: a caption with '\n' becomes a CompactCheckBox, one
    // without it a plain QCheckBox.
    const char16_t* caption;  // '\n' between the lines
    const char16_t* toolTip;  // nullptr: none
};

// Every check box of the window, in the order they are created. The frame-swap panel's boxes
// stay disabled until a standard frame is designated.
constexpr CheckBoxEntry kCheckBoxes[] = {
    {"autoDetectBox", &Controls::autoDetectBox, Host::Window, u"自动\n识别\n图框\n表格",
     u"自动判断是图框类还是表格类"},
    {"autoSaveBox", &Controls::autoSaveBox, Host::Window, u"自动\n保存",
     u"修改后的文件保存在当前目录下的OK子目录中,原文件不动"},
    {"frameClassBox", &Controls::frameClassBox, Host::SwapPanel, u"图\n框\n类", nullptr},
    {"frameDeskewBox", &Controls::frameDeskewBox, Host::SwapPanel, u"倾斜校正", nullptr},
    {"deleteTopRightTableBox", &Controls::deleteTopRightTableBox, Host::SwapPanel, u"删右上表",
     u"删除右上角表格"},
    {"frameNumberToJBox", &Controls::frameNumberToJBox, Host::SwapPanel, u"图号首字母改J", nullptr},
    {"applyStandardFrameBox", &Controls::applyStandardFrameBox, Host::SwapPanel, u"自动套用图框",
     nullptr},
    {"tableClassBox", &Controls::tableClassBox, Host::SwapPanel, u"表\n格\n类", nullptr},
    {"tableDeskewBox", &Controls::tableDeskewBox, Host::SwapPanel, u"倾斜校正", nullptr},
    {"replaceTopLeftLineBox", &Controls::replaceTopLeftLineBox, Host::SwapPanel,
     u"替换左上角一行文字", nullptr},
    {"keepOnlyCompilerBox", &Controls::keepOnlyCompilerBox, Host::SwapPanel, u"左下角只保留编制项",
     nullptr},
    {"tableNumberToJBox", &Controls::tableNumberToJBox, Host::SwapPanel, u"右下角图号首字母改J",
     nullptr},
    {"editCellsBox", &Controls::editCellsBox, Host::ContentPanel, u"图框\n内容\n修改", nullptr},
    {"editFontBoldBox", &Controls::editFontBoldBox, Host::ContentPanel, u"加粗",
     u"添加/修改、删除页码"},
    {"clearPageNumberAreaBox", &Controls::clearPageNumberAreaBox, Host::PageNumberPanel,
     u"清除\n区域", u"添加/修改、删除页码"},
    {"addPageNumberBox", &Controls::addPageNumberBox, Host::PageNumberPanel, u"添加\n页码",
     u"添加/修改、删除页码"},
    {"centredBox", &Controls::centredBox, Host::PageNumberPanel, u"中间", nullptr},
    {"rightEdgeBox", &Controls::rightEdgeBox, Host::PageNumberPanel, u"右边",
     u"添加/修改、删除页码"},
    {"topEdgeBox", &Controls::topEdgeBox, Host::PageNumberPanel, u"顶部", u"添加/修改、删除页码"},
    {"bottomEdgeBox", &Controls::bottomEdgeBox, Host::PageNumberPanel, u"底部",
     u"添加/修改、删除页码"},
};

// A push button as data, shared by the mode buttons and the command buttons. MakeButton handles
// what both have in common; the loops in BuildControls add what differs.
struct ButtonEntry {
    const char* name;
    QPushButton* Controls::*button;
    const char16_t* caption;
    const char16_t* toolTip;  // nullptr: none
};

// In the order of processing::ProcessingMode.
constexpr ButtonEntry kModeButtons[] = {
    {"swapModeButton", &Controls::swapModeButton, u"换图框", u"套用图框或修改右下角图号"},
    {"contentModeButton", &Controls::contentModeButton, u"改内容",
     u"只是修改图框下面两行指定行列号的内容"},
    {"pageNumberModeButton", &Controls::pageNumberModeButton, u"改页号", u"添加或删除页码"},
    {"sealModeButton", &Controls::sealModeButton, u"盖竣工图章",
     u"在图框内标题栏附近的空白处按实际尺寸盖竣工图章"},
};

// A text box of the seal panel. It has no separate label widget, so the label text has to explain
// the box by itself.
struct SealBoxEntry {
    const char* name;
    QLineEdit* Controls::*box;
    const char16_t* label;  // shown in the box while it is empty, and as its tool tip
};

// In the order they stand on the panel, row by row.
constexpr SealBoxEntry kSealBoxes[] = {
    {"sealContractorEdit", &Controls::sealContractorEdit, u"施工单位"},
    {"sealSupervisorEdit", &Controls::sealSupervisorEdit, u"监理单位"},
    {"sealCompilerEdit", &Controls::sealCompilerEdit, u"编制人"},
    {"sealReviewerEdit", &Controls::sealReviewerEdit, u"审核人"},
    {"sealTechnicalLeadEdit", &Controls::sealTechnicalLeadEdit, u"技术负责人"},
    {"sealDateEdit", &Controls::sealDateEdit, u"编制日期（空白为当天）"},
    {"sealSiteSupervisorEdit", &Controls::sealSiteSupervisorEdit, u"现场监理"},
    {"sealChiefSupervisorEdit", &Controls::sealChiefSupervisorEdit, u"总监"},
    {"sealPlaceEdit", &Controls::sealPlaceEdit, u"位置：左,上（毫米，空白为自动找空白处）"},
};

// The usage button is missing from this table because it is checkable; BuildControls makes it by
// hand and then colours it together with these four.
constexpr ButtonEntry kCommandButtons[] = {
    {"designateButton", &Controls::designateButton, u"指定为标准图框",
     u"左边选中标准图框后执行此项，否则不能准确执行模式1中各功能"},
    {"batchButton", &Controls::batchButton, u"自动执行", u"从当前文件位置向下依次翻页即选择文件"},
    {"exitButton", &Controls::exitButton, u"退出", nullptr},
    {"pdfExportButton", &Controls::pdfExportButton, u"PDF导出PNG", nullptr},
};

// A fixed label as data; its caption is fitted to the label's width, as MakeCaption registers a
// caption font for it.
struct LabelEntry {
    const char* name;
    QLabel* Controls::*label;
    const char16_t* caption;
};

constexpr LabelEntry kPageNumberLabels[] = {
    {"positionLabel", &Controls::positionLabel, u"所放位置:"},
    {"pageNumberAreaLabel", &Controls::pageNumberAreaLabel, u"区域大小:"},
    {"pageNumberFontSizeLabel", &Controls::pageNumberFontSizeLabel, u"文字号:"},
    {"currentPageLabel", &Controls::currentPageLabel, u"当前页号:"},
    {"totalPagesLabel", &Controls::totalPagesLabel, u"总页数:"},
};

constexpr const char16_t* kRegionListToolTip = u"标准图框区域位置，用来读写定位，双击可修改";
constexpr const char16_t* kCellEditToolTip = u"无行列号时不操作，无改后内容时是删除原内容";

// Turns a table's text into a QString. A nullptr gives an empty string, which as a tool tip means
// that none is shown, so entries without one need no special case.
QString Text(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

QFont Song(double points, bool bold = false) {
    return imaging::MakeWidgetFont(QStringLiteral("宋体"), points, bold);
}

// Changes the given roles in a copy of the widget's palette and leaves the others as they were.
// QPalette::setColor without a group sets the active, inactive and disabled groups alike, so a
// colour given here does not grey out when the widget is disabled.
void SetColour(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles,
               const QColor& colour) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Sets Window for panels and check boxes and Button for push buttons, so one call serves all of
// them.
void SetBackground(QWidget* widget, const QColor& colour) {
    SetColour(widget, {QPalette::Window, QPalette::Button}, colour);
    // A child widget does not paint its Window colour by itself; without this the parent's colour
    // would show through.
    widget->setAutoFillBackground(true);
}

// Different widgets read their text colour from different roles: labels from WindowText, push
// buttons from ButtonText, line edits from Text. CompactCheckBox draws its caption with
// WindowText, so it is covered too.
void SetTextColour(QWidget* widget, const QColor& colour) {
    SetColour(widget, {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}, colour);
}

// Object names for controls kept in arrays: ("cellEdits", 1) gives "cellEdits[1]".
QString ArrayEntryName(const char* array, int index) {
    return QStringLiteral("%1[%2]").arg(QLatin1String(array)).arg(index);
}

// Makes one mode's panel, framed by a single line. Its children inherit the window's font through
// it.
QFrame* MakePanel(QWidget* window, const char* name) {
    auto* panel = new QFrame(window);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    SetBackground(panel, kPanelGreen);
    // Hidden explicitly, so that showing the window does not show the panel along with its other
    // children.
    panel->setVisible(false);
    return panel;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// A label whose caption is fitted to its width (see FitCaptions).
QLabel* MakeCaption(QWidget* parent, const QString& name, const QString& caption) {
    QLabel* label = MakeLabel(parent, name, caption);
    // The parent's font is copied at this moment as the largest size the caption may have; a later
    // change of the parent's font does not reach it.
    SetCaptionFont(label, parent->font());
    return label;
}

// A region list whose rows stand clear of its box: a pixel below its top edge and a few from
// its left, which the three rows of 12 pixels leave room for in the box's 42.
class RegionList final : public QListWidget {
  public:
    // setViewportMargins is protected in QAbstractScrollArea, which is why the lists need a class
    // of their own.
    explicit RegionList(QWidget* parent) : QListWidget(parent) {
        setViewportMargins(kRegionTextInset, 1, 1, 0);
    }
};

// Makes a disabled list with `rows` empty rows of fixed height. The row count comes from the
// matching label list, so the two stay in step when a label is added.
QListWidget* MakeRegionList(QWidget* parent, const char* name, const QColor& colour, size_t rows) {
    auto* list = new RegionList(parent);
    list->setObjectName(QLatin1String(name));
    list->setFont(Song(9, true));
    list->setToolTip(Text(kRegionListToolTip));
    SetColour(list, {QPalette::Base}, Qt::white);
    // This sets the disabled group as well, so the rows keep their red or blue although the list
    // starts disabled.
    SetColour(list, {QPalette::Text}, colour);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (size_t i = 0; i < rows; ++i) {
        // Constructed with the list as parent, the item appends itself and is owned by the list;
        // no addItem is needed.
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, kRegionRowHeight));
    }
    list->setEnabled(false);
    return list;
}

// Makes an editable box that starts on its first entry, since Qt selects the first item added to
// an empty combo box. The order of the entry lists below therefore decides the defaults.
QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& entries) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // A typed value stays in the edit field but is not added to the list. The current text can
    // thus be something that is not among the entries, and whoever reads it must be ready for
    // that.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // kComboPoints equals kSmallestCaptionPoints, so FitCaptions has no smaller size to try for a
    // combo box; it can only report that the longest entry does not fit.
    combo->setFont(Song(kComboPoints));
    combo->addItems(entries);
    return combo;
}

QLineEdit* MakeTextBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

QPushButton* MakeButton(QWidget* window, const ButtonEntry& entry) {
    auto* button = new QPushButton(Text(entry.caption), window);
    button->setObjectName(QLatin1String(entry.name));
    button->setToolTip(Text(entry.toolTip));
    // The caption font starts as the window's, so the window's font must be set before any button
    // is made. Command buttons get a larger bold font afterwards; mode buttons keep this one.
    SetCaptionFont(button, window->font());
    return button;
}


}  // namespace

// In the same order as kModeButtons and ModePanels, so one index picks a mode's button and its
// panel. A new mode must take the same position in all three, and the array sizes must grow with
// it.
std::array<QPushButton*, 4> Controls::ModeButtons() const {
    return {swapModeButton, contentModeButton, pageNumberModeButton, sealModeButton};
}

std::array<QFrame*, 4> Controls::ModePanels() const {
    return {swapPanel, contentPanel, pageNumberPanel, sealPanel};
}

// Width by height in millimetres. The first entry is the one the box starts on, so it is the
// default size rather than the smallest.
QStringList SealSizes() {
    return {QStringLiteral("80X50"), QStringLiteral("70X45"), QStringLiteral("90X55"),
            QStringLiteral("100X60")};
}

// Each entry is in a form QColor can parse, a colour name or #RRGGBB; the box starts on red.
QStringList SealColours() {
    return {QStringLiteral("red"), QStringLiteral("#C00000"), QStringLiteral("blue"),
            QStringLiteral("black")};
}

// At 10.5 points a caption has three steps of half a point, 10, 9.5 and 9, before FitCaptions
// gives up.
QFont WindowFont() {
    return Song(10.5);
}

// Sixteen sizes, width by height, both growing by 10 at each step: 310X50, 320X60 and so on up to
// 460X200.
QStringList PageNumberAreaSizes() {
    QStringList sizes;
    for (int i = 0; i < 16; ++i)
        sizes << QStringLiteral("%1X%2").arg(310 + 10 * i).arg(50 + 10 * i);
    return sizes;
}

// Every size from 10 to 20, then the even sizes from 22 to 72: 11 and 26 entries, 37 in all. The
// second loop starts at 22 because 20 is already in the list.
QStringList FontSizes() {
    QStringList sizes;
    for (int size = 10; size <= 20; ++size)
        sizes << QString::number(size);
    for (int size = 22; size <= 72; size += 2)
        sizes << QString::number(size);
    return sizes;
}

// The number of labels sets the number of rows in the standard frame's region list; BuildControls
// uses the count and does not write the texts into the rows.
QStringList StandardRegionLabels() {
    return {QStringLiteral("图名区域行列号："), QStringLiteral("编制区域行列号："),
            QStringLiteral("图号区域行列号：")};
}

// The drawing's own list has two rows, without the middle region of the standard frame's list, so
// a row index does not mean the same region in both lists.
QStringList DrawingRegionLabels() {
    return {QStringLiteral("图名区域行列号："), QStringLiteral("图号区域行列号：")};
}

QStringList EditFontNames() {
    return {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"),
            QStringLiteral("仿宋"), QStringLiteral("Times New Roman")};
}

// Fills a Controls for `window`, which must not be null. It sets no positions and connects no
// signals; apart from the usage text, which has a fixed size, the widgets still need to be laid
// out by the caller. No mode button is checked and every panel is hidden when it returns.
Controls BuildControls(QWidget* window) {
    using processing::ProcessingOptions;
    Controls c;
    window->setWindowTitle(QStringLiteral("Morvane"));
    // Must come before any control is made: MakeButton, MakeCaption and the check box loop copy
    // this font into the caption property, and FitCaptions works from that copy.
    window->setFont(WindowFont());
    // Sets the Window role alone, so that the yellow is not inherited as a button colour by the
    // children.
    SetColour(window, {QPalette::Window}, kWindowYellow);
    window->setAutoFillBackground(true);

    c.swapPanel = MakePanel(window, "swapPanel");
    c.contentPanel = MakePanel(window, "contentPanel");
    c.pageNumberPanel = MakePanel(window, "pageNumberPanel");
    c.sealPanel = MakePanel(window, "sealPanel");
    // Holds copies of the panel pointers, so it must stand after the panels are created, and in
    // the order of Host.
    QWidget* hosts[] = {window, c.swapPanel, c.contentPanel, c.pageNumberPanel};

    // Left pane and status line.
    c.splitter = new SplitterHandle(window);
    c.drawingListLabel =
        MakeLabel(window, QStringLiteral("drawingListLabel"), QStringLiteral("目录文件"));
    c.drawingListLabel->setAlignment(Qt::AlignCenter);
    SetCaptionFont(c.drawingListLabel, Song(12, true));
    c.drawingListLabel->setToolTip(QStringLiteral("BMP,JPG,PNG"));
    c.drawingList = new DrawingList(window);
    c.hintLabel = new ElidedLabel(window);
    c.statusLine = new ElidedLabel(window);
    c.pointerLabel = new ElidedLabel(window);
    c.hintLabel->setObjectName(QStringLiteral("hintLabel"));
    c.statusLine->setObjectName(QStringLiteral("statusLine"));
    c.pointerLabel->setObjectName(QStringLiteral("pointerLabel"));
    for (ElidedLabel* label : {c.hintLabel, c.statusLine, c.pointerLabel}) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        // Set with setFont and not SetCaptionFont: FitCaptions skips widgets without a caption
        // font, so these three keep their size whatever text they show.
        label->setFont(Song(10.5));
        // Its text fits it, not the other way round: a long text does not widen the window.
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // Upper band: commands, the standard frame's list, the switches and the mode buttons.
    for (const ButtonEntry& entry : kCommandButtons)
        c.*entry.button = MakeButton(window, entry);
    c.usageButton = new QPushButton(QStringLiteral("显示使用说明"), window);
    c.usageButton->setObjectName(QStringLiteral("usageButton"));
    c.usageButton->setCheckable(true);
    for (QPushButton* button :
         {c.usageButton, c.designateButton, c.batchButton, c.exitButton, c.pdfExportButton}) {
        SetBackground(button, kCommandOrange);
        // Replaces the window font that MakeButton registered; the usage button gets its caption
        // font here for the first time.
        SetCaptionFont(button, Song(12, true));
    }
    c.standardRegionList =
        MakeRegionList(window, "standardRegionList", kRed, StandardRegionLabels().size());
    for (const ButtonEntry& entry : kModeButtons) {
        QPushButton* button = MakeButton(window, entry);
        button->setCheckable(true);
        // Qt makes auto-exclusive buttons with the same parent exclude one another, so checking
        // one mode releases the previous one. The usage button is checkable on the same parent but
        // not auto-exclusive, and so stays out of the group.
        button->setAutoExclusive(true);
        SetBackground(button, kPanelGreen);
        c.*entry.button = button;
    }

    for (const CheckBoxEntry& entry : kCheckBoxes) {
        const QString caption = Text(entry.caption);
        QWidget* host = hosts[static_cast<int>(entry.host)];
        // For example, "自动\n保存" gets a CompactCheckBox, which draws its lines close together,
        // while "倾斜校正" gets the standard box.
        auto* box = caption.contains(QLatin1Char('\n')) ? new CompactCheckBox(caption, host)
                                                        : new QCheckBox(caption, host);
        box->setObjectName(QLatin1String(entry.name));
        box->setEnabled(entry.host != Host::SwapPanel);
        box->setToolTip(Text(entry.toolTip));
        SetCaptionFont(box, entry.host == Host::Window ? Song(10.5, true) : host->font());
        // The boxes on the swap and content panels keep their default text colour and so still
        // grey out when disabled; the others get a text colour that stays the same in either
        // state.
        switch (entry.host) {
            case Host::Window:
                SetBackground(box, kCommandOrange);
                SetTextColour(box, Qt::black);
                break;
            case Host::PageNumberPanel:
                SetTextColour(box, kDarkBlue);
                // The page-number boxes differ from the other panel boxes in their text colour
                // alone and share the green background below.
                [[fallthrough]];
            case Host::SwapPanel:
            case Host::ContentPanel:
                SetBackground(box, kPanelGreen);
                break;
        }
        c.*entry.box = box;
    }
    // After the loop, which would otherwise put the panel's font back. At 12 points (16 pixels)
    // the three lines of these captions take 3 x 18 = 54 pixels; if the box is lower than that,
    // FitCaptions makes them smaller.
    SetCaptionFont(c.frameClassBox, Song(12));
    SetCaptionFont(c.tableClassBox, Song(12));

    // The frame-swap panel: the drawing's own region list.
    c.drawingRegionList =
        MakeRegionList(c.swapPanel, "drawingRegionList", kBlue, DrawingRegionLabels().size());

    // The content panel: three cell edits and their font.
    for (int i = 0; i < 3; ++i) {
        c.cellEditLabels[i] = MakeCaption(c.contentPanel, ArrayEntryName("cellEditLabels", i),
                                          QStringLiteral("行号,列号,改后内容"));
        c.cellEdits[i] = MakeTextBox(c.contentPanel, ArrayEntryName("cellEdits", i));
        c.cellEdits[i]->setToolTip(Text(kCellEditToolTip));
    }
    c.editFontLabel = new CompactLabel(QStringLiteral("字体字号"), c.contentPanel);
    c.editFontLabel->setObjectName(QStringLiteral("editFontLabel"));
    c.editFontLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    c.editFontLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetCaptionFont(c.editFontLabel, c.contentPanel->font());
    // Given no caption font on purpose: its longest entry is wider than the box, and FitCaptions
    // would return false for the whole window because of it.
    c.editFontNameCombo = MakeCombo(c.contentPanel, "editFontNameCombo", EditFontNames());
    c.editFontSizeCombo = MakeCombo(c.contentPanel, "editFontSizeCombo", FontSizes());

    // The page-number panel, in dark blue.
    for (const LabelEntry& entry : kPageNumberLabels) {
        QLabel* label =
            MakeCaption(c.pageNumberPanel, QLatin1String(entry.name), Text(entry.caption));
        SetTextColour(label, kDarkBlue);
        c.*entry.label = label;
    }
    c.pageNumberAreaCombo =
        MakeCombo(c.pageNumberPanel, "pageNumberAreaCombo", PageNumberAreaSizes());
    c.pageNumberFontSizeCombo =
        MakeCombo(c.pageNumberPanel, "pageNumberFontSizeCombo", FontSizes());
    // Sizes and numbers show in full; the font names do in the list, where the box itself is far
    // too narrow for "Times New Roman" and scrolls.
    for (QComboBox* combo : {c.editFontSizeCombo, c.pageNumberAreaCombo, c.pageNumberFontSizeCombo})
        SetCaptionFont(combo, combo->font());
    c.currentPageEdit = MakeTextBox(c.pageNumberPanel, QStringLiteral("currentPageEdit"));
    c.currentPageEdit->setToolTip(
        QStringLiteral("当前文件对应页号，向下会自动累加1，若以第字开头会显示第n页样式"));
    c.totalPagesEdit = MakeTextBox(c.pageNumberPanel, QStringLiteral("totalPagesEdit"));
    c.totalPagesEdit->setToolTip(
        QStringLiteral("总计页数，空白时会只显示页号，若以共字开头会显示共n页样式"));
    for (QLineEdit* box : {c.currentPageEdit, c.totalPagesEdit}) {
        box->setAlignment(Qt::AlignCenter);
        SetTextColour(box, kDarkBlue);
    }

    // A checkable action of a panel's context menu.
    const auto tick = [](QWidget* panel, const char* name, const QString& caption) {
        auto* action = new QAction(caption, panel);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        panel->addAction(action);
        // With this policy Qt builds the context menu from the panel's actions, in the order they
        // were added. Setting it again for a panel's second action changes nothing.
        panel->setContextMenuPolicy(Qt::ActionsContextMenu);
        return action;
    };
    c.pageNumberTrueSizeAction = tick(c.pageNumberPanel, "pageNumberTrueSizeAction",
                                      QStringLiteral("按图幅定页码大小（200dpi图上的像素与字号）"));
    c.pageNumberFreeSpaceAction =
        tick(c.pageNumberPanel, "pageNumberFreeSpaceAction",
             QStringLiteral("页码放在所选位置附近的空白处（不压图线文字）"));

    // The seal panel, in red.
    for (const SealBoxEntry& entry : kSealBoxes) {
        QLineEdit* box = MakeTextBox(c.sealPanel, QLatin1String(entry.name));
        // The placeholder disappears as soon as something is typed, so the same text is also the
        // tool tip and a filled box can still be identified.
        box->setPlaceholderText(Text(entry.label));
        box->setToolTip(Text(entry.label));
        SetTextColour(box, kRed);
        c.*entry.box = box;
    }
    c.sealSizeCombo = MakeCombo(c.sealPanel, "sealSizeCombo", SealSizes());
    c.sealSizeCombo->setToolTip(QStringLiteral("竣工图章大小：宽X高（毫米）"));
    c.sealColourCombo = MakeCombo(c.sealPanel, "sealColourCombo", SealColours());
    c.sealColourCombo->setToolTip(QStringLiteral("竣工图章颜色"));
    c.sealPictureAction =
        tick(c.sealPanel, "sealPictureAction",
             QStringLiteral("目录中有“竣工图章.png”时盖此图片（按竣工图章大小）"));

    c.preview = new Preview(window);

    // The usage text stands in front of everything once shown.
    c.usageText = new QTextEdit(window);
    // Being the last child widget made for the window, it lies above its siblings. A widget added
    // to the window after it would cover it.
    c.usageText->setObjectName(QStringLiteral("usageText"));
    c.usageText->setReadOnly(true);
    c.usageText->setFont(Song(kUsageTextPoints));
    c.usageText->setPlainText(UsageText());
    QTextBlockFormat spacing;
    // QFontInfo gives the real pixel size of a font set in points: 12 + 1 = 13. With a CJK font's
    // own spacing of about 1.45 em, the 27 lines would need some 470 pixels and not fit in 385.
    spacing.setLineHeight(QFontInfo(c.usageText->font()).pixelSize() + kUsageLineExtra,
                          QTextBlockFormat::FixedHeight);
    // The line height is a property of each paragraph already in the document, so this has to
    // follow setPlainText; merging changes the line height and leaves the rest of the format
    // alone.
    QTextCursor all(c.usageText->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(spacing);
    SetColour(c.usageText, {QPalette::Base, QPalette::Window}, kWindowYellow);
    SetColour(c.usageText, {QPalette::Text}, kRed);
    c.usageText->setFixedSize(kUsageTextSize);
    // Hidden explicitly, or it would appear with the window and cover the controls beneath it.
    c.usageText->hide();

    // Belongs to the check box and appears when that box is right-clicked. Its tick is separate
    // from the box's own check mark. autoDetectBox is created by the table loop, so this must come
    // after it.
    c.exactAnalysisAction = new QAction(QStringLiteral("精确识别（原算法，不处理倾斜较大、细线、彩色和扫描图纸）"),
                                        c.autoDetectBox);
    c.exactAnalysisAction->setObjectName(QStringLiteral("exactAnalysisAction"));
    c.exactAnalysisAction->setCheckable(true);
    c.autoDetectBox->addAction(c.exactAnalysisAction);
    c.autoDetectBox->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The two actions on the drawing list are commands and not choices, so they are not checkable.
    c.packResultsAction = new QAction(QStringLiteral("合成PDF（OK子目录中的图片）"), c.drawingList);
    c.packResultsAction->setObjectName(QStringLiteral("packResultsAction"));
    c.catalogueResultsAction =
        new QAction(QStringLiteral("生成图纸目录（OK子目录中的图片）"), c.drawingList);
    c.catalogueResultsAction->setObjectName(QStringLiteral("catalogueResultsAction"));
    c.drawingList->addAction(c.packResultsAction);
    c.drawingList->addAction(c.catalogueResultsAction);
    // The menu is built from the list's actions each time it opens, so an action added to the list
    // later joins these two.
    c.drawingList->setContextMenuPolicy(Qt::ActionsContextMenu);
    return c;
}

}  // namespace mainwindow
