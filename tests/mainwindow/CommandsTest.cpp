// The commands of the main window by caption, on the sample drawing set: designating the
// standard frame, editing region entries through the input box, the batch run in the frame-swap
// mode, the PDF export window and its return, exit; and the drawing list held disabled while a
// pass yields to the window system.
#include "WindowTestSupport.h"

#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/HighlightFrame.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Preview.h"
#include "pdfexport/ExportWindow.h"
#include "processing/DrawingFolder.h"
#include "processing/Session.h"
#include "samples/SampleSet.h"
#include "widgets/CanvasView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>

using mainwindow::MainWindow;

namespace {

QString PageOfKind(samples::PageKind kind) {
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages)
        if (page.kind == kind && page.skewDegrees == 0) return page.fileName;
    return {};
}

}  // namespace

class CommandsTest final : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir samples_;  // made once; tests that write results clear OK first
    std::unique_ptr<QTemporaryDir> blank_;
    std::unique_ptr<windowtest::ScriptedDialogs> dialogs_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<windowtest::PassCounter> counter_;

    const mainwindow::Controls& c() const { return window_->controls(); }
    processing::Session& session() { return window_->session(); }

    void Open(const QString& folder) {
        dialogs_ = std::make_unique<windowtest::ScriptedDialogs>();
        window_ = std::make_unique<MainWindow>(folder, dialogs_.get());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        counter_ = std::make_unique<windowtest::PassCounter>(*window_);
        windowtest::Settle(*window_);
    }

    void OpenBlank() {
        blank_ = std::make_unique<QTemporaryDir>();
        QVERIFY(blank_->isValid());
        QVERIFY(windowtest::WriteBlankPages(blank_->path(),
                                            {{QStringLiteral("b.png"), QSize(300, 200)}}));
        Open(blank_->path());
    }

    void Select(const QString& name) {
        const int row = session().Drawings().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        c().drawingList->setCurrentRow(row);
        QCOMPARE(session().SelectedName(), name);
        windowtest::Settle(*window_);
    }

    void DesignateStandardFrame() {
        Select(QStringLiteral("竣工图框.png"));
        c().designateButton->click();
        windowtest::Settle(*window_);
        QVERIFY(session().Standard().measured);
    }

    void DoubleClickEntry(QListWidget* list, int row) {
        windowtest::DoubleClick(list->viewport(), list->visualItemRect(list->item(row)).center());
        windowtest::Settle(*window_);
    }

  private slots:
    void initTestCase() {
        QVERIFY(samples_.isValid());
        QString error;
        QVERIFY2(samples::MakeSampleSet(samples_.path(), &error), qPrintable(error));
    }

    void cleanup() {
        counter_.reset();
        window_.reset();
        dialogs_.reset();
        blank_.reset();
    }

    void designationMeasuresTheStandardFrame() {
        Open(samples_.path());
        QVERIFY(!c().standardRegionList->isEnabled());
        DesignateStandardFrame();
        QVERIFY(c().standardRegionList->isEnabled());
        QVERIFY(c().frameClassBox->isChecked());
        for (const QCheckBox* box : window_->findChildren<QCheckBox*>())
            QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
        using Frame = mainwindow::Preview::Frame;
        for (Frame which : {Frame::Mark, Frame::DrawingArea, Frame::Title, Frame::Number})
            QVERIFY(c().preview->Highlight(which)->isVisible());
        QCOMPARE(c().preview->Highlight(Frame::Title)->geometry(),
                 *session().Standard().regions.title);
        QCOMPARE(dialogs_->beeps, 0);

        // Another page disables the red list again.
        Select(PageOfKind(samples::PageKind::Frame));
        QVERIFY(!c().standardRegionList->isEnabled());
    }

    void regionEntryEditsThroughTheInputBox() {
        Open(samples_.path());
        Select(PageOfKind(samples::PageKind::Frame));
        QVERIFY(c().drawingRegionList->isEnabled());
        const int rows = session().TitleBlock().Rows();
        const int columns = session().TitleBlock().Columns();
        QCOMPARE(rows, 2);
        QVERIFY(columns >= 10);

        struct Edit {
            std::optional<QString> answer;
            QString entry;  // afterwards
            int beeps;
            int passes;
        };
        const QString label = QStringLiteral("图名区域行列号：");
        const QString unchanged = label + QStringLiteral("1,9");
        const Edit edits[] = {
            {QStringLiteral("2"), unchanged, 0, 0},
            {QStringLiteral("2，5"), unchanged, 0, 0},
            {QString(), unchanged, 0, 0},
            {std::nullopt, unchanged, 0, 0},
            {QStringLiteral("2,5"), label + QStringLiteral("2,5"), 0, 1},
            {QStringLiteral("0,7"), label + QStringLiteral("1,7"), 0, 1},
            {QStringLiteral("99,2"), label + QStringLiteral("2,2"), 1, 1},
            {QStringLiteral("99,99"), label + QStringLiteral("2,%1").arg(columns), 2, 1},
            {QStringLiteral("1,4,x"), label + QStringLiteral("1,4"), 0, 1},
            {QStringLiteral("1.5,3"), label + QStringLiteral("2,3"), 0, 1},
            {QStringLiteral(" 2.5 ,\t3"), label + QStringLiteral("2,3"), 0, 1},
        };
        QString before = unchanged;
        for (const Edit& edit : edits) {
            dialogs_->questions.clear();
            dialogs_->beeps = 0;
            counter_->passes = 0;
            dialogs_->answers.push_back(edit.answer);
            DoubleClickEntry(c().drawingRegionList, 0);
            QCOMPARE(dialogs_->questions.size(), size_t{1});
            const auto& box = dialogs_->questions.front();
            QCOMPARE(box.title, QStringLiteral("输入提示"));
            QCOMPARE(
                box.text,
                QStringLiteral("    图框下方两行表格行列号定位\n\n请输入用“,”号分隔的") + label);
            QCOMPARE(box.proposal, before.mid(8));
            QCOMPARE(c().drawingRegionList->item(0)->text(), edit.entry);
            QCOMPARE(label + session().Options().drawingFrameRegions.title.Text(), edit.entry);
            QCOMPARE(dialogs_->beeps, edit.beeps);
            if (edit.beeps > 0)  // and the status line says why
                QVERIFY(c().statusLine->text().contains(QStringLiteral("行列号超出表格")));
            QCOMPARE(counter_->passes, edit.passes);
            before = edit.entry;
        }
        QCOMPARE(c().drawingRegionList->item(1)->text(), QStringLiteral("图号区域行列号：2,10"));

        // The red list answers only while the standard frame is the selected page.
        dialogs_->questions.clear();
        DoubleClickEntry(c().standardRegionList, 0);
        QVERIFY(dialogs_->questions.empty());
    }

    void swapFrameBatchWritesTheComposedPages() {
        QDir(processing::OutputFolderOf(samples_.path())).removeRecursively();
        Open(samples_.path());
        QVERIFY(!c().applyStandardFrameBox->isChecked());
        DesignateStandardFrame();
        // The designation ticks 自动套用图框 (and says so): the frame is meant to be used.
        QVERIFY(c().applyStandardFrameBox->isChecked());
        QVERIFY2(c().statusLine->FullText().contains(QStringLiteral("勾选了“自动套用图框”")),
                 qPrintable(c().statusLine->FullText()));
        c().autoSaveBox->click();  // save
        c().drawingList->setCurrentRow(0);
        // A list too low for every entry scrolls as the batch walks down.
        window_->resize(900, 300);
        QVERIFY(c().drawingList->VisibleRows() < c().drawingList->count());
        QCOMPARE(c().drawingList->TopRow(), 0);
        dialogs_->messages.clear();
        // The list's first scroll: the status line then names the entry it scrolled for.
        std::optional<std::pair<QString, int>> firstScroll;
        connect(c().drawingList->verticalScrollBar(), &QScrollBar::valueChanged, this, [&] {
            if (!firstScroll) firstScroll.emplace(c().statusLine->text(), c().drawingList->TopRow());
        });
        c().batchButton->click();
        // The batch runs on workers; the window goes on meanwhile.
        QCOMPARE(c().batchButton->text(), QStringLiteral("停止"));
        QTRY_VERIFY_WITH_TIMEOUT(!session().BatchRunning(), 120'000);

        const QDir ok(processing::OutputFolderOf(samples_.path()));
        const QStringList written = ok.entryList(QDir::Files);
        const int done = static_cast<int>(written.size());
        QCOMPARE(c().statusLine->text(), QStringLiteral("共完成 %1 个文件处理").arg(done));
        // The start message is a question, naming the first page and the count.
        QCOMPARE(dialogs_->asked.size(), size_t{1});
        QCOMPARE(dialogs_->asked[0].title, QStringLiteral("Morvane"));
        QVERIFY(dialogs_->asked[0].text.startsWith(
            QStringLiteral("将要自动执行，此期间请不要进行任何操作，完成后会有提示！")));
        // The standard frame is no page of the batch, and not counted as one.
        QVERIFY(dialogs_->asked[0].text.contains(QStringLiteral("从“%1”开始，共 %2 个文件。")
                                                     .arg(session().Drawings().front())
                                                     .arg(session().Drawings().size() - 1)));
        QCOMPARE(dialogs_->messages.size(), size_t{1});
        QCOMPARE(dialogs_->messages[0].title, QStringLiteral("Morvane"));
        QVERIFY(dialogs_->messages[0].text.startsWith(
            QStringLiteral("已经成功完成 %1 个图片操作").arg(done)));

        // Every drawing is done: frame-class sheets composed on the standard frame, table-class
        // pages edited in place; the standard frame itself is measured, never written.
        const QImage standard(QDir(samples_.path()).filePath(QStringLiteral("竣工图框.png")));
        QStringList expected;
        for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
            if (page.kind == samples::PageKind::StandardFrame) continue;
            expected << page.fileName;
            if (page.kind == samples::PageKind::Frame)
                QCOMPARE(QImage(ok.filePath(page.fileName)).size(), standard.size());
        }
        std::sort(expected.begin(), expected.end());
        QStringList sorted = written;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, expected);
        // The batch marked its place in the list; the selection stayed where it started.
        QCOMPARE(c().drawingList->currentRow(), 0);
        QCOMPARE(c().drawingList->ProgressRow(), -1);  // the mark goes with the batch
        // The first entry below the visible rows goes to the top (as far as the list scrolls),
        // not just into view at the bottom.
        const int rows = c().drawingList->VisibleRows();
        QVERIFY(firstScroll);
        QVERIFY2(firstScroll->first.contains(
                     QStringLiteral("%1 / %2").arg(rows + 1).arg(c().drawingList->count())),
                 qPrintable(firstScroll->first));
        QCOMPARE(firstScroll->second, std::min(rows, c().drawingList->count() - rows));
        const QRect last =
            c().drawingList->visualItemRect(c().drawingList->item(c().drawingList->count() - 1));
        QVERIFY(last.top() >= 0 && last.bottom() < c().drawingList->viewport()->height());
        QVERIFY(c().drawingList->isEnabled());
    }

    // Leaving, or the batch button, while the batch is at its first pages: the pages in hand (one
    // a worker) are finished and saved, nothing after them is written.
    void aBatchStopsAfterThePageInHand_data() {
        QTest::addColumn<bool>("byLeaving");
        QTest::newRow("batch button") << false;
        QTest::newRow("leaving") << true;
    }
    void aBatchStopsAfterThePageInHand() {
        QFETCH(bool, byLeaving);
        QDir(processing::OutputFolderOf(samples_.path())).removeRecursively();
        Open(samples_.path());
        c().autoSaveBox->click();
        c().drawingList->setCurrentRow(0);
        windowtest::Settle(*window_);
        c().batchButton->click();
        QCOMPARE(c().batchButton->text(), QStringLiteral("停止"));
        if (byLeaving) {
            c().exitButton->click();
        } else {
            c().batchButton->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!session().BatchRunning(), 60'000);
        QCOMPARE(c().batchButton->text(), QStringLiteral("继续"));
        const QStringList written =
            QDir(processing::OutputFolderOf(samples_.path())).entryList(QDir::Files);
        // The selected page was written by its own pass already; the batch ends with the pages its
        // workers had in hand.
        const int workers = std::max(1, QThread::idealThreadCount());
        QVERIFY(!written.isEmpty() && written.size() <= 1 + workers);
        QVERIFY(written.size() < session().Drawings().size() - 1);
        QCOMPARE(written, session().Drawings().mid(0, written.size()));
        QTRY_COMPARE_WITH_TIMEOUT(window_->isVisible(), !byLeaving, 60'000);
        QVERIFY(dialogs_->messages.back().text.contains(QStringLiteral("已停止")));
        QVERIFY(c().statusLine->text().contains(QStringLiteral("已停止")));
        if (byLeaving) return;

        // 继续: the same batch again, the pages written before the stop kept, not run again.
        QCOMPARE(c().batchButton->text(), QStringLiteral("继续"));
        dialogs_->asked.clear();
        dialogs_->messages.clear();
        c().batchButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!session().BatchRunning(), 120'000);
        QCOMPARE(dialogs_->asked.size(), size_t{1});
        QVERIFY2(dialogs_->asked[0].text.contains(
                     QStringLiteral("其中 %1 个文件已完成").arg(written.size())),
                 qPrintable(dialogs_->asked[0].text));
        QVERIFY2(dialogs_->messages.back().text.contains(
                     QStringLiteral("另有 %1 个文件已完成，未再处理").arg(written.size())),
                 qPrintable(dialogs_->messages.back().text));
        QCOMPARE(c().batchButton->text(), QStringLiteral("自动执行"));
    }

    void resultsAreBoundAndCataloguedFromTheListsMenu() {
        QDir(processing::OutputFolderOf(samples_.path())).removeRecursively();
        Open(samples_.path());
        DesignateStandardFrame();
        c().autoSaveBox->click();
        c().drawingList->setCurrentRow(0);
        c().batchButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!session().BatchRunning(), 120'000);
        // The status line names what a frame page reads.
        Select(PageOfKind(samples::PageKind::Frame));
        QVERIFY(c().statusLine->text().contains(QStringLiteral("图号：S-")));

        const QDir ok(processing::OutputFolderOf(samples_.path()));
        dialogs_->messages.clear();
        c().packResultsAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_->messages.size(), size_t{1}, 120'000);
        const QString pdf = ok.filePath(QFileInfo(samples_.path()).fileName() + ".pdf");
        QVERIFY(QFile::exists(pdf));
        QVERIFY(dialogs_->messages[0].text.contains(QDir::toNativeSeparators(pdf)));

        dialogs_->messages.clear();
        c().catalogueResultsAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_->messages.size(), size_t{1}, 120'000);
        QVERIFY(QFile::exists(ok.filePath(QStringLiteral("图纸目录.csv"))));
        QVERIFY(QFile::exists(ok.filePath(QStringLiteral("图纸目录.png"))));
        QCOMPARE(dialogs_->messages.size(), size_t{1});
        QVERIFY(dialogs_->messages[0].text.contains(QStringLiteral("图纸目录.csv")));
        QDir(processing::OutputFolderOf(samples_.path())).removeRecursively();
    }

    // The folder's PDF set, turned into its as-built set on the designated standard frame with
    // the window's options; while it runs the same entry stops it.
    void aPdfSetOfTheFolderBecomesItsAsBuiltSetFromTheListsMenu() {
        QDir(processing::OutputFolderOf(samples_.path())).removeRecursively();
        Open(samples_.path());
        DesignateStandardFrame();
        QAction* asBuilt = nullptr;
        for (QAction* action : c().drawingList->actions()) {
            if (action->objectName() == QStringLiteral("asBuiltAction")) asBuilt = action;
        }
        QVERIFY(asBuilt != nullptr);
        const QString caption = asBuilt->text();
        QStringList captionsWhileRunning;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this,
                [&] { captionsWhileRunning << asBuilt->text(); });
        watcher.start(1);
        dialogs_->messages.clear();
        asBuilt->trigger();
        watcher.stop();
        const QString pdf = QDir(processing::OutputFolderOf(samples_.path()))
                                .filePath(samples::DescribeSampleSet().pdfFileName);
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(dialogs_->messages.size(), size_t{1});
        QVERIFY(dialogs_->messages[0].text.contains(QDir::toNativeSeparators(pdf)));
        QVERIFY(dialogs_->messages[0].text.contains(QStringLiteral("共 12 页")));
        QVERIFY(c().statusLine->text().contains(QStringLiteral("已生成竣工图PDF")));
        QVERIFY(captionsWhileRunning.contains(QStringLiteral("停止生成竣工图PDF")));
        QCOMPARE(asBuilt->text(), caption);
        // The window composes on the frame whatever its box says, as the command line does.
        QVERIFY(!dialogs_->messages[0].text.contains(QStringLiteral("未选“自动套用图框”")));

        // Again: the PDF in OK is replaced only on 确定 (Enter keeps it).
        const QDateTime written = QFileInfo(pdf).lastModified();
        dialogs_->asked.clear();
        dialogs_->okAnswers = {false};
        asBuilt->trigger();
        QCOMPARE(dialogs_->asked.size(), size_t{1});
        QVERIFY(dialogs_->asked[0].text.startsWith(QStringLiteral("OK 中已有竣工图PDF，替换吗？")));
        QCOMPARE(dialogs_->okDefaults, std::vector<bool>{false});
        QCOMPARE(dialogs_->messages.size(), size_t{1});
        QCOMPARE(QFileInfo(pdf).lastModified(), written);
        QVERIFY(c().statusLine->text().contains(QStringLiteral("已取消")));
        QDir(processing::OutputFolderOf(samples_.path())).removeRecursively();
    }

    // Without a designated frame the as-built set asks first; 取消 runs nothing.
    void anAsBuiltSetWithoutAFrameAsksFirst() {
        QDir(processing::OutputFolderOf(samples_.path())).removeRecursively();
        Open(samples_.path());
        QAction* asBuilt = nullptr;
        for (QAction* action : c().drawingList->actions()) {
            if (action->objectName() == QStringLiteral("asBuiltAction")) asBuilt = action;
        }
        QVERIFY(asBuilt != nullptr);
        dialogs_->okAnswers = {false};
        asBuilt->trigger();
        QCOMPARE(dialogs_->asked.size(), size_t{1});
        QVERIFY(dialogs_->asked[0].text.startsWith(QStringLiteral("未指定标准图框")));
        QVERIFY(dialogs_->messages.empty());
        QVERIFY(!QFileInfo::exists(processing::OutputFolderOf(samples_.path())));
    }

    // A page the user picks while the batch runs stays selected and in view; the batch only
    // moves its mark in the list and says how far it is.
    void aPageLookedAtDuringABatchStaysInView() {
        QDir(processing::OutputFolderOf(samples_.path())).removeRecursively();
        Open(samples_.path());
        c().pageNumberModeButton->click();
        c().drawingList->setCurrentRow(0);
        windowtest::Settle(*window_);
        QList<int> marks;
        c().batchButton->click();
        QVERIFY(session().BatchRunning());
        const int picked = c().drawingList->count() - 2;
        c().drawingList->setCurrentRow(picked);
        const QImage page(QDir(samples_.path()).filePath(session().Drawings()[picked]));
        QCOMPARE(c().preview->PageView()->Picture().convertToFormat(QImage::Format_RGB32),
                 page.convertToFormat(QImage::Format_RGB32));
        while (session().BatchRunning()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (c().drawingList->ProgressRow() >= 0) marks << c().drawingList->ProgressRow();
            QCOMPARE(c().drawingList->currentRow(), picked);
        }
        QVERIFY(!marks.isEmpty());
        QVERIFY(std::is_sorted(marks.begin(), marks.end()));
        QCOMPARE(c().drawingList->currentRow(), picked);
        QCOMPARE(session().SelectedIndex(), picked);
        QCOMPARE(c().preview->PageView()->Picture().convertToFormat(QImage::Format_RGB32),
                 page.convertToFormat(QImage::Format_RGB32));
        QVERIFY(!QFileInfo::exists(processing::OutputFolderOf(samples_.path())));
    }

    // Another folder opened with 自动保存 ticked: nothing is written into it, the box goes off and
    // the status line says so.
    void openingAnotherFolderNeverWritesIntoIt() {
        OpenBlank();
        c().pageNumberModeButton->click();
        c().autoSaveBox->click();
        windowtest::Settle(*window_);
        QVERIFY(c().autoSaveBox->isChecked());
        QTemporaryDir other;
        QVERIFY(windowtest::WriteBlankPages(other.path(), {{QStringLiteral("x.png"), QSize(300, 200)}}));
        dialogs_->folderAnswer = other.path();
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        windowtest::Settle(*window_);
        QCOMPARE(session().WorkingFolder(), QDir(other.path()).absolutePath());
        QVERIFY(!c().autoSaveBox->isChecked());
        QVERIFY(!session().Options().autoSave);
        QVERIFY(!QFileInfo::exists(processing::OutputFolderOf(other.path())));
        QVERIFY2(c().statusLine->FullText().contains(QStringLiteral("“自动保存”已取消")),
                 qPrintable(c().statusLine->FullText()));
    }

    void aRefusedDesignationSaysWhyInTheStatusLine() {
        Open(samples_.path());
        Select(PageOfKind(samples::PageKind::Frame));
        c().designateButton->click();
        QCOMPARE(dialogs_->beeps, 1);
        QVERIFY(c().statusLine->text().contains(PageOfKind(samples::PageKind::Frame)));
        QVERIFY(c().statusLine->text().contains(QStringLiteral("竣工图框")));
    }

    void anotherFolderByKeyOrDropAndTheListReadAgain() {
        OpenBlank();
        QTemporaryDir other;
        QVERIFY(
            windowtest::WriteBlankPages(other.path(), {{QStringLiteral("x.png"), QSize(80, 60)}}));
        QStringList opened;
        connect(window_.get(), &MainWindow::folderOpened, this,
                [&](const QString& folder) { opened << folder; });

        dialogs_->folderAnswer = other.path();
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(session().WorkingFolder(), other.path());
        QCOMPARE(session().Drawings(), QStringList{QStringLiteral("x.png")});
        QVERIFY(window_->windowTitle().endsWith(QDir::toNativeSeparators(other.path())));

        // F5 reads the folder again.
        QVERIFY(
            windowtest::WriteBlankPages(other.path(), {{QStringLiteral("y.png"), QSize(80, 60)}}));
        QTest::keyClick(window_.get(), Qt::Key_F5);
        QCOMPARE(c().drawingList->count(), 2);

        // A folder dropped on the window opens it.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(blank_->path())});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window_.get(), &drop);
        QCOMPARE(session().WorkingFolder(), blank_->path());
        QCOMPARE(opened, QStringList({other.path(), blank_->path()}));

        QTest::keyClick(window_.get(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 60'000);
    }

    void aChangeDuringAPassRunsOnceAfterIt() {
        OpenBlank();
        counter_->passes = 0;
        // Three changes while the first pass is in hand: the window takes each at once, and one
        // more pass, with all of them, runs when the first has ended.
        c().editCellsBox->click();
        QVERIFY(session().PassRunning());
        c().autoSaveBox->click();
        c().autoSaveBox->click();
        c().autoSaveBox->click();
        QVERIFY(session().Options().autoSave);
        QVERIFY(c().drawingList->isEnabled());
        windowtest::Settle(*window_);
        QCOMPARE(counter_->passes, 2);
        QVERIFY(!session().PassRunning());
    }

    void pdfExportHidesTheWindowUntilLeft() {
        OpenBlank();
        c().pdfExportButton->click();
        QVERIFY(!window_->isVisible());
        pdfexport::ExportWindow* exportWindow = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<pdfexport::ExportWindow*>(top)) exportWindow = found;
        QVERIFY(exportWindow && exportWindow->isVisible());

        // Pages exported meanwhile show up, and the page that was selected stays so.
        QVERIFY(windowtest::WriteBlankPages(blank_->path(),
                                            {{QStringLiteral("a.png"), QSize(100, 100)}}));
        counter_->passes = 0;
        exportWindow->close();
        QVERIFY(window_->isVisible());
        windowtest::Settle(*window_);
        QCOMPARE(c().drawingList->count(), 2);
        QCOMPARE(c().drawingList->currentRow(), 1);
        QCOMPARE(session().SelectedName(), QStringLiteral("b.png"));
        QCOMPARE(counter_->passes, 0);
    }

    // After a batch, a change of an option (a click on "中间") would replace the batch's result:
    // the window asks first, Enter keeps the result, and 取消 keeps it.
    void aPassAsksBeforeReplacingABatchsResult() {
        OpenBlank();
        c().pageNumberModeButton->click();
        c().autoSaveBox->click();
        windowtest::Settle(*window_);
        const QString result = processing::ResultPath(blank_->path(), QStringLiteral("b.png"));
        // The page's own pass wrote it; a batch keeps a finished result: gone, the batch makes it.
        QVERIFY(QFile::remove(result));
        c().batchButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!session().BatchRunning(), 60'000);
        QFile file(result);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();

        dialogs_->asked.clear();
        dialogs_->okDefaults.clear();
        dialogs_->okAnswers = {false};
        counter_->passes = 0;
        c().centredBox->click();
        windowtest::Settle(*window_);
        QCOMPARE(dialogs_->asked.size(), size_t{1});
        QVERIFY(dialogs_->asked[0].text.startsWith(QStringLiteral("OK 中已有此页的结果，替换吗？")));
        QCOMPARE(dialogs_->okDefaults[0], false);
        QCOMPARE(counter_->passes, 1);  // the page is still shown as it would be
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
        QVERIFY(c().statusLine->FullText().contains(QStringLiteral("OK 中已有此页的结果，未替换")));
    }

    void theBatchAsksFirstAndStartsAtTheFirstDrawing() {
        Open(samples_.path());
        c().pageNumberModeButton->click();
        windowtest::Settle(*window_);
        Select(QStringLiteral("竣工图框.png"));
        c().designateButton->click();
        windowtest::Settle(*window_);

        // 取消: nothing starts.
        dialogs_->okAnswers = {false};
        c().batchButton->click();
        QVERIFY(!session().BatchRunning());
        QCOMPARE(c().batchButton->text(), QStringLiteral("自动执行"));
        QCOMPARE(c().statusLine->text(), QStringLiteral("  已取消自动执行"));
        QCOMPARE(session().SelectedName(), QStringLiteral("竣工图框.png"));

        // 确定: every entry, from the first drawing; the message said so.
        dialogs_->messages.clear();
        c().batchButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!session().BatchRunning(), 120'000);
        const QString& asked = dialogs_->asked.back().text;
        QVERIFY(asked.contains(QStringLiteral("所选的“竣工图框.png”是标准图框，自动执行从第一张图纸开始。")));
        // The designated frame is a template: not among the pages, nor numbered.
        const int drawings = static_cast<int>(session().Drawings().size()) - 1;
        QVERIFY(asked.contains(QStringLiteral("从“%1”开始，共 %2 个文件。")
                                   .arg(session().Drawings().front())
                                   .arg(drawings)));
        QCOMPARE(dialogs_->messages.size(), size_t{1});
        // Saving is off: every drawing numbered on screen, none saved, none skipped.
        QVERIFY2(dialogs_->messages[0].text.startsWith(
                     QStringLiteral("已经成功完成 %1 个图片操作，但未保存").arg(drawings)),
                 qPrintable(dialogs_->messages[0].text));
        QVERIFY(!dialogs_->messages[0].text.contains(QStringLiteral("跳过")));
    }

    void anEmptyFolderClearsThePageAndTheBatchSaysWhy() {
        OpenBlank();
        QVERIFY(!c().preview->PageView()->Picture().isNull());
        QTemporaryDir empty;
        dialogs_->folderAnswer = empty.path();
        QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
        windowtest::Settle(*window_);
        QCOMPARE(c().drawingList->count(), 0);
        QVERIFY(c().preview->PageView()->Picture().isNull());
        QVERIFY(!c().frameClassBox->isChecked() && !c().tableClassBox->isChecked());
        QCOMPARE(c().statusLine->FullText(), QStringLiteral("  此目录中没有图纸图片（BMP、JPG、PNG）"));
        QCOMPARE(c().hintLabel->FullText(), processing::EmptyFolderHintText());

        const int beeps = dialogs_->beeps;
        c().batchButton->click();
        QVERIFY(!session().BatchRunning());
        QVERIFY(dialogs_->asked.empty());
        QCOMPARE(dialogs_->beeps, beeps + 1);
        QVERIFY(c().statusLine->FullText().contains(QStringLiteral("此目录中没有图纸图片")));
        QVERIFY(!QFileInfo::exists(processing::OutputFolderOf(empty.path())));
    }

    void exitCloses() {
        OpenBlank();
        c().exitButton->click();
        QVERIFY(!window_->isVisible());
    }
};

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
