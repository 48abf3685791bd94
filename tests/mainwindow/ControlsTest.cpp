// The controls of the main window as it opens: captions (line breaks included), tool tips,
// initial and disabled states, the lists of the combo boxes, the usage text, colours and fonts;
// a record that agrees with what the controls show, and the table of which control shows which
// field.
#include "WindowTestSupport.h"

#include "imaging/FontTable.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OptionBinding.h"
#include "mainwindow/OptionControls.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"
#include "processing/OptionTable.h"
#include "processing/Session.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using mainwindow::MainWindow;
using processing::ProcessingOptions;

namespace {

// None leaves the check state of a row unchecked; On and Off also demand that the widget is a
// checkable button, so a caption-only control must use None.
enum class State { None, On, Off };

// One expected control. The name is the widget's object name, looked up at run time, so renaming a
// widget in the window means renaming it here. Texts are compared whole: an empty tool tip means
// the control must have none.
struct ControlRow {
    const char* name;
    const char16_t* caption;  // '\n' between lines; for lists the entries joined by '|'
    const char16_t* toolTip;
    State state;
    // Compared with isEnabled(), which also turns false when a parent is disabled. Being hidden
    // does not count: the controls of the two hidden panels are expected to be enabled.
    bool enabled;
};

constexpr const char16_t* kRegionTip = u"标准图框区域位置，用来读写定位，双击可修改";
constexpr const char16_t* kPageTip = u"添加/修改、删除页码";
constexpr const char16_t* kCellTip = u"无行列号时不操作，无改后内容时是删除原内容";

// clang-format off
constexpr ControlRow kControls[] = {
    {"usageButton", u"显示使用说明", u"", State::Off, true},
    {"pdfExportButton", u"PDF导出PNG", u"", State::None, true},
    {"designateButton", u"指定为标准图框", u"左边选中标准图框后执行此项，否则不能准确执行模式1中各功能", State::None, true},
    {"standardRegionList", u"图名区域行列号：1,4|编制区域行列号：1,10|图号区域行列号：2,11", kRegionTip, State::None, false},
    {"autoDetectBox", u"自动\n识别\n图框\n表格", u"自动判断是图框类还是表格类", State::On, true},
    {"swapModeButton", u"换图框", u"套用图框或修改右下角图号", State::On, true},
    {"contentModeButton", u"改内容", u"只是修改图框下面两行指定行列号的内容", State::Off, true},
    {"pageNumberModeButton", u"改页号", u"添加或删除页码", State::Off, true},
    {"autoSaveBox", u"自动\n保存", u"修改后的文件保存在当前目录下的OK子目录中,原文件不动", State::Off, true},
    {"batchButton", u"自动执行", u"从当前文件位置向下依次翻页即选择文件", State::None, true},
    {"exitButton", u"退出", u"", State::None, true},
    {"drawingListLabel", u"目录文件", u"BMP,JPG,PNG", State::None, true},
    // started on an empty folder: what to do about it
    {"hintLabel", u"放入图片后按F5，或Ctrl+O换目录", u"", State::None, true},
    // the frame-swap panel
    {"frameClassBox", u"图\n框\n类", u"", State::Off, false},
    {"drawingRegionList", u"图名区域行列号：1,9|图号区域行列号：2,10", kRegionTip, State::None, false},
    {"frameDeskewBox", u"倾斜校正", u"", State::On, false},
    {"deleteTopRightTableBox", u"删右上表", u"删除右上角表格", State::On, false},
    {"frameNumberToJBox", u"图号首字母改J", u"", State::On, false},
    {"applyStandardFrameBox", u"自动套用图框", u"", State::Off, false},
    {"tableClassBox", u"表\n格\n类", u"", State::Off, false},
    {"tableDeskewBox", u"倾斜校正", u"", State::On, false},
    {"replaceTopLeftLineBox", u"替换左上角一行文字", u"", State::Off, false},
    {"keepOnlyCompilerBox", u"左下角只保留编制项", u"", State::On, false},
    {"tableNumberToJBox", u"右下角图号首字母改J", u"", State::On, false},
    // the content panel
    {"editCellsBox", u"图框\n内容\n修改", u"", State::On, true},
    {"cellEditLabels[0]", u"行号,列号,改后内容", u"", State::None, true},
    {"cellEditLabels[1]", u"行号,列号,改后内容", u"", State::None, true},
    {"cellEditLabels[2]", u"行号,列号,改后内容", u"", State::None, true},
    {"cellEdits[0]", u"1,8,2022-9-16", kCellTip, State::None, true},
    {"cellEdits[1]", u"2,8,2024-12-31", kCellTip, State::None, true},
    {"cellEdits[2]", u"", kCellTip, State::None, true},
    {"editFontLabel", u"字体字号", u"", State::None, true},
    {"editFontNameCombo", u"宋体", u"", State::None, true},
    {"editFontSizeCombo", u"20", u"", State::None, true},
    {"editFontBoldBox", u"加粗", kPageTip, State::On, true},
    // the page-number panel
    {"clearPageNumberAreaBox", u"清除\n区域", kPageTip, State::Off, true},
    {"addPageNumberBox", u"添加\n页码", kPageTip, State::On, true},
    {"positionLabel", u"所放位置:", u"", State::None, true},
    {"centredBox", u"中间", u"", State::Off, true},
    {"rightEdgeBox", u"右边", kPageTip, State::On, true},
    {"topEdgeBox", u"顶部", kPageTip, State::On, true},
    {"bottomEdgeBox", u"底部", kPageTip, State::Off, true},
    {"pageNumberAreaLabel", u"区域大小:", u"", State::None, true},
    {"pageNumberAreaCombo", u"350X90", u"", State::None, true},
    {"pageNumberFontSizeLabel", u"文字号:", u"", State::None, true},
    {"pageNumberFontSizeCombo", u"30", u"", State::None, true},
    {"currentPageLabel", u"当前页号:", u"", State::None, true},
    {"currentPageEdit", u"1", u"当前文件对应页号，向下会自动累加1，若以第字开头会显示第n页样式", State::None, true},
    {"totalPagesLabel", u"总页数:", u"1", State::None, true},
    {"totalPagesEdit", u"", u"总计页数，空白时会只显示页号，若以共字开头会显示共n页样式", State::None, true},
    // the seal mode and its panel
    {"sealModeButton", u"盖竣工图章", u"在图框内标题栏附近的空白处按实际尺寸盖竣工图章", State::Off, true},
    {"sealContractorEdit", u"", u"施工单位", State::None, true},
    {"sealTechnicalLeadEdit", u"", u"技术负责人", State::None, true},
    {"sealDateEdit", u"", u"编制日期（空白为当天）", State::None, true},
    {"sealSizeCombo", u"80X50", u"竣工图章大小：宽X高（毫米）", State::None, true},
    {"sealColourCombo", u"red", u"竣工图章颜色", State::None, true},
    {"sealPlaceEdit", u"", u"位置：左,上（毫米，空白为自动找空白处）", State::None, true},
};
// clang-format on

QString CaptionOf(QWidget* widget) {
    // The five classes tried do not derive from one another, so the order of the casts does not
    // matter. A list gives its entries joined by '|', which is how the table writes them; an empty
    // list gives an empty string.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries.join(QLatin1Char('|'));
    }
    // No row expects "?", so a row naming a widget of another class fails on its caption instead
    // of passing by accident.
    return QStringLiteral("?");
}

}  // namespace

