// The PDF export window, driven through its controls (offscreen), on the sample set's PDF and on
// A4 fixtures drawn in code.
#include "imaging/FontTable.h"
#include "pdfexport/ExportLayout.h"
#include "pdfexport/ExportWindow.h"
#include "pdfexport/PageGeometry.h"
#include "samples/SampleSet.h"
#include "widgets/CanvasView.h"

#include "TestPdf.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using pdfexport::ExportWindow;

namespace {

const QSizeF kA3Landscape(1190.55, 841.89);

// The window's controls, found by the names they carry.
struct Controls {
    explicit Controls(ExportWindow* w) : window(w) {}
    template <typename T>
    T* get(const char* name) const {
        T* child = window->findChild<T*>(QString::fromUtf8(name));
        if (!child) qFatal("no control %s", name);
        return child;
    }
    QListWidget* files() const { return get<QListWidget>("File1"); }
    QLabel* label(int i) const { return get<QLabel>(qPrintable(QStringLiteral("Lab(%1)").arg(i))); }
    QScrollBar* zoom() const { return get<QScrollBar>("HS0"); }
    QScrollBar* page() const { return get<QScrollBar>("HS1"); }
    QScrollBar* hs() const { return get<QScrollBar>("HS"); }
    QScrollBar* vs() const { return get<QScrollBar>("VS"); }
    QRadioButton* opt(int i) const {
        return get<QRadioButton>(qPrintable(QStringLiteral("Opt(%1)").arg(i)));
    }
    QComboBox* box(int i) const {
        return get<QComboBox>(qPrintable(QStringLiteral("Cob(%1)").arg(i)));
    }
    QPushButton* exportButton() const { return get<QPushButton>("Cmn(0)"); }
    QPushButton* exitButton() const { return get<QPushButton>("Cmn(1)"); }
    QWidget* viewport() const { return get<QWidget>("Pic0"); }
    widgets::CanvasView* pic() const { return get<widgets::CanvasView>("Pic"); }
    QStringList items(int box) const {
        QStringList texts;
        for (int i = 0; i < this->box(box)->count(); ++i)
            texts.append(this->box(box)->itemText(i));
        return texts;
    }
    void type(int box, const QString& text) const {
        QLineEdit* edit = this->box(box)->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QStringList messages() const {
        QStringList texts;
        for (const QMessageBox* box : window->findChildren<QMessageBox*>())
            texts.append(box->text());
        return texts;
    }
    ExportWindow* window;
};

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList PageNames(const QString& base, const QString& type, std::initializer_list<int> pages) {
    QStringList names;
    for (const int page : pages)
        names.append(
            QStringLiteral("%1_页面_%2.%3").arg(base).arg(page, 3, 10, QLatin1Char('0')).arg(type));
    return names;
}

}  // namespace

class ExportWindowTest final : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir root_;
    QString sampleFolder_;  // 设计说明.pdf: the sample set's PDF, 12 A3 pages
    QString a4Folder_;      // A4.pdf: 3 A4 pages
    QString mixedFolder_;   // A4.pdf and 设计说明.pdf
    QString emptyFolder_;   // images, but no PDF

    // A fresh copy of a folder's PDF files, so that each export starts from a clean folder.
    QString CopyOf(const QString& folder) {
        static int copies = 0;
        const QString copy = root_.filePath(QStringLiteral("copy%1").arg(++copies));
        QDir().mkpath(copy);
        for (const QString& name : FilesIn(folder))
            QFile::copy(folder + QLatin1Char('/') + name, copy + QLatin1Char('/') + name);
        return copy;
    }

