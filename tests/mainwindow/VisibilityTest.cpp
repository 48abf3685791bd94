// What the window says stays readable: a status text fitted to its label with the file name cut
// in the middle (so that the reason after it shows), the whole text in the tool tip; file names
// in the drawing list cut with an ellipsis instead of at the edge; the region lists' rows clear
// of their box; a long report in a box whose
// text scrolls instead of one taller than the screen.
#include "WindowTestSupport.h"

#include "mainwindow/DrawingList.h"
#include "mainwindow/ElidedLabel.h"
#include "processing/PassReason.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using mainwindow::MainWindow;

namespace {

const QString kEllipsis = QString(QChar(0x2026));

}  // namespace

class VisibilityTest final : public QObject {
    Q_OBJECT

  private slots:
    void aTextTooLongLosesTheMiddleOfItsNameFirst_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kept");      // shown whole
        QTest::addColumn<bool>("nameCut");      // the name lost its middle
        QTest::addColumn<bool>("endCut");       // the text lost its end
        const QString name = QStringLiteral("某某市第一人民医院门诊综合楼改扩建工程结构施工图第十二张.png");
        const QString reason = QStringLiteral("  未找到单元格 2,10");
        const QString text = QStringLiteral("0  〓〓〓跳过") + name + QStringLiteral("〓〓〓") + reason;
        QTest::newRow("fits") << QStringLiteral("  ★●◆完成第 1 个文件 a.png◆●★")
                              << QStringLiteral("a.png") << 2000 << QStringLiteral("a.png") << false
                              << false;
        QTest::newRow("long name") << text << name << 420 << reason << true << false;
        QTest::newRow("no room even so") << text << name << 160 << QStringLiteral("0  〓〓〓跳过")
                                         << true << true;
        QTest::newRow("no name") << text << QString() << 420 << QStringLiteral("0  〓〓〓跳过")
                                 << false << true;
    }
    void aTextTooLongLosesTheMiddleOfItsNameFirst() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(QString, kept);
        QFETCH(bool, nameCut);
        QFETCH(bool, endCut);
        const QFontMetrics metrics(QApplication::font());
        const QString shown = mainwindow::FitText(text, name, metrics, width);
        QVERIFY(metrics.horizontalAdvance(shown) <= width);
        QVERIFY2(shown.contains(kept), qPrintable(shown));
        QCOMPARE(!name.isEmpty() && !shown.contains(name), nameCut);
        QCOMPARE(shown.endsWith(kEllipsis), endCut);
        if (nameCut && !endCut) {  // its start and its end stay
            QVERIFY(shown.contains(name.left(2)));
            QVERIFY(shown.contains(name.right(3)));
        }
    }

    // At 900 x 560, as a user drives it: a page with a long name, skipped with a reason.
    void aNarrowWindowShowsTheReasonAndEveryNameEndsInAnEllipsis() {
        QTemporaryDir dir;
        const QString name =
            QStringLiteral("某某市第一人民医院门诊综合楼改扩建工程结构施工图第十二张（修改版）.png");
        QVERIFY(windowtest::WriteBlankPages(dir.path(), {{name, QSize(300, 200)},
                                                         {QStringLiteral("b.png"), QSize(300, 200)}}));
        windowtest::ScriptedDialogs dialogs;
        MainWindow window(dir.path(), &dialogs);
        window.resize(900, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        windowtest::Settle(window);
        const mainwindow::Controls& c = window.controls();
        QCOMPARE(window.size(), QSize(900, 560));

        c.drawingList->setCurrentRow(static_cast<int>(window.session().Drawings().indexOf(name)));
        windowtest::Settle(window);
        // The reason of the page (a blank page: nothing recognised) is in view.
        const QString reason =
            processing::Because(processing::ReasonCode::NotClassified).TextChinese();
        QVERIFY2(c.statusLine->FullText().contains(name), qPrintable(c.statusLine->FullText() + QLatin1Char('|') + window.session().SelectedName()));
        QVERIFY2(c.statusLine->text().contains(reason), qPrintable(c.statusLine->text()));
        QVERIFY(c.statusLine->text().contains(kEllipsis));
        QVERIFY(c.statusLine->fontMetrics().horizontalAdvance(c.statusLine->text()) <=
                c.statusLine->contentsRect().width());
        QCOMPARE(c.statusLine->toolTip(), c.statusLine->FullText().trimmed());

        // The list: each row as wide as the list, no row running past it, the whole name in
        // its tool tip.
        mainwindow::DrawingList* list = c.drawingList;
        QVERIFY(list->fontMetrics().horizontalAdvance(name) > list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        for (int row = 0; row < list->count(); ++row) {
            QVERIFY(list->visualItemRect(list->item(row)).right() < list->viewport()->width());
            QCOMPARE(list->item(row)->toolTip(), list->item(row)->text());
        }
        // Wider again: the whole text shows and the tool tip goes.
        window.resize(3000, 700);
        QCOMPARE(c.statusLine->text(), c.statusLine->FullText());
        QVERIFY(c.statusLine->toolTip().isEmpty());
    }

    void regionListRowsStandClearOfTheirBox() {
        QTemporaryDir dir;
        windowtest::ScriptedDialogs dialogs;
        MainWindow window(dir.path(), &dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QListWidget* list : {window.controls().standardRegionList,
                                  window.controls().drawingRegionList}) {
            const int frame = list->frameWidth();
            for (int row = 0; row < list->count(); ++row) {
                const QRect rect = list->visualItemRect(list->item(row))
                                       .translated(list->viewport()->pos());
                QVERIFY2(rect.left() >= frame + 2 && rect.top() >= frame + 1,
                         qPrintable(list->objectName()));
                QVERIFY(rect.bottom() < list->height() - frame);  // every row whole
            }
        }
    }

    void aReportTallerThanTheScreenScrolls() {
        const QFont font = QApplication::font();
        const QString line = QStringLiteral("S-%1 某张图纸.png：单元格 2,10 是图号所在单元格，未修改");
        QString shortReport = QStringLiteral("已经成功完成 3 个图片操作");
        QString manyLines, longLines;
        for (int i = 0; i < 60; ++i)
            manyLines += line.arg(i) + QStringLiteral("\r\n");
        for (int i = 0; i < 12; ++i)
            longLines += line.arg(i).repeated(8) + QStringLiteral("\r\n");
        QVERIFY(!mainwindow::MessageNeedsScrolling(shortReport, font, 768));
        QVERIFY(mainwindow::MessageNeedsScrolling(manyLines, font, 768));
        QVERIFY(!mainwindow::MessageNeedsScrolling(manyLines, font, 100'000));
        // Few lines, but each wraps many times in the box.
        QVERIFY(longLines.count(u'\n') < 20);
        QVERIFY(mainwindow::MessageNeedsScrolling(longLines, font, 768));
    }
};

QTEST_MAIN(VisibilityTest)
#include "VisibilityTest.moc"
