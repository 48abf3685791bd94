// What each user action on the option controls does: which fields it writes, how many pipeline
// passes it starts, the exclusive position pairs and their guard, the replacement-text prompt,
// the usage text, the page-number template and where the keyboard focus ends.
#include "WindowTestSupport.h"

#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OptionControls.h"
#include "processing/Session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using mainwindow::Controls;
using mainwindow::MainWindow;
using processing::ProcessingOptions;

// Drives a real main window with clicks and keys, then compares the option record, the controls
// and the number of pipeline passes with what the action should cause. Before a test function
// runs, init() builds a fresh folder, scripted dialogs and window, designates the standard frame
// and sets the pass count to zero; cleanup() takes it all down again. Fields are written during
// the click or key itself, but passes may still be running when it returns, so the tests settle
// the window before they count.
class ActionsTest final : public QObject {
    Q_OBJECT

  private:
    // These four are declared in the order they are created, so implicit destruction also drops
    // the counter first and the folder last.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<windowtest::ScriptedDialogs> dialogs_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<windowtest::PassCounter> counter_;

    const Controls& c() const { return window_->controls(); }
    // This is the session's live record, not a copy: a test can write a field here without going
    // through its control.
    ProcessingOptions& options() { return window_->session().Options(); }
    int Passes() const { return counter_->passes; }

    // A folder with a page and a standard frame image, the frame designated so that every
    // option is usable, then the passes counted from zero.
    void OpenDesignated() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(windowtest::WriteBlankPages(dir_->path(),
                                            {{QStringLiteral("a.png"), QSize(300, 200)},
                                             {QStringLiteral("竣工图框.png"), QSize(300, 200)}}));
        dialogs_ = std::make_unique<windowtest::ScriptedDialogs>();
        window_ = std::make_unique<MainWindow>(dir_->path(), dialogs_.get());
        window_->show();
        // A widget in an inactive window never reports hasFocus(), so the focus and Esc tests need
        // the window active, not merely exposed.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        windowtest::Settle(*window_);
        // Attached only once the window has settled, so passes run while opening are not counted
        // and the total of 2 below covers just the steps in this function.
        counter_ = std::make_unique<windowtest::PassCounter>(*window_);

