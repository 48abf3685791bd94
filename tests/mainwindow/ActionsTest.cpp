// What each user action on the option controls does: which fields it writes, how many pipeline
// passes it starts, the exclusive position pairs and their guard, the replacement-text prompt,
// the usage text, the page-number template and where the keyboard focus ends.
#include "WindowTestSupport.h"

#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "processing/Session.h"

#include <QAbstractButton>
#include <QApplication>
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

class ActionsTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<windowtest::ScriptedDialogs> dialogs_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<windowtest::PassCounter> counter_;

    const Controls& c() const { return window_->controls(); }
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
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        counter_ = std::make_unique<windowtest::PassCounter>(c().lstF);

        QVERIFY(!c().chk[2]->isEnabled());
        c().cmd[0]->click();  // "a.png" is no standard frame: a beep, nothing else
        QCOMPARE(dialogs_->beeps, 1);
        QCOMPARE(Passes(), 0);
        QVERIFY(!c().chk[2]->isEnabled());
        c().lstF->setCurrentRow(1);
        c().cmd[0]->click();
        QCOMPARE(window_->session().Standard().fileName, QStringLiteral("竣工图框.png"));
        for (int i = 1; i <= 20; ++i)
            QVERIFY(c().chk[i]->isEnabled());
        QCOMPARE(Passes(), 2);  // the selection and the designation
        counter_->passes = 0;
    }

  private slots:
    void init() { OpenDesignated(); }
    void cleanup() {
        counter_.reset();
        window_.reset();
        dialogs_.reset();
        dir_.reset();
    }

    void actionStartsItsPasses_data() {
        QTest::addColumn<std::function<void(const Controls&)>>("action");
        QTest::addColumn<int>("passes");
        using Action = std::function<void(const Controls&)>;
        const auto click = [](int box) {
            return Action([box](const Controls& c) { c.chk[box]->click(); });
        };
        QTest::newRow("mode button") << Action([](const Controls& c) { c.opt[1]->click(); }) << 1;
        QTest::newRow("usage text button") << click(12) << 0;
        QTest::newRow("frame class indicator") << click(1) << 0;
        QTest::newRow("table class indicator") << click(6) << 0;
        for (const windowtest::FlagBox& box : windowtest::kFlagBoxes)
            QTest::newRow(qPrintable(QStringLiteral("Chk(%1)").arg(box.index)))
                << click(box.index) << 1;
        QTest::newRow("Chk(15), partner of a pair") << click(15) << 1;
        QTest::newRow("Chk(17), partner of a pair") << click(17) << 1;
        QTest::newRow("choice from a combo list")
            << Action([](const Controls& c) { QTest::keyClick(c.cob[0], Qt::Key_Down); }) << 1;
        QTest::newRow("typing into a combo")
            << Action([](const Controls& c) { QTest::keyClicks(c.cob[3], QStringLiteral("6")); })
            << 0;
        QTest::newRow("two characters into a cell edit")
            << Action([](const Controls& c) { QTest::keyClicks(c.tt[1], QStringLiteral("ab")); })
            << 2;
        QTest::newRow("one character into the total pages")
            << Action([](const Controls& c) { QTest::keyClicks(c.tt[4], QStringLiteral("9")); })
            << 1;
    }

    void actionStartsItsPasses() {
        QFETCH(std::function<void(const Controls&)>, action);
        QFETCH(int, passes);
        dialogs_->answers.push_back(QStringLiteral("x"));  // for the prompt of Chk(8)
        action(c());
        QCOMPARE(Passes(), passes);
    }

    void everyControlWritesItsField() {
        for (const windowtest::FlagBox& box : windowtest::kFlagBoxes) {
            const bool before = options().*box.flag;
            c().chk[box.index]->click();
            QVERIFY2(options().*box.flag == !before, qPrintable(QString::number(box.index)));
            QCOMPARE(c().chk[box.index]->isChecked(), options().*box.flag);
        }
        const QString* comboFields[] = {&options().pageNumberAreaSize,
                                        &options().pageNumberFontSize, &options().editFontName,
                                        &options().editFontSize};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(c().cob[i], Qt::Key_Down);  // chosen from the list
            QCOMPARE(*comboFields[i], c().cob[i]->itemText(1));
            c().cob[i]->lineEdit()->selectAll();
            QTest::keyClicks(c().cob[i], QStringLiteral("77"));  // typed
            QCOMPARE(*comboFields[i], QStringLiteral("77"));
        }
        const QString* textFields[] = {&options().cellEdits[0], &options().cellEdits[1],
                                       &options().cellEdits[2], &options().currentPageText,
                                       &options().totalPagesText};
        for (int i = 0; i < 5; ++i) {
            c().tt[i]->setText(QStringLiteral("第 %1").arg(i));
            QCOMPARE(*textFields[i], QStringLiteral("第 %1").arg(i));
        }
        const processing::ProcessingMode modes[] = {processing::ProcessingMode::EditContent,
                                                    processing::ProcessingMode::PageNumbers,
                                                    processing::ProcessingMode::SwapFrame};
        for (int i : {1, 2, 0}) {
            c().opt[i]->click();
            QCOMPARE(options().mode, modes[(i + 2) % 3]);
            for (int panel = 0; panel < 3; ++panel)
                QCOMPARE(c().pic[panel]->isVisibleTo(window_.get()), panel == i);
        }
    }

    void positionPairsStayExclusive() {
        struct Step {
            int box;
            bool centered;  // expected afterwards
            bool atTop;
        };
        // 中间 off->on, 右边 off->on, 右边 on->off, 顶部 on->off, 底部 on->off, 底部 off->on.
        const Step steps[] = {{14, true, true},  {15, false, true}, {15, true, true},
                              {16, true, false}, {17, true, true},  {17, true, false}};
        int expectedPasses = 0;
        for (const Step& step : steps) {
            c().chk[step.box]->click();
            ++expectedPasses;
            QCOMPARE(Passes(), expectedPasses);
            QCOMPARE(c().chk[14]->isChecked(), step.centered);
            QCOMPARE(c().chk[15]->isChecked(), !step.centered);
            QCOMPARE(c().chk[16]->isChecked(), step.atTop);
            QCOMPARE(c().chk[17]->isChecked(), !step.atTop);
            QCOMPARE(options().pageNumberCentered, step.centered);
            QCOMPARE(options().pageNumberAtTop, step.atTop);
            QVERIFY(c().pic[2]->isEnabled());
        }
        // While the panel is disabled a box of a pair changes alone and nothing runs: this is
        // what keeps the partner's own change from running the rule a second time.
        c().pic[2]->setEnabled(false);
        c().chk[14]->setChecked(false);
        QVERIFY(!c().chk[15]->isChecked());
        QCOMPARE(Passes(), expectedPasses);
    }

    void replacementTextPrompt_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("result");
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
        options().topLeftLineText = stored;
        dialogs_->answers.push_back(answer);
        c().chk[8]->click();
        QCOMPARE(dialogs_->questions.size(), size_t{1});
        QCOMPARE(dialogs_->questions[0].title, QStringLiteral("输入提示"));
        QCOMPARE(dialogs_->questions[0].text, QStringLiteral("请输入要替换后的文字内容"));
        QCOMPARE(dialogs_->questions[0].proposal, proposal);
        QCOMPARE(options().topLeftLineText, result);
        QCOMPARE(c().chk[8]->toolTip(), result);
        QVERIFY(c().chk[8]->isChecked());
        QVERIFY(options().replaceTopLeftLine);
        QCOMPARE(Passes(), 1);

        // Unticking asks nothing and keeps the text.
        c().chk[8]->click();
        QCOMPARE(dialogs_->questions.size(), size_t{1});
        QCOMPARE(options().topLeftLineText, result);
        QVERIFY(!options().replaceTopLeftLine);
        QCOMPARE(Passes(), 2);
    }

    void usageTextShowsInFront() {
        c().chk[12]->click();
        QVERIFY(c().tsm->isVisible());
        QCOMPARE(window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(),
                 static_cast<QWidget*>(c().tsm));
        QCOMPARE(c().tsm->pos(), QPoint(10, 45));
        c().chk[12]->click();
        QVERIFY(!c().tsm->isVisible());
        QCOMPARE(Passes(), 0);
    }

    void pageTextsRebuildTheTemplate() {
        // Passes in the page-number mode leave the sample in the hint label.
        c().opt[2]->click();
        c().tt[3]->setText(QStringLiteral("第1"));
        QCOMPARE(c().lab[12]->toolTip(), QStringLiteral("第1页"));
        QCOMPARE(c().lab[2]->text(), QStringLiteral("页码样例：第1页 "));
        c().tt[4]->setText(QStringLiteral("共10"));
        QCOMPARE(c().lab[12]->toolTip(), QStringLiteral("第1页 共10页"));
        QCOMPARE(options().pageNumberTemplate, QStringLiteral("第1页 共10页"));
        QCOMPARE(c().lab[2]->text(), QStringLiteral("页码样例：第1页 共10页"));
        QCOMPARE(Passes(), 3);
    }

    void focusReturnsAfterTheRun() {
        // A check box leaves the focus where the pass put it: on the drawing list.
        c().tt[0]->setFocus();
        c().chk[11]->click();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c().lstF));
        // Text and combo boxes take it back after their pass.
        c().opt[1]->click();
        QTest::keyClicks(c().tt[0], QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c().tt[0]));
        c().lstF->setFocus();
        QTest::keyClick(c().cob[3], Qt::Key_Down);
        QVERIFY(c().cob[3]->hasFocus());
    }
};

QTEST_MAIN(ActionsTest)
#include "ActionsTest.moc"