// All slots share one window, and Qt Test runs them in the order they are declared. The slots that
// check the opening state must therefore stay ahead of aValueSetByNameShowsInItsControls, which
// replaces the session's options and leaves them changed.
class ControlsTest final : public QObject {
    Q_OBJECT

  private:
    // Members are destroyed in reverse order, so the folder and the dialogs, both handed to the
    // window, outlive it. Keep window_ declared last.
    QTemporaryDir dir_;
    windowtest::ScriptedDialogs dialogs_;
    // Empty until initTestCase creates it, since a widget needs the application object to exist
    // first.
    std::unique_ptr<MainWindow> window_;

    // Usable only between initTestCase and cleanupTestCase, because it dereferences window_.
    const mainwindow::Controls& c() const { return window_->controls(); }

  private slots:
    // A failure here makes Qt Test skip every test slot, so the slots use window_ without a null
    // check. The temporary folder is new and empty, which is why the table expects the hint about
    // adding pictures.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        window_ = std::make_unique<MainWindow>(dir_.path(), &dialogs_);
        window_->show();
        // The window has to be really shown, because isVisible() on a panel is true only when all
        // its ancestors are shown as well.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanupTestCase() { window_.reset(); }

    void everyControlStartsWithItsCaptionAndState() {
        // The title names the program and the folder it works in.
        QCOMPARE(window_->windowTitle(),
                 QStringLiteral("Morvane — ") +
                     QDir::toNativeSeparators(window_->session().WorkingFolder()));
        for (const ControlRow& row : kControls) {
            // The search goes through all descendants, hidden ones included, so one loop covers
            // every panel. A missing widget stops the slot at the next check, before the pointer
            // is used.
            auto* widget = window_->findChild<QWidget*>(QLatin1String(row.name));
            QVERIFY2(widget, row.name);
            QCOMPARE(CaptionOf(widget), QString::fromUtf16(row.caption));
            QCOMPARE(widget->toolTip(), QString::fromUtf16(row.toolTip));
            QVERIFY2(widget->isEnabled() == row.enabled, row.name);
            // The null test comes first in the condition below, and a failed check returns from
            // the slot, so isChecked() is never called on a null button.
            if (row.state != State::None) {
                auto* button = qobject_cast<QAbstractButton*>(widget);
                QVERIFY2(button && button->isCheckable(), row.name);
                QVERIFY2(button->isChecked() == (row.state == State::On), row.name);
            }
        }
        // Auto-exclusive buttons with the same parent uncheck each other; without this property
        // two modes could be checked at once.
        for (QPushButton* mode : c().ModeButtons())
            QVERIFY(mode->isCheckable() && mode->autoExclusive());
        // One panel per mode, the first shown; the usage text hidden; the page texts centred.
        QVERIFY(c().swapPanel->isVisible());
        // isVisibleTo() asks whether the widget would appear once the window is shown, so it
        // detects a panel that is itself hidden, whatever the state of the window.
        QVERIFY(!c().contentPanel->isVisibleTo(window_.get()));
        QVERIFY(!c().pageNumberPanel->isVisibleTo(window_.get()));
        QVERIFY(!c().usageText->isVisibleTo(window_.get()));
        QVERIFY(c().usageText->isReadOnly());
        // The mask drops the vertical part of the alignment: Qt::AlignCenter is 0x84 and
        // AlignHCenter 0x04, so fully centred text passes too, while left-aligned text gives 0.
        QCOMPARE(c().currentPageEdit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(c().totalPagesEdit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    // Builds the same table twice over the same controls, once for the session's record and once
    // for a fresh one. The first check in the loop compares what the control shows with the
    // default, the second what the session holds, so all three must agree.
    void controlsShowTheDefaultRecord() {
        ProcessingOptions defaults;
        const auto shown = mainwindow::OptionControls(c(), window_->session().Options());
        const auto expected = mainwindow::OptionControls(c(), defaults);
        // Equal sizes are checked first because the loop uses one index for both tables.
        QCOMPARE(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            const QByteArray field = shown[i].field.toUtf8();
            QVERIFY2(windowtest::ShownValue(shown[i]) == windowtest::FieldValue(expected[i]),
                     field);
            QVERIFY2(windowtest::FieldValue(shown[i]) == windowtest::FieldValue(expected[i]),
                     field);
        }
        // The loop would follow any change of the default mode, since both sides take it from
        // ProcessingOptions; this line pins the mode itself.
        QCOMPARE(window_->session().Options().mode, processing::ProcessingMode::SwapFrame);
    }

    // Checks the table in both directions: each editing widget must have a row, then each named
    // field must have one. A new control or a new option left out of the table fails here by name.
    void everyFieldTheWindowShowsIsInTheTable() {
        const auto table = mainwindow::OptionControls(c(), window_->session().Options());
        // Every control that edits something shows a field, but the class indicators, which the
        // pipeline ticks, and the usage button.
        const QList<QWidget*> notOptions = {c().frameClassBox, c().tableClassBox, c().usageButton,
                                            c().drawingList};
        int editors = 0;
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            // An editable combo box holds a line edit of its own as a child. That inner edit is
            // skipped by looking at its parent, or it would need a row besides the one of its
            // combo box.
            const bool edits = (button && button->isCheckable()) ||
                               qobject_cast<QComboBox*>(widget) ||
                               (qobject_cast<QLineEdit*>(widget) &&
                                !qobject_cast<QComboBox*>(widget->parentWidget())) ||
                               qobject_cast<QListWidget*>(widget);
            if (!edits || notOptions.contains(widget)) continue;
            ++editors;
            // A row that only puts a field into the tool tip does not count, as the user could not
            // edit the field through it.
            const bool listed = std::any_of(table.begin(), table.end(), [&](const auto& row) {
                return row.control == widget && row.shown != processing::Shown::ToolTip;
            });
            QVERIFY2(listed, qPrintable(widget->objectName()));
        }
        // Guards against a loop that found no editors and so proved nothing.
        QVERIFY(editors > 0);

        // Every field of the record has its control, but the batch's own page offset.
        QStringList fields;
        // A field with several entries is spread into one name per entry, such as "cellEdits[1]",
        // so a single missing entry is noticed.
        for (const processing::OptionSpec& spec : processing::OptionTable()) {
            for (int entry = 0; entry < spec.entries; ++entry)
                fields << spec.EntryName(entry);
        }
        fields.removeOne(QStringLiteral("pageOffset"));
        for (const QString& field : fields) {
            // Unlike the check on widgets above, any row with the field's name is enough here,
            // whatever way it is shown.
            const bool listed = std::any_of(table.begin(), table.end(),
                                            [&](const auto& row) { return row.field == field; });
            QVERIFY2(listed, qPrintable(field));
        }
    }

    void aValueSetByNameShowsInItsControls() {
        // Saved settings and the command line set an option by the table's name; the controls
        // that show it, shown again, show the value set.
        ProcessingOptions probe;
        // Only the first entry spells out std::pair: the element type is deduced from it and the
        // other braces convert to it. The names cover switches, the mode, a number and single
        // entries of arrays.
        for (const auto& [name, value] :
             {std::pair{"autoSave", "on"}, {"pageNumberCentered", "on"}, {"mode", "pages"},
              {"cellEdits[1]", "3,4,x"}, {"drawingFrameRegions[1]", "2,7"},
              {"editFontSize", "16"}, {"exactAnalysis", "on"}}) {
            // A refused name or value ends the slot here, before the session's record has been
            // touched.
            QVERIFY(processing::SetOption(probe, QString::fromUtf8(name), QString::fromUtf8(value)));
        }
        // Replaces the whole record, and nothing puts the old one back. The slots after this one
        // look only at lists, texts, colours and fonts, which do not depend on it.
        window_->session().Options() = probe;
        // Assigning the record is not followed by any other refresh in this slot, so creating the
        // binding is the step that must bring the controls into line with it.
        mainwindow::OptionBinding binding(c(), window_->session().Options(), dialogs_);
        const auto table = mainwindow::OptionControls(c(), window_->session().Options());
        // Comparing with an empty list, rather than testing for emptiness, lets a failure print
        // the entries that disagree.
        QCOMPARE(windowtest::Disagreements(table), QStringList());
        // One switch drives two boxes: they start as centred off and right edge on, and setting
        // "pageNumberCentered" must flip both.
        QVERIFY(c().centredBox->isChecked() && !c().rightEdgeBox->isChecked());
        QCOMPARE(c().cellEdits[1]->text(), QStringLiteral("3,4,x"));
        // The list shows a fixed label followed by the value, so only the numbers change: the
        // second entry goes from 2,10 to 2,7.
        QCOMPARE(c().drawingRegionList->item(1)->text(), QStringLiteral("图号区域行列号：2,7"));
        QVERIFY(c().exactAnalysisAction->isChecked());
    }

    void comboListsAcceptTypedText() {
        const auto entries = [](const QComboBox* combo) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            return items;
        };
        const QStringList sizes = entries(c().pageNumberAreaCombo);
        // The count is checked before the fixed positions, so a shorter list fails here and is not
        // read past its end. Position 4 holds 350X90, the size the box shows at the start.
        QCOMPARE(sizes.size(), 16);
        QCOMPARE(sizes.first(), QStringLiteral("310X50"));
        QCOMPARE(sizes[4], QStringLiteral("350X90"));
        QCOMPARE(sizes.last(), QStringLiteral("460X200"));
        const QStringList fontSizes = entries(c().pageNumberFontSizeCombo);
        QCOMPARE(fontSizes.size(), 37);
        // Takes positions 9 to 12, where the step between sizes changes from 1 to 2 after 20.
        QCOMPARE(fontSizes.mid(9, 4), (QStringList{"19", "20", "22", "24"}));
        QCOMPARE(fontSizes.last(), QStringLiteral("72"));
        // Both font size boxes must offer the same list, so a size added to one has to be added to
        // the other.
        QCOMPARE(entries(c().editFontSizeCombo), fontSizes);
        QCOMPARE(entries(c().editFontNameCombo),
                 (QStringList{"宋体", "黑体", "楷体", "仿宋", "Times New Roman"}));
        for (QComboBox* combo : {c().pageNumberAreaCombo, c().pageNumberFontSizeCombo,
                                 c().editFontNameCombo, c().editFontSizeCombo})
            QVERIFY(combo->isEditable());
    }

    void usageTextEndsWithACreditLine() {
        const QString text = c().usageText->toPlainText();
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        // The final newline is cut off first; splitting with it in place would give an empty 28th
        // line.
        const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 27);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], QString(33, QLatin1Char(' ')) + QStringLiteral("Morvane使用说明"));
        QCOMPARE(lines[2], QString(48, QChar(0x2501)));
        // The same rule closes the text, leaving only the credit line after it.
        QCOMPARE(lines[25], lines[2]);
        QCOMPARE(lines[3].left(3), QStringLiteral("一、准"));
        QCOMPARE(lines[22].left(2), QStringLiteral("五、"));
        QCOMPARE(lines[24].left(2), QStringLiteral("六、"));
        QVERIFY(lines[26].contains(QStringLiteral("Morvane")));
        QCOMPARE(c().usageText->size(), QSize(697, 385));
    }

    // Reads the palettes and fonts set on the widgets, not painted pixels, so the result does not
    // depend on how a style draws them. Push buttons are checked by their Button role, check boxes
    // by Window.
    void coloursAndFonts() {
        struct Colour {
            QWidget* widget;
            QPalette::ColorRole role;
            QRgb rgb;
        };
        const Colour colours[] = {
            {window_.get(), QPalette::Window, 0xFFFFC0},
            {c().designateButton, QPalette::Button, 0xFFE0C0},
            {c().usageButton, QPalette::Button, 0xFFE0C0},
            {c().autoDetectBox, QPalette::Window, 0xFFE0C0},
            {c().autoDetectBox, QPalette::WindowText, 0x000000},
            {c().contentModeButton, QPalette::Button, 0xC0FFC0},
            {c().pageNumberPanel, QPalette::Window, 0xC0FFC0},
            {c().keepOnlyCompilerBox, QPalette::Window, 0xC0FFC0},
            {c().standardRegionList, QPalette::Text, 0xFF0000},
            {c().drawingRegionList, QPalette::Text, 0x0000FF},
            {c().drawingRegionList, QPalette::Base, 0xFFFFFF},
            {c().bottomEdgeBox, QPalette::WindowText, 0x0000C0},
            {c().currentPageLabel, QPalette::WindowText, 0x0000C0},
            {c().totalPagesEdit, QPalette::Text, 0x0000C0},
            {c().splitter, QPalette::Window, 0xE0E0E0},
            {c().usageText, QPalette::Text, 0xFF0000},
            {c().usageText, QPalette::Base, 0xFFFFC0},
        };
        for (const Colour& colour : colours) {
            // rgb() carries an opaque alpha in its top byte, which the table leaves out:
            // 0xFFFFFFC0 masked with 0xFFFFFF gives the listed 0xFFFFC0.
            QVERIFY2((colour.widget->palette().color(colour.role).rgb() & 0xFFFFFF) == colour.rgb,
                     qPrintable(colour.widget->objectName()));
        }

        // The expected family comes from the font table instead of the literal name, so the test
        // follows whatever family that name resolves to.
        const QString song = imaging::ResolveFontFamily(QStringLiteral("宋体"));
        struct Font {
            QWidget* widget;
            double points;
            bool bold;
        };
        // The usage text is set in 9 points: at 10.5 its 27 lines do not fit its box.
        const Font fonts[] = {
            {c().exitButton, 12, true},        {c().usageButton, 12, true},
            {c().autoSaveBox, 10.5, true},     {c().frameClassBox, 12, false},
            {c().standardRegionList, 9, true}, {c().drawingListLabel, 12, true},
            {c().statusLine, 10.5, false},     {c().usageText, 9, false},
            {c().cellEdits[0], 10.5, false},
        };
        for (const Font& font : fonts) {
            const QFont& actual = font.widget->font();
            // value(0) yields an empty string when no family is set, so the check fails cleanly
            // where plain indexing would go out of range.
            QVERIFY2(actual.families().value(0) == song, qPrintable(font.widget->objectName()));
            // pointSizeF() is -1 for a font sized in pixels, so such a font fails here as well.
            QCOMPARE(actual.pointSizeF(), font.points);
            QCOMPARE(actual.bold(), font.bold);
        }
        QCOMPARE(c().drawingListLabel->alignment(), Qt::AlignCenter);
        QCOMPARE(c().splitter->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(c().splitter->text(), QString());
    }
};

// Creates the application object before the test object, then runs the slots. The .moc include
// after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
