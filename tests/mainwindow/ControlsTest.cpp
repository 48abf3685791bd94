// The controls of the main window as it opens: captions (line breaks included), tool tips,
// initial and disabled states, the lists of the combo boxes, the usage text, colours and fonts,
// and a record that agrees with what the controls show.
#include "WindowTestSupport.h"

#include "imaging/FontTable.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"
#include "processing/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using mainwindow::MainWindow;

namespace {

enum class State { None, On, Off };

struct ControlRow {
    const char* name;
    const char16_t* caption;  // '\n' between lines; for lists the entries joined by '|'
    const char16_t* toolTip;
    State state;
    bool enabled;
};

constexpr const char16_t* kRegionTip = u"标准图框区域位置，用来读写定位，双击可修改";
constexpr const char16_t* kPageTip = u"添加/修改、删除页码";
constexpr const char16_t* kCellTip = u"无行列号时不操作，无改后内容时是删除原内容";

// clang-format off
constexpr ControlRow kControls[] = {
    {"Chk(12)", u"显示使用说明", u"", State::Off, true},
    {"Cmd(3)", u"PDF导出PNG", u"", State::None, true},
    {"Cmd(0)", u"指定为标准图框", u"左边选中标准图框后执行此项，否则不能准确执行模式1中各功能", State::None, true},
    {"Lst(0)", u"图名区域行列号：1,4|编制区域行列号：1,10|图号区域行列号：2,11", kRegionTip, State::None, false},
    {"Chk(0)", u"自动\n识别\n图框\n表格", u"自动判断是图框类还是表格类", State::On, true},
    {"Opt(0)", u"换图框", u"套用图框或修改右下角图号", State::On, true},
    {"Opt(1)", u"改内容", u"只是修改图框下面两行指定行列号的内容", State::Off, true},
    {"Opt(2)", u"改页号", u"添加或删除页码", State::Off, true},
    {"Chk(11)", u"自动\n保存", u"修改后的文件保存在当前目录下的OK子目录中,原文件不动", State::Off, true},
    {"Cmd(1)", u"自动执行", u"从当前文件位置向下依次翻页即选择文件", State::None, true},
    {"Cmd(2)", u"退出", u"", State::None, true},
    {"Lab(1)", u"目录文件", u"BMP,JPG,PNG", State::None, true},
    {"Lab(2)", u"动态提示内容", u"", State::None, true},
    // Pic(0)
    {"Chk(1)", u"图\n框\n类", u"", State::Off, false},
    {"Lst(1)", u"图名区域行列号：1,9|图号区域行列号：2,10", kRegionTip, State::None, false},
    {"Chk(2)", u"倾斜校正", u"", State::On, false},
    {"Chk(3)", u"删右上表", u"删除右上角表格", State::On, false},
    {"Chk(4)", u"图号首字母改J", u"", State::On, false},
    {"Chk(5)", u"自动套用图框", u"", State::Off, false},
    {"Chk(6)", u"表\n格\n类", u"", State::Off, false},
    {"Chk(7)", u"倾斜校正", u"", State::On, false},
    {"Chk(8)", u"替换左上角一行文字", u"", State::Off, false},
    {"Chk(9)", u"左下角只保留编制项", u"", State::On, false},
    {"Chk(10)", u"右下角图号首字母改J", u"", State::On, false},
    // Pic(1)
    {"Chk(13)", u"图框\n内容\n修改", u"", State::On, true},
    {"Lab(5)", u"行号,列号,改后内容", u"", State::None, true},
    {"Lab(6)", u"行号,列号,改后内容", u"", State::None, true},
    {"Lab(7)", u"行号,列号,改后内容", u"", State::None, true},
    {"Tt(0)", u"1,8,2022-9-16", kCellTip, State::None, true},
    {"Tt(1)", u"2,8,2024-12-31", kCellTip, State::None, true},
    {"Tt(2)", u"2,10,2025-1-1", kCellTip, State::None, true},
    {"Lab(13)", u"字体字号", u"", State::None, true},
    {"Cob(2)", u"宋体", u"", State::None, true},
    {"Cob(3)", u"20", u"", State::None, true},
    {"Chk(20)", u"加粗", kPageTip, State::On, true},
    // Pic(2)
    {"Chk(18)", u"清除\n区域", kPageTip, State::Off, true},
    {"Chk(19)", u"添加\n页码", kPageTip, State::On, true},
    {"Lab(8)", u"所放位置:", u"", State::None, true},
    {"Chk(14)", u"中间", u"", State::Off, true},
    {"Chk(15)", u"右边", kPageTip, State::On, true},
    {"Chk(16)", u"顶部", kPageTip, State::On, true},
    {"Chk(17)", u"底部", kPageTip, State::Off, true},
    {"Lab(9)", u"区域大小:", u"", State::None, true},
    {"Cob(0)", u"350X90", u"", State::None, true},
    {"Lab(10)", u"文字号:", u"", State::None, true},
    {"Cob(1)", u"30", u"", State::None, true},
    {"Lab(11)", u"当前页号:", u"", State::None, true},
    {"Tt(3)", u"1", u"当前文件对应页号，向下会自动累加1，若以第字开头会显示第n页样式", State::None, true},
    {"Lab(12)", u"总页数:", u"1", State::None, true},
    {"Tt(4)", u"", u"总计页数，空白时会只显示页号，若以共字开头会显示共n页样式", State::None, true},
};
// clang-format on

QString CaptionOf(QWidget* widget) {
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
    return QStringLiteral("?");
}

}  // namespace