        QVERIFY(!c().frameDeskewBox->isEnabled());
        c().designateButton->click();  // "a.png" is no standard frame: a beep, nothing else
        QCOMPARE(dialogs_->beeps, 1);
        QCOMPARE(Passes(), 0);
        QVERIFY(!c().frameDeskewBox->isEnabled());
        // Row 1 is the standard frame image; row 0, "a.png", was the page refused above.
        c().drawingList->setCurrentRow(1);
        windowtest::Settle(*window_);
        c().designateButton->click();
        windowtest::Settle(*window_);
        QCOMPARE(window_->session().Standard().fileName, QStringLiteral("竣工图框.png"));
        for (const QCheckBox* box : window_->findChildren<QCheckBox*>())
            QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
        QCOMPARE(Passes(), 2);  // the selection and the designation
        counter_->passes = 0;
    }

  private slots:
    // A failed check inside OpenDesignated() returns from that helper alone. Nothing may follow
    // the call here, or it would run on a half-built window; Qt Test skips the test function once
    // init() has failed.
    void init() { OpenDesignated(); }
    void cleanup() {
        // Released in reverse order of creation: the counter was built on the window, and the
        // window was given the dialogs' raw pointer and the folder's path. Leaving this to the
        // next init() would replace the folder and the dialogs while the old window still used
        // them.
        counter_.reset();
        window_.reset();
        dialogs_.reset();
        dir_.reset();
    }

    void actionStartsItsPasses_data() {
        // Qt Test calls the data function before init(), when no window exists yet. The rows
        // therefore store functions that receive the controls later, not pointers to widgets.
        QTest::addColumn<std::function<void(const Controls&)>>("action");
        QTest::addColumn<int>("passes");
        using Action = std::function<void(const Controls&)>;
        // Takes a pointer to a member of Controls, which is resolved against the current window
        // only when the action runs.
        const auto click = [](QCheckBox* Controls::*box) {
            return Action([box](const Controls& c) { (c.*box)->click(); });
        };
        QTest::newRow("mode button")
            << Action([](const Controls& c) { c.contentModeButton->click(); }) << 1;
        QTest::newRow("usage text button")
            << Action([](const Controls& c) { c.usageButton->click(); }) << 0;
        QTest::newRow("frame class indicator") << click(&Controls::frameClassBox) << 0;
        QTest::newRow("table class indicator") << click(&Controls::tableClassBox) << 0;
        for (const windowtest::OptionBox& option : windowtest::kOptionBoxes)
            QTest::newRow(option.name) << click(option.box) << 1;
        QTest::newRow("choice from a combo list") << Action([](const Controls& c) {
            QTest::keyClick(c.pageNumberAreaCombo, Qt::Key_Down);
        }) << 1;
        // Typed text in a combo starts no pass, unlike a choice from its list in the row above,
        // though everyControlWritesItsField shows that the text is stored at once.
        QTest::newRow("typing into a combo") << Action([](const Controls& c) {
            QTest::keyClicks(c.editFontSizeCombo, QStringLiteral("6"));
        }) << 0;
        // One pass for "a" and one for "b". Changes made during a running pass are gathered into a
        // single later one, so a longer text need not add a pass for every character.
        QTest::newRow("two characters into a cell edit") << Action([](const Controls& c) {
            QTest::keyClicks(c.cellEdits[1], QStringLiteral("ab"));
        }) << 2;
        QTest::newRow("one character into the total pages") << Action([](const Controls& c) {
            QTest::keyClicks(c.totalPagesEdit, QStringLiteral("9"));
        }) << 1;
    }

    void actionStartsItsPasses() {
        QFETCH(std::function<void(const Controls&)>, action);
        QFETCH(int, passes);
        // Queued for all rows, since the data does not tell which action opens the prompt; in the
        // other rows the answer stays unused.
        dialogs_->answers.push_back(QStringLiteral("x"));  // for the replacement-text prompt
        action(c());
        windowtest::Settle(*window_);
        QCOMPARE(Passes(), passes);
    }

    // Walks the table that ties controls to fields. Each row holds a pointer into the live record,
    // so operating the control and reading through that pointer shows whether the right field
    // changed. The loop does not settle the window: fields and controls must agree at once,
    // without waiting for a pass.
    void everyControlWritesItsField() {
        // After each change the whole window still shows the record.
        const auto table = mainwindow::OptionControls(c(), options());
        // Numbers the texts across both text branches so that no two rows write the same one: if
        // the first is the cell edit "2,0,第", the next plain text is "第 1". A control wired to
        // another row's field then cannot match by chance.
        int texts = 0;
        for (const mainwindow::OptionControl& row : table) {
            const QByteArray field = row.field.toUtf8();
            switch (row.shown) {
                case processing::Shown::Ticked:
                case processing::Shown::Unticked: {
                    // std::get throws if the row's pointer has another type, so a row whose kind
                    // and field type disagree fails here.
                    bool* flag = std::get<bool*>(row.value);
                    const bool before = *flag;
                    static_cast<QCheckBox*>(row.control)->click();
                    QVERIFY2(*flag == !before, field);
                    break;
                }
                case processing::Shown::MenuTick: {
                    bool* flag = std::get<bool*>(row.value);
                    const bool before = *flag;
                    row.action->trigger();
                    QVERIFY2(*flag == !before, field);
                    break;
                }
                case processing::Shown::Text:
                    if (auto* combo = qobject_cast<QComboBox*>(row.control)) {
                        QTest::keyClick(combo, Qt::Key_Down);  // chosen from the list
                        // Down moves one entry on, so comparing with entry 1 relies on the combo
                        // starting at entry 0.
                        QVERIFY2(*std::get<QString*>(row.value) == combo->itemText(1), field);
                        // With everything selected the typed characters replace the chosen entry;
                        // otherwise they would be added to it and the field would not be exactly
                        // "77".
                        combo->lineEdit()->selectAll();
                        QTest::keyClicks(combo, QStringLiteral("77"));  // typed
                        QVERIFY2(*std::get<QString*>(row.value) == QStringLiteral("77"), field);
                    } else if (auto* const* edit =
                                   std::get_if<std::optional<processing::CellEdit>*>(&row.value)) {
                        // A cell edit is read where it is typed.
                        const QString text = QStringLiteral("2,%1,第").arg(texts++);
                        static_cast<QLineEdit*>(row.control)->setText(text);
                        // The field keeps a parsed cell edit, not the string, so this checks the
                        // round trip: the text is parsed into its parts and written out again
                        // unchanged.
                        QVERIFY2(processing::CellEditText(**edit) == text, field);
                    } else {
                        const QString text = QStringLiteral("第 %1").arg(texts++);
                        static_cast<QLineEdit*>(row.control)->setText(text);
                        QVERIFY2(*std::get<QString*>(row.value) == text, field);
                    }
                    break;
                case processing::Shown::ModeChoice: {
                    static_cast<QPushButton*>(row.control)->click();
                    QCOMPARE(options().mode, row.mode);
                    const auto panels = c().ModePanels();
                    for (size_t panel = 0; panel < panels.size(); ++panel) {
                        // The mode's numeric value is used as the index into ModePanels(), so the
                        // two must keep the same order. The comparison also requires the other
                        // panels to be hidden.
                        QCOMPARE(panels[panel]->isVisibleTo(window_.get()),
                                 panel == static_cast<size_t>(row.mode));
                    }
                    break;
                }
                case processing::Shown::ListEntry:  // edited through the input box
                case processing::Shown::ToolTip:
                    // No control was operated, so the comparison of the whole table is skipped for
                    // this row.
                    continue;
            }
            // Compares all rows, not just the current one, because a change may move other
            // controls too, as a click on one box of a position pair does.
            const QStringList disagreements = windowtest::Disagreements(table);
            QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(QLatin1String(", "))));
        }
    }

    void positionPairsStayExclusive() {
        // The steps build on one another, starting from right edge and top. The third clicks the
        // ticked right-edge box: it goes off, 中间 comes on in its place, and so centered is true
        // again.
        struct Step {
            QCheckBox* Controls::*box;
            bool centered;  // expected afterwards
            bool atTop;
        };
        // 中间 off->on, 右边 off->on, 右边 on->off, 顶部 on->off, 底部 on->off, 底部 off->on.
        const Step steps[] = {
            {&Controls::centredBox, true, true},    {&Controls::rightEdgeBox, false, true},
            {&Controls::rightEdgeBox, true, true},  {&Controls::topEdgeBox, true, false},
            {&Controls::bottomEdgeBox, true, true}, {&Controls::bottomEdgeBox, true, false}};
        int expectedPasses = 0;
        for (const Step& step : steps) {
            (c().*step.box)->click();
            // Settled after every click: a click made while a pass is running would share a later
            // pass with others, and the count would fall behind the steps.
            windowtest::Settle(*window_);
            ++expectedPasses;
            // Two boxes change on a click, yet it may cost only one pass.
            QCOMPARE(Passes(), expectedPasses);
            QCOMPARE(c().centredBox->isChecked(), step.centered);
            QCOMPARE(c().rightEdgeBox->isChecked(), !step.centered);
            QCOMPARE(c().topEdgeBox->isChecked(), step.atTop);
            QCOMPARE(c().bottomEdgeBox->isChecked(), !step.atTop);
            QCOMPARE(options().pageNumberCentered, step.centered);
            QCOMPARE(options().pageNumberAtTop, step.atTop);
            // The rule disables the panel while it sets the partner box, so it has to be enabled
            // again afterwards or later clicks would do nothing.
            QVERIFY(c().pageNumberPanel->isEnabled());
        }
        // While the panel is disabled a box of a pair changes alone and nothing runs: this is
        // what keeps the partner's own change from running the rule a second time.
        c().pageNumberPanel->setEnabled(false);
        c().centredBox->setChecked(false);
        // Both boxes of the pair are now unticked, a state the rule prevents while the panel is
        // enabled.
        QVERIFY(!c().rightEdgeBox->isChecked());
        QCOMPARE(Passes(), expectedPasses);
    }

    void replacementTextPrompt_data() {
        QTest::addColumn<QString>("stored");
        // No value stands for a cancelled prompt, while an empty string is an answer that was
        // confirmed. Both end with an empty stored text.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("result");
        // Blanks are trimmed for the proposal only; the answer " 新 " is stored with its blanks.
        QTest::newRow("empty proposes Corvello")
            << QString() << std::optional<QString>(QStringLiteral(" 新 "))
            << QStringLiteral("Corvello") << QStringLiteral(" 新 ");
        QTest::newRow("blanks propose Corvello, cancel empties")
            << QStringLiteral("   ") << std::optional<QString>() << QStringLiteral("Corvello")
            << QString();
        QTest::newRow("stored text without its blanks")
            << QStringLiteral("  某某公司 ") << std::optional<QString>(QString())
            << QStringLiteral("某某公司") << QString();
    }

    void replacementTextPrompt() {
        QFETCH(QString, stored);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, proposal);
        QFETCH(QString, result);
        // Set directly in the record, so the prompt must take its proposal from there at the
        // moment of the click.
        options().topLeftLineText = stored;
        dialogs_->answers.push_back(answer);
        c().replaceTopLeftLineBox->click();
        // The prompt is answered within the click, so the question, the stored text and the tool
        // tip can be checked before the window settles.
        QCOMPARE(dialogs_->questions.size(), size_t{1});
        QCOMPARE(dialogs_->questions[0].title, QStringLiteral("输入提示"));
        QCOMPARE(dialogs_->questions[0].text, QStringLiteral("请输入要替换后的文字内容"));
        QCOMPARE(dialogs_->questions[0].proposal, proposal);
        QCOMPARE(options().topLeftLineText, result);
        QCOMPARE(c().replaceTopLeftLineBox->toolTip(), result);
        // Holds for the cancelled row as well: cancelling empties the text but leaves the option
        // on.
        QVERIFY(c().replaceTopLeftLineBox->isChecked());
        QVERIFY(options().replaceTopLeftLine);
        windowtest::Settle(*window_);
        QCOMPARE(Passes(), 1);

        // Unticking asks nothing and keeps the text.
        c().replaceTopLeftLineBox->click();
        windowtest::Settle(*window_);
        QCOMPARE(dialogs_->questions.size(), size_t{1});
        QCOMPARE(options().topLeftLineText, result);
        QVERIFY(!options().replaceTopLeftLine);
        QCOMPARE(Passes(), 2);
    }

    void usageTextShowsInFront() {
        c().usageButton->click();
        QVERIFY(c().usageText->isVisible());
        // Raising a widget moves it to the end of its parent's child list, so the last direct
        // child is the one drawn over its siblings.
        QCOMPARE(window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(),
                 static_cast<QWidget*>(c().usageText));
        QCOMPARE(c().usageText->pos(), QPoint(10, 45));
        c().usageButton->click();
        QVERIFY(!c().usageText->isVisible());
        QCOMPARE(Passes(), 0);

        // Esc closes it too, wherever the keyboard is, and runs nothing.
        c().usageButton->click();
        c().usageText->setFocus();
        // Sent to whichever widget holds the focus, as a real key press would be, not to the usage
        // text by name.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!c().usageText->isVisible());
        // Esc has to release the button too, or its checked state would contradict the hidden
        // text.
        QVERIFY(!c().usageButton->isChecked());
        QCOMPARE(Passes(), 0);
    }

    void usageTextTellsOfTheWaysThroughTheProgram() {
        const QString text = c().usageText->toPlainText();
        for (const char* said : {"Ctrl+O", "F5", "自动套用图框", "右键", "合成PDF", "生成图纸目录",
                                 "PDF导出PNG", "Esc", "询问是否替换", "【继续】"})
            QVERIFY2(text.contains(QString::fromUtf8(said)), said);
        // Nothing of another program, nor of copying this one into the drawing folder.
        QVERIFY(!text.contains(QStringLiteral("Acrobat")));
        QVERIFY(!text.contains(QStringLiteral("将本软件置于")));
    }

    void pageTextsRebuildTheTemplate() {
        // Passes in the page-number mode leave the sample in the hint label.
        c().pageNumberModeButton->click();
        windowtest::Settle(*window_);
        c().currentPageEdit->setText(QStringLiteral("第1"));
        windowtest::Settle(*window_);
        QCOMPARE(c().totalPagesLabel->toolTip(), QStringLiteral("第1页"));
        // With the total still empty, the sample keeps the blank that separates the two halves,
        // whereas the tool tip above ends without it.
        QCOMPARE(c().hintLabel->text(), QStringLiteral("页码样例：第1页 "));
        c().totalPagesEdit->setText(QStringLiteral("共10"));
        // Both parts get 页 appended and are joined by a blank: "第1" and "共10" give "第1页 共10页".
        // This and the hint are checked before settling, so they must follow the typing and not
        // the pass.
        QCOMPARE(c().totalPagesLabel->toolTip(), QStringLiteral("第1页 共10页"));
        QCOMPARE(options().pageNumberTemplate, QStringLiteral("第1页 共10页"));
        QCOMPARE(c().hintLabel->text(), QStringLiteral("页码样例：第1页 共10页"));
        windowtest::Settle(*window_);
        // One pass each for the mode button, the current page and the total pages.
        QCOMPARE(Passes(), 3);
    }

    void focusReturnsAfterTheRun() {
        // A check box leaves the focus where the pass put it: on the drawing list.
        c().autoSaveBox->setFocus();
        c().autoSaveBox->click();
        windowtest::Settle(*window_);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c().drawingList));
        // Text and combo boxes keep it while their pass runs and after it.
        c().contentModeButton->click();
        QTest::keyClicks(c().cellEdits[0], QStringLiteral("1"));
        windowtest::Settle(*window_);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c().cellEdits[0]));
        // Moves the focus away first, so the final check cannot succeed on focus left over from an
        // earlier step.
        c().drawingList->setFocus();
        QTest::keyClick(c().editFontSizeCombo, Qt::Key_Down);
        windowtest::Settle(*window_);
        QVERIFY(c().editFontSizeCombo->hasFocus());
    }
};

// The macro supplies main() with the QApplication that widgets need. As the class is defined in
// this source file, its moc output must be included after it.
QTEST_MAIN(ActionsTest)
#include "ActionsTest.moc"