  private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        sampleFolder_ = root_.filePath(QStringLiteral("sample"));
        a4Folder_ = root_.filePath(QStringLiteral("a4"));
        mixedFolder_ = root_.filePath(QStringLiteral("mixed"));
        emptyFolder_ = root_.filePath(QStringLiteral("empty"));
        for (const QString& folder : {sampleFolder_, a4Folder_, mixedFolder_, emptyFolder_})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(samples::WriteSamplePdf(sampleFolder_ + QStringLiteral("/设计说明.pdf"), 12));
        QVERIFY(
            pdftest::WriteTestPdf(a4Folder_ + QStringLiteral("/A4.pdf"), 3, pdftest::A4Points()));
        QFile::copy(sampleFolder_ + QStringLiteral("/设计说明.pdf"),
                    mixedFolder_ + QStringLiteral("/设计说明.pdf"));
        QFile::copy(a4Folder_ + QStringLiteral("/A4.pdf"),
                    mixedFolder_ + QStringLiteral("/A4.pdf"));
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(emptyFolder_ + QStringLiteral("/page.png")));
    }

    void folderWithoutPdfKeepsTheInitialStateAndExportsNothing() {
        auto* window = new ExportWindow(emptyFolder_);
        window->show();
        const Controls c(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("PDF文件导出图片"));
        QCOMPARE(window->size(), QSize(1192, 769));
        QCOMPARE(c.files()->count(), 0);
        const char16_t* labels[] = {u"PDF文件选择", u"显示比例 100%", u"页位 1/1", u"导出图片设置",
                                    u"开始页",      u"结束页",        u"类型"};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(c.label(i)->text(), QString::fromUtf16(labels[i]));
        QCOMPARE(c.zoom()->minimum(), 25);
        QCOMPARE(c.zoom()->maximum(), 600);
        QCOMPARE(c.zoom()->singleStep(), 1);
        QCOMPARE(c.zoom()->pageStep(), 25);
        QCOMPARE(c.zoom()->value(), 100);
        QCOMPARE(c.page()->minimum(), 1);
        QCOMPARE(c.page()->maximum(), 2);
        QCOMPARE(c.page()->value(), 1);
        QCOMPARE(c.hs()->maximum(), 10);
        QCOMPARE(c.vs()->value(), 0);
        QCOMPARE(c.opt(0)->text(), QStringLiteral("页宽"));
        QCOMPARE(c.opt(1)->text(), QStringLiteral("页高"));
        QVERIFY(!c.opt(0)->isChecked() && !c.opt(1)->isChecked() && !c.opt(2)->isChecked());
        QVERIFY(c.opt(3)->isChecked());
        QCOMPARE(c.opt(3)->text(), QStringLiteral("原文100%"));
        QCOMPARE(c.box(0)->currentText(), QStringLiteral("1"));
        QCOMPARE(c.box(1)->currentText(), QStringLiteral("1"));
        QCOMPARE(c.box(2)->currentText(), QStringLiteral("PNG"));
        QCOMPARE(c.box(2)->count(), 0);
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QCOMPARE(c.exitButton()->text(), QStringLiteral("退出"));
        // colours and fonts
        QCOMPARE(window->palette().color(QPalette::Window), QColor(255, 255, 192));
        QCOMPARE(c.exportButton()->palette().color(QPalette::Button), QColor(128, 255, 128));
        QCOMPARE(c.exitButton()->palette().color(QPalette::Button), QColor(255, 192, 128));
        QCOMPARE(c.files()->palette().color(QPalette::Base), QColor(Qt::white));
        const QString song = imaging::ResolveFontFamily(QStringLiteral("宋体"));
        QCOMPARE(c.label(0)->font().families().value(0), song);
        QCOMPARE(c.label(0)->font().pointSizeF(), 12.0);
        QVERIFY(c.label(0)->font().bold() && c.exportButton()->font().bold());
        QVERIFY(!c.files()->font().bold());
        QCOMPARE(c.box(0)->font().pointSizeF(), 10.5);
        QVERIFY(c.box(0)->font().bold());

        c.exportButton()->click();
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QCOMPARE(FilesIn(emptyFolder_), QStringList{QStringLiteral("page.png")});
        delete window;
    }

    void twelvePagesFillTheListsAndShowPageOneCentred() {
        auto* window = new ExportWindow(sampleFolder_);
        window->show();
        const Controls c(window);
        QCOMPARE(c.files()->count(), 1);
        QCOMPARE(c.files()->currentRow(), 0);
        QStringList pages;
        for (int i = 1; i <= 12; ++i)
            pages.append(QString::number(i));
        QCOMPARE(c.items(0), pages);
        QCOMPARE(c.items(1), pages);
        QCOMPARE(c.box(0)->currentText(), QStringLiteral("1"));
        QCOMPARE(c.box(1)->currentText(), QStringLiteral("12"));
        QCOMPARE(c.page()->maximum(), 12);
        QCOMPARE(c.label(2)->text(), QStringLiteral("页位 1/12"));

        const QSize canvas = pdfexport::PageCanvasSize(kA3Landscape, 100);
        QCOMPARE(c.pic()->size(), canvas);
        QCOMPARE(c.pic()->canvas().Raster().pixel(3, 3), 0xFFFFFFFFu);  // white paper
        const QSize visible = pdfexport::VisibleArea(c.viewport()->size());
        QCOMPARE(visible, QSize(1152, 639));
        // larger than the viewport: the bars stand in their middle and the page's centre shows
        QCOMPARE(c.hs()->maximum(), canvas.width() - visible.width());
        QCOMPARE(c.vs()->maximum(), canvas.height() - visible.height());
        QVERIFY(qAbs(2 * c.hs()->value() - c.hs()->maximum()) <= 1);
        QVERIFY(qAbs(2 * c.vs()->value() - c.vs()->maximum()) <= 1);
        QCOMPARE(c.pic()->pos(), QPoint(-c.hs()->value(), -c.vs()->value()));
        const QPoint centre = c.pic()->geometry().center();
        QVERIFY(qAbs(centre.x() - visible.width() / 2) <= 1);
        QVERIFY(qAbs(centre.y() - visible.height() / 2) <= 1);

        // the page bar shows another page, the viewport bars move the page
        c.page()->setValue(5);
        QCOMPARE(c.label(2)->text(), QStringLiteral("页位 5/12"));
        c.hs()->setValue(0);
        QCOMPARE(c.pic()->x(), 0);
        delete window;
    }

    void clickingAFileShowsItsFirstPage() {
        auto* window = new ExportWindow(mixedFolder_);
        window->show();
        const Controls c(window);
        const QSize a4 = pdfexport::PageCanvasSize(pdftest::A4Points(), 100);
        const QSize a3 = pdfexport::PageCanvasSize(kA3Landscape, 100);
        QCOMPARE(c.pic()->size(), a4);
        c.files()->setCurrentRow(1);
        QCOMPARE(c.pic()->size(), a3);
        QCOMPARE(c.label(2)->text(), QStringLiteral("页位 1/12"));
        c.page()->setValue(4);
        c.files()->setCurrentRow(0);
        QCOMPARE(c.pic()->size(), a4);
        QCOMPARE(c.label(2)->text(), QStringLiteral("页位 1/3"));
        QCOMPARE(c.box(1)->currentText(), QStringLiteral("3"));
        // a click on the file already selected opens it again, back on page 1
        c.page()->setValue(2);
        const QRect item = c.files()->visualItemRect(c.files()->item(0));
        QTest::mouseClick(c.files()->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(c.page()->value(), 1);
        delete window;
    }

    void startAndEndBoxesKeepStartAtMostEnd() {
        auto* window = new ExportWindow(sampleFolder_);
        window->show();
        const Controls c(window);
        c.box(1)->setCurrentIndex(2);  // chosen from the list: "3", no coupling with start "1"
        QCOMPARE(c.box(1)->currentText(), QStringLiteral("3"));
        c.type(0, QStringLiteral("5"));
        QCOMPARE(c.box(1)->currentText(), QStringLiteral("5"));

        c.box(0)->setCurrentIndex(3);  // "4" from the list: no coupling
        c.box(1)->setCurrentIndex(6);  // "7"
        c.type(1, QStringLiteral("2"));
        QCOMPARE(c.box(0)->currentText(), QStringLiteral("2"));
        QCOMPARE(c.box(1)->currentText(), QStringLiteral("2"));

        c.box(0)->setCurrentIndex(4);  // both from the lists: start 5 above end 2 is possible
        QCOMPARE(c.box(0)->currentText(), QStringLiteral("5"));
        QCOMPARE(c.box(1)->currentText(), QStringLiteral("2"));
        delete window;
    }

    void fitOptionsSetTheZoomAndTheZoomBarClearsThem() {
        auto* window = new ExportWindow(a4Folder_);
        window->resize(1016, 769);  // the viewport's inner width becomes 1000
        window->show();
        const Controls c(window);
        QCOMPARE(c.viewport()->width(), 1000);
        QCOMPARE(c.pic()->width(), 1653);  // A4 at zoom 100

        QTest::mouseClick(c.opt(0), Qt::LeftButton);
        QCOMPARE(c.zoom()->value(), 59);  // 976 / 1653 x 100 = 59.04
        QVERIFY(c.opt(0)->isChecked());
        QCOMPARE(c.label(1)->text(), QStringLiteral("比例 59%"));
        QCOMPARE(c.pic()->size(), pdfexport::PageCanvasSize(pdftest::A4Points(), 59));

        QTest::mouseClick(c.opt(1), Qt::LeftButton);
        QCOMPARE(c.zoom()->value(), 27);  // 639 / 2339 x 100 = 27.3, from the page at zoom 59
        QVERIFY(c.opt(1)->isChecked() && !c.opt(0)->isChecked());

        c.zoom()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(c.zoom()->value(), 28);
        QVERIFY(!c.opt(0)->isChecked() && !c.opt(1)->isChecked());
        QCOMPARE(c.label(1)->text(), QStringLiteral("比例 28%"));

        // a page smaller than the viewport: negative bar ranges whose middle is the centre
        c.zoom()->setValue(25);
        const QSize canvas = pdfexport::PageCanvasSize(pdftest::A4Points(), 25);
        QCOMPARE(canvas, QSize(413, 585));
        QCOMPARE(c.hs()->minimum(), 413 - 976);
        QCOMPARE(c.hs()->maximum(), 0);
        QCOMPARE(c.hs()->value(), -282);  // -281.5 to even
        QCOMPARE(c.pic()->x(), 282);
        QCOMPARE(c.vs()->value(), -27);  // (585 - 639) / 2
        c.hs()->setValue(c.hs()->minimum());
        QCOMPARE(c.pic()->x(), 976 - 413);  // against the far side of the free space
        delete window;
    }

    void exportZoomIsTheOriginalSizeOrTheShownZoom() {
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        window->show();
        const Controls c(window);
        c.box(1)->setEditText(QStringLiteral("1"));
        QTest::mouseClick(c.opt(0), Qt::LeftButton);
        QVERIFY(c.zoom()->value() != 100);
        c.exportButton()->click();  // 原文100%: back to zoom 100, fit option cleared
        QCOMPARE(c.zoom()->value(), 100);
        QVERIFY(!c.opt(0)->isChecked());
        QCOMPARE(QImage(folder + QStringLiteral("/A4_页面_001.PNG")).size(), QSize(1653, 2339));

        QTest::mouseClick(c.opt(2), Qt::LeftButton);
        c.zoom()->setValue(150);
        c.type(1, QStringLiteral("2"));
        c.type(0, QStringLiteral("2"));
        c.box(2)->setEditText(QStringLiteral("jpg"));
        c.exportButton()->click();
        QCOMPARE(c.zoom()->value(), 150);
        QCOMPARE(QImage(folder + QStringLiteral("/A4_页面_002.jpg")).size(),
                 pdfexport::PageCanvasSize(pdftest::A4Points(), 150));
        QCOMPARE(FilesIn(folder),
                 QStringList({QStringLiteral("A4.pdf"), QStringLiteral("A4_页面_001.PNG"),
                              QStringLiteral("A4_页面_002.jpg")}));
        QVERIFY(c.messages().isEmpty());
        delete window;
    }

    void exportWritesNumberedPagesAndStopsAfterThePageInHand() {
        const QString folder = CopyOf(sampleFolder_);
        auto* window = new ExportWindow(folder);
        window->show();
        const Controls c(window);
        c.box(1)->setEditText(QStringLiteral("10"));
        c.box(2)->setEditText(QStringLiteral(" png "));
        QStringList captionsSeen;
        connect(c.page(), &QScrollBar::valueChanged, this, [&](int page) {
            captionsSeen.append(c.exportButton()->text());
            if (page == 3) c.exportButton()->click();  // stop while page 3 is exported
        });
        c.exportButton()->click();
        QCOMPARE(captionsSeen, QStringList({QStringLiteral("停止"), QStringLiteral("停止")}));
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QStringList expected =
            PageNames(QStringLiteral("设计说明"), QStringLiteral("png"), {1, 2, 3});
        expected.prepend(QStringLiteral("设计说明.pdf"));
        QStringList written = FilesIn(folder);
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        const QImage page3(folder + QStringLiteral("/设计说明_页面_003.png"));
        QCOMPARE(page3.size(), pdfexport::PageCanvasSize(kA3Landscape, 100));
        QCOMPARE(c.label(2)->text(), QStringLiteral("页位 3/12"));
        delete window;
    }

    void startAboveEndWritesNothing() {
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        const Controls c(window);
        c.box(0)->setCurrentIndex(2);
        c.box(1)->setCurrentIndex(0);
        c.exportButton()->click();
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("A4.pdf")});
        QVERIFY(c.messages().isEmpty());
        delete window;
    }

    void refusedTypesAndRangesWriteNothingAndSaySo_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("parent folder") << "../x"
                                       << "1"
                                       << "1";
        QTest::newRow("slash") << "png/../../x"
                               << "1"
                               << "1";
        QTest::newRow("backslash") << "a\\b"
                                   << "1"
                                   << "1";
        QTest::newRow("dots") << ".."
                              << "1"
                              << "1";
        QTest::newRow("empty") << "  "
                               << "1"
                               << "1";
        QTest::newRow("not in the table") << "XYZ"
                                          << "1"
                                          << "1";
        QTest::newRow("start not a number") << "PNG"
                                            << "abc"
                                            << "2";
        QTest::newRow("end not a number") << "PNG"
                                          << "1"
                                          << "";
        QTest::newRow("beyond the document") << "PNG"
                                             << "7"
                                             << "9";
    }

    void refusedTypesAndRangesWriteNothingAndSaySo() {
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QString parent = root_.filePath(QStringLiteral("refused"));
        QDir(parent).removeRecursively();
        QVERIFY(QDir().mkpath(parent + QStringLiteral("/drawings")));
        const QString folder = parent + QStringLiteral("/drawings");
        QVERIFY(
            QFile::copy(a4Folder_ + QStringLiteral("/A4.pdf"), folder + QStringLiteral("/A4.pdf")));
        auto* window = new ExportWindow(folder);
        const Controls c(window);
        c.box(2)->setEditText(type);
        c.box(0)->setEditText(start);
        c.box(1)->setEditText(end);
        c.exportButton()->click();
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QCOMPARE(c.messages().size(), 1);
        QVERIFY(c.messages()[0].contains(QStringLiteral("未导出")));
        QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("A4.pdf")});
        QCOMPARE(FilesIn(parent), QStringList{});
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
        delete window;
    }

    void outOfRangePagesAreClampedToTheDocument() {
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        const Controls c(window);
        QTest::mouseClick(c.opt(2), Qt::LeftButton);
        c.zoom()->setValue(25);
        c.box(0)->setEditText(QStringLiteral("0"));
        c.box(1)->setEditText(QStringLiteral("99"));
        c.exportButton()->click();
        QCOMPARE(c.box(0)->currentText(), QStringLiteral("1"));
        QCOMPARE(c.box(1)->currentText(), QStringLiteral("3"));
        QStringList expected = PageNames(QStringLiteral("A4"), QStringLiteral("PNG"), {1, 2, 3});
        expected.prepend(QStringLiteral("A4.pdf"));
        QCOMPARE(FilesIn(folder), expected);
        delete window;
    }

    void exportKeepsItsDocumentZoomAndRangeWhileTheUserChoosesElsewhere() {
        const QString folder = CopyOf(mixedFolder_);
        auto* window = new ExportWindow(folder);
        window->show();
        const Controls c(window);
        QCOMPARE(c.files()->item(0)->text(), QStringLiteral("A4.pdf"));
        QTest::mouseClick(c.opt(2), Qt::LeftButton);
        c.zoom()->setValue(25);
        c.box(1)->setEditText(QStringLiteral("3"));
        bool switched = false;
        connect(c.page(), &QScrollBar::valueChanged, this, [&](int page) {
            if (page != 2 || switched) return;
            switched = true;
            c.files()->setCurrentRow(1);  // the 12-page sample
            c.zoom()->setValue(40);
            c.page()->setValue(9);
            c.box(0)->setEditText(QStringLiteral("5"));
        });
        c.exportButton()->click();
        QVERIFY(switched);
        QStringList expected = PageNames(QStringLiteral("A4"), QStringLiteral("PNG"), {1, 2, 3});
        expected.append(QStringLiteral("A4.pdf"));
        expected.append(QStringLiteral("设计说明.pdf"));
        QStringList written = FilesIn(folder);
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        for (const int page : {1, 2, 3}) {
            const QImage image(folder + QStringLiteral("/A4_页面_00%1.PNG").arg(page));
            QCOMPARE(image.size(), pdfexport::PageCanvasSize(pdftest::A4Points(), 25));
        }
        // the window shows what the user chose
        QCOMPARE(c.label(2)->text(), QStringLiteral("页位 9/12"));
        QCOMPARE(c.pic()->size(), pdfexport::PageCanvasSize(kA3Landscape, 40));
        delete window;
    }

    void leavingEmitsLeftOnceAndClosesTheWindow_data() {
        QTest::addColumn<bool>("byExitButton");
        QTest::newRow("退出") << true;
        QTest::newRow("frame close command") << false;
    }

    void leavingEmitsLeftOnceAndClosesTheWindow() {
        QFETCH(bool, byExitButton);
        QPointer<ExportWindow> window = new ExportWindow(a4Folder_);
        window->show();
        QSignalSpy left(window.data(), &ExportWindow::left);
        if (byExitButton) {
            Controls(window).exitButton()->click();
        } else {
            window->close();
        }
        QCOMPARE(left.count(), 1);
        QVERIFY(!window->isVisible());
        QTRY_VERIFY(window.isNull());  // deleted once back in the event loop
    }

    void closingDuringAnExportStopsItThenLeaves() {
        const QString folder = CopyOf(a4Folder_);
        QPointer<ExportWindow> window = new ExportWindow(folder);
        window->show();
        const Controls c(window);
        QSignalSpy left(window.data(), &ExportWindow::left);
        QTest::mouseClick(c.opt(2), Qt::LeftButton);
        c.zoom()->setValue(25);
        c.box(1)->setEditText(QStringLiteral("3"));
        connect(c.page(), &QScrollBar::valueChanged, this, [&](int page) {
            if (page != 2) return;
            QVERIFY(!window->close());  // refused for now: the export is inside this window
            QCOMPARE(left.count(), 0);
        });
        c.exportButton()->click();
        QCOMPARE(left.count(), 1);
        QStringList expected = PageNames(QStringLiteral("A4"), QStringLiteral("PNG"), {1, 2});
        expected.prepend(QStringLiteral("A4.pdf"));
        QCOMPARE(FilesIn(folder), expected);
        QTRY_VERIFY(window.isNull());
    }

    void tooLargeAZoomIsLoweredUntilThePageFits() {
        // 14400 x 100 points: 40003 pixels wide at zoom 100
        const QString folder = root_.filePath(QStringLiteral("strip"));
        QVERIFY(QDir().mkpath(folder));
        const QSizeF strip(14400, 100);
        QVERIFY(pdftest::WriteTestPdf(folder + QStringLiteral("/strip.pdf"), 1, strip));
        auto* window = new ExportWindow(folder);
        window->show();
        const Controls c(window);
        const int zoom = c.zoom()->value();
        QVERIFY(zoom < 100 && zoom >= 25);
        QCOMPARE(c.label(1)->text(), QStringLiteral("比例 %1%").arg(zoom));
        QCOMPARE(c.pic()->size(), pdfexport::PageCanvasSize(strip, zoom));
        QVERIFY(c.pic()->width() <= pdfexport::kMaxCanvasSide);
        QVERIFY(pdfexport::PageCanvasSize(strip, zoom + 1).width() > c.pic()->width());
        c.exportButton()->click();  // 原文100% asks for 100 again: the page is written at `zoom`
        QCOMPARE(QImage(folder + QStringLiteral("/strip_页面_001.PNG")).size(), c.pic()->size());
        QVERIFY(c.messages().isEmpty());
        delete window;
    }

    void layoutFollowsTheWindowExceptWhenMinimised() {
        auto* window = new ExportWindow(a4Folder_);
        window->show();
        const Controls c(window);
        for (const int width : {1192, 1500, 900}) {
            window->resize(width, 700);
            QCOMPARE(c.exitButton()->geometry().right() + 1, width - 8);
            QCOMPARE(c.viewport()->geometry(), QRect(8, 98, width - 16, 700 - 106));
            // the page is centred again in the new viewport
            QCOMPARE(c.hs()->maximum(), c.pic()->width() - (width - 16 - 24));
        }
        const QRect before = c.exitButton()->geometry();
        window->setWindowState(Qt::WindowMinimized);
        window->resize(1300, 700);
        QCOMPARE(c.exitButton()->geometry(), before);
        window->setWindowState(Qt::WindowNoState);
        QCOMPARE(c.exitButton()->geometry().right() + 1, window->width() - 8);
        QCOMPARE(c.hs()->maximum(), c.pic()->width() - (window->width() - 16 - 24));
        delete window;
    }
};

QTEST_MAIN(ExportWindowTest)
#include "ExportWindowTest.moc"