class ControlsTest final : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    windowtest::ScriptedDialogs dialogs_;
    std::unique_ptr<MainWindow> window_;

    const mainwindow::Controls& c() const { return window_->controls(); }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        window_ = std::make_unique<MainWindow>(dir_.path(), &dialogs_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanupTestCase() { window_.reset(); }

    void everyControlStartsAsDesigned() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Morvane"));
        for (const ControlRow& row : kControls) {
            auto* widget = window_->findChild<QWidget*>(QLatin1String(row.name));
            QVERIFY2(widget, row.name);
            QCOMPARE(CaptionOf(widget), QString::fromUtf16(row.caption));
            QCOMPARE(widget->toolTip(), QString::fromUtf16(row.toolTip));
            QVERIFY2(widget->isEnabled() == row.enabled, row.name);
            if (row.state != State::None) {
                auto* button = qobject_cast<QAbstractButton*>(widget);
                QVERIFY2(button && button->isCheckable(), row.name);
                QVERIFY2(button->isChecked() == (row.state == State::On), row.name);
            }
        }
        // Check boxes and option buttons drawn as push buttons.
        QVERIFY(qobject_cast<QPushButton*>(c().chk[12]));
        for (QPushButton* mode : c().opt)
            QVERIFY(mode->isCheckable() && mode->autoExclusive());
        // One panel per mode, the first shown; the usage text hidden; Tt(3)/Tt(4) centred.
        QVERIFY(c().pic[0]->isVisible());
        QVERIFY(!c().pic[1]->isVisibleTo(window_.get()));
        QVERIFY(!c().pic[2]->isVisibleTo(window_.get()));
        QVERIFY(!c().tsm->isVisibleTo(window_.get()));
        QVERIFY(c().tsm->isReadOnly());
        QCOMPARE(c().tt[3]->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(c().tt[4]->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    void recordAgreesWithTheControls() {
        const processing::ProcessingOptions defaults;
        const processing::ProcessingOptions& record = window_->session().Options();
        for (const windowtest::FlagBox& box : windowtest::kFlagBoxes) {
            QVERIFY2(c().chk[box.index]->isChecked() == defaults.*box.flag,
                     qPrintable(QString::number(box.index)));
            QVERIFY(record.*box.flag == defaults.*box.flag);
        }
        QCOMPARE(c().chk[15]->isChecked(), !defaults.pageNumberCentered);
        QCOMPARE(c().chk[17]->isChecked(), !defaults.pageNumberAtTop);
        QCOMPARE(c().cob[0]->currentText(), defaults.pageNumberAreaSize);
        QCOMPARE(c().cob[1]->currentText(), defaults.pageNumberFontSize);
        QCOMPARE(c().cob[2]->currentText(), defaults.editFontName);
        QCOMPARE(c().cob[3]->currentText(), defaults.editFontSize);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(c().tt[i]->text(), defaults.cellEdits[i]);
        QCOMPARE(c().tt[3]->text(), defaults.currentPageText);
        QCOMPARE(c().tt[4]->text(), defaults.totalPagesText);
        QCOMPARE(c().lab[12]->toolTip(), defaults.pageNumberTemplate);
        QCOMPARE(record.mode, processing::ProcessingMode::SwapFrame);
    }

    void comboListsAcceptTypedText() {
        const auto entries = [](const QComboBox* combo) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            return items;
        };
        const QStringList sizes = entries(c().cob[0]);
        QCOMPARE(sizes.size(), 16);
        QCOMPARE(sizes.first(), QStringLiteral("310X50"));
        QCOMPARE(sizes[4], QStringLiteral("350X90"));
        QCOMPARE(sizes.last(), QStringLiteral("460X200"));
        const QStringList fontSizes = entries(c().cob[1]);
        QCOMPARE(fontSizes.size(), 37);
        QCOMPARE(fontSizes.mid(9, 4), (QStringList{"19", "20", "22", "24"}));
        QCOMPARE(fontSizes.last(), QStringLiteral("72"));
        QCOMPARE(entries(c().cob[3]), fontSizes);
        QCOMPARE(entries(c().cob[2]),
                 (QStringList{"宋体", "黑体", "楷体", "仿宋", "Times New Roman"}));
        for (QComboBox* combo : c().cob)
            QVERIFY(combo->isEditable());
    }

    void usageTextEndsWithACreditLine() {
        const QString text = c().tsm->toPlainText();
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 27);
        QCOMPARE(lines[0], QString());
        QCOMPARE(lines[1], QString(33, QLatin1Char(' ')) + QStringLiteral("Morvane使用说明"));
        QCOMPARE(lines[2], QString(48, QChar(0x2501)));
        QCOMPARE(lines[25], lines[2]);
        QCOMPARE(lines[3].left(3), QStringLiteral("一、用"));
        QCOMPARE(lines[22].left(2), QStringLiteral("五、"));
        QCOMPARE(lines[24].left(2), QStringLiteral("六、"));
        QVERIFY(lines[26].contains(QStringLiteral("Morvane")));
        QCOMPARE(c().tsm->size(), QSize(697, 385));
    }

    void coloursAndFonts() {
        struct Colour {
            QWidget* widget;
            QPalette::ColorRole role;
            QRgb rgb;
        };
        const Colour colours[] = {
            {window_.get(), QPalette::Window, 0xFFFFC0},
            {c().cmd[0], QPalette::Button, 0xFFE0C0},
            {c().chk[12], QPalette::Button, 0xFFE0C0},
            {c().chk[0], QPalette::Window, 0xFFE0C0},
            {c().chk[0], QPalette::WindowText, 0x000000},
            {c().opt[1], QPalette::Button, 0xC0FFC0},
            {c().pic[2], QPalette::Window, 0xC0FFC0},
            {c().chk[9], QPalette::Window, 0xC0FFC0},
            {c().lst[0], QPalette::Text, 0xFF0000},
            {c().lst[1], QPalette::Text, 0x0000FF},
            {c().lst[1], QPalette::Base, 0xFFFFFF},
            {c().chk[17], QPalette::WindowText, 0x0000C0},
            {c().lab[11], QPalette::WindowText, 0x0000C0},
            {c().tt[4], QPalette::Text, 0x0000C0},
            {c().splitter, QPalette::Window, 0xE0E0E0},
            {c().tsm, QPalette::Text, 0xFF0000},
            {c().tsm, QPalette::Base, 0xFFFFC0},
        };
        for (const Colour& colour : colours) {
            QVERIFY2((colour.widget->palette().color(colour.role).rgb() & 0xFFFFFF) == colour.rgb,
                     qPrintable(colour.widget->objectName()));
        }

        const QString song = imaging::ResolveFontFamily(QStringLiteral("宋体"));
        struct Font {
            QWidget* widget;
            double points;
            bool bold;
        };
        const Font fonts[] = {
            {c().cmd[2], 12, true},    {c().chk[12], 12, true}, {c().chk[11], 10.5, true},
            {c().chk[1], 12, false},   {c().lst[0], 9, true},   {c().lab[1], 12, true},
            {c().lab[3], 10.5, false}, {c().tsm, 10.5, false},  {c().tt[0], 10.5, false},
        };
        for (const Font& font : fonts) {
            const QFont& actual = font.widget->font();
            QVERIFY2(actual.families().value(0) == song, qPrintable(font.widget->objectName()));
            QCOMPARE(actual.pointSizeF(), font.points);
            QCOMPARE(actual.bold(), font.bold);
        }
        QCOMPARE(c().lab[1]->alignment(), Qt::AlignCenter);
        QCOMPARE(c().splitter->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(c().splitter->text(), QString());
    }
};

QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
