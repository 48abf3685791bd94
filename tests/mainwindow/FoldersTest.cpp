// The window and its folders over time: the options, the modes' panels and the standard frame
// remembered per folder and restored when it is opened again (the status line says so, and a
// standard frame changed on disk is measured again); the list following the folder as other
// programs change it, keeping the selection.
#include "WindowTestSupport.h"

#include "mainwindow/DrawingList.h"
#include "samples/SampleSet.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using mainwindow::MainWindow;

class FoldersTest final : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir samples_;
    QTemporaryDir other_;
    QTemporaryDir store_;
    std::unique_ptr<QSettings> settings_;
    windowtest::ScriptedDialogs dialogs_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<windowtest::PassCounter> counter_;
    QStringList passedFiles_;

    const mainwindow::Controls& c() const { return window_->controls(); }

    void Open(const QString& folder) {
        window_ = std::make_unique<MainWindow>(folder, &dialogs_, settings_.get());
        counter_ = std::make_unique<windowtest::PassCounter>(*window_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        windowtest::Settle(*window_);
    }
    void Close() {
        window_->close();
        counter_.reset();
        window_.reset();
    }
    void Select(const QString& name) {
        c().drawingList->setCurrentRow(static_cast<int>(window_->session().Drawings().indexOf(name)));
        windowtest::Settle(*window_);
    }

  private slots:
    void initTestCase() {
        QVERIFY(samples_.isValid() && other_.isValid() && store_.isValid());
        QString error;
        QVERIFY2(samples::MakeSampleSet(samples_.path(), &error), qPrintable(error));
        QVERIFY(windowtest::WriteBlankPages(other_.path(), {{QStringLiteral("x.png"), QSize(80, 60)}}));
        settings_ = std::make_unique<QSettings>(store_.filePath(QStringLiteral("morvane.ini")),
                                                QSettings::IniFormat);
    }

    void optionsPanelsAndTheStandardFrameComeBackWithTheirFolder() {
        // A day's work in the sample folder, as a user does it.
        Open(samples_.path());
        Select(QStringLiteral("竣工图框.png"));
        c().designateButton->click();
        windowtest::Settle(*window_);
        QVERIFY(window_->session().Standard().measured);
        const processing::StandardFrame measured = window_->session().Standard();
        QVERIFY(c().applyStandardFrameBox->isChecked());  // the designation ticked it
        c().pageNumberModeButton->click();
        c().currentPageEdit->setText(QStringLiteral("第3"));
        c().exactAnalysisAction->trigger();
        windowtest::Settle(*window_);
        const processing::ProcessingOptions worked = window_->session().Options();

        // Another folder: nothing remembered there, the options go on as they are.
        dialogs_.folderAnswer = other_.path();
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        windowtest::Settle(*window_);
        QCOMPARE(window_->session().WorkingFolder(), other_.path());
        QVERIFY(!c().statusLine->FullText().contains(QStringLiteral("已恢复")));
        c().contentModeButton->click();  // changed here, remembered for this folder
        windowtest::Settle(*window_);

        // Back again: everything as it was left there, and said so; no new measurement.
        counter_->passes = 0;
        dialogs_.folderAnswer = samples_.path();
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        windowtest::Settle(*window_);
        QCOMPARE(counter_->passes, 1);
        const processing::ProcessingOptions& back = window_->session().Options();
        for (const processing::OptionSpec& spec : processing::OptionTable())
            for (int entry = 0; entry < spec.entries; ++entry)
                QCOMPARE(processing::OptionText(back, spec, entry),
                         processing::OptionText(worked, spec, entry));
        QVERIFY(c().pageNumberPanel->isVisible() && !c().swapPanel->isVisible());
        QVERIFY(c().pageNumberModeButton->isChecked());
        QCOMPARE(c().currentPageEdit->text(), QStringLiteral("第3"));
        QVERIFY(c().applyStandardFrameBox->isChecked() && c().applyStandardFrameBox->isEnabled());
        QVERIFY(c().exactAnalysisAction->isChecked());
        QCOMPARE(window_->session().Standard().fileName, measured.fileName);
        QVERIFY(window_->session().Standard().measured);
        QCOMPARE(window_->session().Standard().regions, measured.regions);
        QVERIFY2(c().statusLine->FullText().contains(QStringLiteral("已恢复上次在此目录中的设置")),
                 qPrintable(c().statusLine->FullText()));
        // Saving is not remembered: opening the folder next time must not write by itself.
        c().autoSaveBox->click();
        windowtest::Settle(*window_);
        Close();

        // The next run of the program, after the standard frame was saved again by hand: the
        // frame is measured again before the first page.
        QFile frame(QDir(samples_.path()).filePath(QStringLiteral("竣工图框.png")));
        QVERIFY(frame.open(QIODevice::ReadWrite));
        QVERIFY(frame.setFileTime(QDateTime::currentDateTime().addSecs(120),
                                  QFileDevice::FileModificationTime));
        frame.close();
        Open(samples_.path());
        QVERIFY(c().pageNumberModeButton->isChecked());
        QVERIFY(!c().autoSaveBox->isChecked());
        QVERIFY(window_->session().Standard().measured);
        QVERIFY2(c().statusLine->FullText().contains(QStringLiteral("已重新测量")),
                 qPrintable(c().statusLine->FullText()));
        Close();

        // The other folder kept its own mode.
        Open(other_.path());
        QVERIFY(c().contentModeButton->isChecked());
        QVERIFY(c().contentPanel->isVisible());
        Close();
    }

    // Another program (the PDF export, a file manager) adds and removes pages: the list follows
    // without F5, and the selected page stays selected and is not processed again.
    void theListFollowsTheFolderAndKeepsTheSelection() {
        QTemporaryDir dir;
        QVERIFY(windowtest::WriteBlankPages(dir.path(), {{QStringLiteral("a.png"), QSize(80, 60)},
                                                         {QStringLiteral("b.png"), QSize(80, 60)}}));
        Open(dir.path());
        Select(QStringLiteral("b.png"));
        counter_->passes = 0;
        QVERIFY(windowtest::WriteBlankPages(dir.path(), {{QStringLiteral("0.png"), QSize(80, 60)},
                                                         {QStringLiteral("c.png"), QSize(80, 60)}}));
        QTRY_COMPARE_WITH_TIMEOUT(c().drawingList->count(), 4, 10'000);
        QCOMPARE(window_->session().SelectedName(), QStringLiteral("b.png"));
        QCOMPARE(c().drawingList->currentItem()->text(), QStringLiteral("b.png"));
        windowtest::Settle(*window_);
        QCOMPARE(counter_->passes, 0);

        // The selected page removed: the one now in its place is selected and shown.
        QVERIFY(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("b.png"))));
        QTRY_COMPARE_WITH_TIMEOUT(c().drawingList->count(), 3, 10'000);
        windowtest::Settle(*window_);
        QCOMPARE(window_->session().SelectedName(), QStringLiteral("c.png"));
        QCOMPARE(counter_->passes, 1);

        // F5 reads it at once, keeping the selection too.
        counter_->passes = 0;
        QVERIFY(windowtest::WriteBlankPages(dir.path(), {{QStringLiteral("1.png"), QSize(80, 60)}}));
        QTest::keyClick(window_.get(), Qt::Key_F5);
        QCOMPARE(c().drawingList->count(), 4);
        QCOMPARE(window_->session().SelectedName(), QStringLiteral("c.png"));
        QCOMPARE(c().drawingList->currentItem()->text(), QStringLiteral("c.png"));
        windowtest::Settle(*window_);
        QCOMPARE(counter_->passes, 0);
        Close();
    }
};

QTEST_MAIN(FoldersTest)
#include "FoldersTest.moc"
