// A batch of a thousand pages in the main window: the list walks to the last page and shows it,
// and the closing message, which names every skipped page, fits on the screen and scrolls.
#include "WindowTestSupport.h"

#include "mainwindow/Controls.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "processing/Session.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using mainwindow::MainWindow;

namespace {

constexpr int kPages = 1000;

// What a message box looked like while it was open.
struct ShownBox {
    bool shown = false;
    int height = 0;
    bool scrolls = false;  // it holds the text in a scrolling field that has more than it shows
};

// Shows `text` through the real boxes and closes the box as soon as it is open.
ShownBox ShowThroughQtDialogs(QWidget* parent, const QString& text) {
    ShownBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.shown = true;
        seen.height = box->frameGeometry().height();
        if (const auto* field = box->findChild<QPlainTextEdit*>())
            seen.scrolls = field->verticalScrollBar()->maximum() > 0;
        box->accept();
    });
    mainwindow::QtDialogs(parent).ShowMessage(QStringLiteral("Morvane"), text);
    return seen;
}

int ScreenHeight(const QWidget* widget) {
    return widget->screen()->availableGeometry().height();
}

}  // namespace

class LongBatchTest final : public QObject {
    Q_OBJECT

  private slots:
    void aThousandPagesWalkTheListAndTheirMessageScrolls() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        std::vector<std::pair<QString, QSize>> pages;
        for (int i = 1; i <= kPages; ++i)
            pages.emplace_back(QStringLiteral("P%1.png").arg(i, 4, 10, QLatin1Char('0')),
                               QSize(60, 40));
        QVERIFY(windowtest::WriteBlankPages(folder.path(), pages));
        windowtest::ScriptedDialogs dialogs;
        MainWindow window(folder.path(), &dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        windowtest::Settle(window);
        const mainwindow::Controls& c = window.controls();
        QCOMPARE(c.drawingList->count(), kPages);

        c.batchButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.session().BatchRunning(), 300'000);
        windowtest::Settle(window);
        // The batch's mark walked the list to the last page, which is in view; the selection
        // stayed on the first.
        QCOMPARE(c.drawingList->currentRow(), 0);
        const QRect last = c.drawingList->visualItemRect(c.drawingList->item(kPages - 1));
        QVERIFY(c.drawingList->viewport()->rect().contains(last));
        // Blank pages hold no frame: the closing message names every one of them.
        const QString message = dialogs.messages.back().text;
        QVERIFY(message.contains(QStringLiteral("跳过 %1 个文件").arg(kPages)));
        QCOMPARE(message.count(QStringLiteral("未找到图框或表格")), kPages);

        const ShownBox box = ShowThroughQtDialogs(&window, message);
        QVERIFY(box.shown);
        QVERIFY2(box.height <= ScreenHeight(&window), qPrintable(QString::number(box.height)));
        QVERIFY(box.scrolls);
    }

    // Many lines, and a few lines long enough to wrap into many, both scroll within the screen;
    // a short message stays a plain box.
    void aMessageTallerThanTheScreenScrolls_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scrolls");
        QString manyLines = QStringLiteral("跳过 400 个文件：");
        for (int i = 0; i < 400; ++i)
            manyLines += QStringLiteral("\r\nP%1.png：未找到图框或表格").arg(i);
        QString longLines;
        for (int i = 0; i < 4; ++i)
            longLines += QString(4000, u'图') + QStringLiteral("\r\n");
        QTest::newRow("many lines") << manyLines << true;
        QTest::newRow("lines that wrap") << longLines << true;
        QTest::newRow("short") << QStringLiteral("共完成 3 个文件处理") << false;
    }
    void aMessageTallerThanTheScreenScrolls() {
        QFETCH(QString, text);
        QFETCH(bool, scrolls);
        QWidget parent;
        parent.resize(400, 300);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const ShownBox box = ShowThroughQtDialogs(&parent, text);
        QVERIFY(box.shown);
        QVERIFY2(box.height <= ScreenHeight(&parent), qPrintable(QString::number(box.height)));
        QCOMPARE(box.scrolls, scrolls);
    }
};

QTEST_MAIN(LongBatchTest)
#include "LongBatchTest.moc"
