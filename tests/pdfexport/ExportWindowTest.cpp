// The PDF export window, driven through its controls (offscreen), on the sample set's PDF and on
// A4 fixtures drawn in code.
#include "imaging/FontTable.h"
#include "pdfexport/ExportLayout.h"
#include "pdfexport/ExportWindow.h"
#include "pdfexport/PageGeometry.h"
#include "samples/SampleSet.h"
#include "widgets/CanvasView.h"

#include "../support/LayoutFaults.h"
#include "TestPdf.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using pdfexport::ExportWindow;

namespace {

// ISO A3 turned on its side, 420 x 297 mm in PDF points of 1/72 inch. The tests take the expected
// canvas size of a sample page from it.
const QSizeF kA3Landscape(1190.55, 841.89);

// The window's controls, found by the names they carry.
struct Controls {
    explicit Controls(ExportWindow* w) : window(w) {}
    // Looks the control up again on each call, at any depth below the window. A missing or renamed
    // control ends the whole run through qFatal, since a helper that returns a pointer cannot fail
    // one test the way QVERIFY does.
    template <typename T>
    T* get(const char* name) const {
        T* child = window->findChild<T*>(QString::fromUtf8(name));
        if (!child) qFatal("no control %s", name);
        return child;
    }
    QListWidget* fileList() const { return get<QListWidget>("fileList"); }
    QLabel* label(const char* name) const { return get<QLabel>(name); }
    QLabel* zoomLabel() const { return label("zoomLabel"); }
    QLabel* pageLabel() const { return label("pageLabel"); }
    QScrollBar* zoomBar() const { return get<QScrollBar>("zoomBar"); }
    QScrollBar* pageBar() const { return get<QScrollBar>("pageBar"); }
    QScrollBar* horizontalBar() const { return get<QScrollBar>("horizontalBar"); }
    QScrollBar* verticalBar() const { return get<QScrollBar>("verticalBar"); }
    QRadioButton* fitWidth() const { return get<QRadioButton>("fitWidthButton"); }
    QRadioButton* fitHeight() const { return get<QRadioButton>("fitHeightButton"); }
    QRadioButton* shownZoom() const { return get<QRadioButton>("shownZoomButton"); }
    QRadioButton* originalSize() const { return get<QRadioButton>("originalSizeButton"); }
    QComboBox* start() const { return get<QComboBox>("startCombo"); }
    QComboBox* end() const { return get<QComboBox>("endCombo"); }
    QComboBox* type() const { return get<QComboBox>("typeCombo"); }
    QPushButton* exportButton() const { return get<QPushButton>("exportButton"); }
    QPushButton* exitButton() const { return get<QPushButton>("exitButton"); }
    QWidget* viewport() const { return get<QWidget>("viewport"); }
    widgets::CanvasView* pageView() const { return get<widgets::CanvasView>("pageView"); }
    static QStringList Items(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }
    // Sends real key events, so the line edit reports the text as edited by the user, which
    // setEditText and setCurrentIndex do not. Tests of the start and end coupling depend on that
    // difference. Selecting everything first makes the keys replace the old text instead of adding
    // to it.
    static void TypeInto(QComboBox* combo, const QString& text) {
        QLineEdit* edit = combo->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Gathers the texts of the message boxes that are children of the window. This works only
    // while a box outlives the click that opened it without blocking it, so the window has to show
    // its messages without waiting for an answer.
    QStringList messages() const {
        QStringList texts;
        for (const QMessageBox* box : window->findChildren<QMessageBox*>())
            texts.append(box->text());
        return texts;
    }
    // Not owned. A test either deletes the window or lets it delete itself on leaving, and no
    // control may be asked for after that.
    ExportWindow* window;
};

// Lists plain files only, sorted by name; subfolders are left out, so a test that cares about them
// has to look for them separately.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Builds the names an export should give its pages: the document's name, the page number padded to
// three digits, and the type exactly as typed. Base "A4", type "PNG" and page 2 give
// "A4_页面_002.PNG".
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
    // Holds every folder the tests make and removes them all when the test object is destroyed.
    QTemporaryDir root_;
    QString sampleFolder_;  // 设计说明.pdf: the sample set's PDF, 12 A3 pages
    QString a4Folder_;      // A4.pdf: 3 A4 pages
    QString mixedFolder_;   // A4.pdf and 设计说明.pdf
    QString emptyFolder_;   // images, but no PDF

    // A fresh copy of a folder's PDF files, so that each export starts from a clean folder.
    QString CopyOf(const QString& folder) {
        // Static, so the numbers run on across tests and data rows: copy1, copy2 and so on. Two
        // exports therefore do not share a folder, and a test can compare a folder's whole
        // listing.
        static int copies = 0;
        const QString copy = root_.filePath(QStringLiteral("copy%1").arg(++copies));
        QDir().mkpath(copy);
        for (const QString& name : FilesIn(folder))
            QFile::copy(folder + QLatin1Char('/') + name, copy + QLatin1Char('/') + name);
        return copy;
    }

  private slots:
    // Qt Test runs this once before the other tests and skips them all if a check in it fails, so
    // they can take these folders as given. Tests that write pages work on other folders, which
    // keeps the fixtures unchanged.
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
        // An image gives the folder a file that the window must neither list nor touch: the list
        // has to stay empty, and page.png has to be the only file after a click on export.
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(emptyFolder_ + QStringLiteral("/page.png")));
    }

    void folderWithoutPdfKeepsTheInitialStateAndExportsNothing() {
        // Made with new because a window that is left deletes itself later from the event loop, as
        // the leaving tests check. Tests that do not leave it delete it at their end.
        auto* window = new ExportWindow(emptyFolder_);
        window->show();
        const Controls c(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("PDF文件导出图片"));
        // 1192 x 769 is the window with its frame, as it opens.
        QCOMPARE(window->size(), QSize(1176, 730));
        QCOMPARE(c.fileList()->count(), 0);
        // The texts are char16_t literals so that the table can be a plain constant array; each is
        // turned into a QString where it is compared.
        const std::pair<const char*, const char16_t*> labels[] = {
            {"fileLabel", u"PDF文件选择"}, {"zoomLabel", u"显示比例 100%"},
            {"pageLabel", u"页位 1/1"},    {"settingsLabel", u"导出图片设置"},
            {"startLabel", u"开始页"},     {"endLabel", u"结束页"},
            {"typeLabel", u"类型"}};
        for (const auto& [name, text] : labels)
            QCOMPARE(c.label(name)->text(), QString::fromUtf16(text));
        QCOMPARE(c.zoomBar()->minimum(), 25);
        QCOMPARE(c.zoomBar()->maximum(), 600);
        QCOMPARE(c.zoomBar()->singleStep(), 1);
        QCOMPARE(c.zoomBar()->pageStep(), 25);
        QCOMPARE(c.zoomBar()->value(), 100);
        // The initial range is 1 to 2 although the label reads 1/1. The bars have these starting
        // values until a document is opened and sets real ranges.
        QCOMPARE(c.pageBar()->minimum(), 1);
        QCOMPARE(c.pageBar()->maximum(), 2);
        QCOMPARE(c.pageBar()->value(), 1);
        QCOMPARE(c.horizontalBar()->maximum(), 10);
        QCOMPARE(c.verticalBar()->value(), 0);
        QCOMPARE(c.fitWidth()->text(), QStringLiteral("页宽"));
        QCOMPARE(c.fitHeight()->text(), QStringLiteral("页高"));
        QVERIFY(!c.fitWidth()->isChecked() && !c.fitHeight()->isChecked() &&
                !c.shownZoom()->isChecked());
        QVERIFY(c.originalSize()->isChecked());
        QCOMPARE(c.originalSize()->text(), QStringLiteral("原文100%"));
        QCOMPARE(c.start()->currentText(), QStringLiteral("1"));
        QCOMPARE(c.end()->currentText(), QStringLiteral("1"));
        // The box is editable, so it can show PNG while its list has no entries; the next check
        // confirms that the text does not come from an item.
        QCOMPARE(c.type()->currentText(), QStringLiteral("PNG"));
        QCOMPARE(c.type()->count(), 0);
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QCOMPARE(c.exitButton()->text(), QStringLiteral("退出"));
        // colours and fonts
        QCOMPARE(window->palette().color(QPalette::Window), QColor(255, 255, 192));
        QCOMPARE(c.exportButton()->palette().color(QPalette::Button), QColor(128, 255, 128));
        QCOMPARE(c.exitButton()->palette().color(QPalette::Button), QColor(255, 192, 128));
        QCOMPARE(c.fileList()->palette().color(QPalette::Base), QColor(Qt::white));
        // The expected family comes from ResolveFontFamily instead of a fixed name, so the check
        // follows whatever family 宋体 resolves to on the machine. Reading value(0) gives an empty
        // string, not an assertion, if the label has no family set.
        const QString song = imaging::ResolveFontFamily(QStringLiteral("宋体"));
        QCOMPARE(c.label("fileLabel")->font().families().value(0), song);
        QCOMPARE(c.label("fileLabel")->font().pointSizeF(), 12.0);
        QVERIFY(c.label("fileLabel")->font().bold() && c.exportButton()->font().bold());
        QVERIFY(!c.fileList()->font().bold());
        // 9 points, not 10.5: two rows of the combo boxes fit the panel's height.
        QCOMPARE(c.start()->font().pointSizeF(), 9.0);
        QVERIFY(c.start()->font().bold());

        // With no document the click has to come straight back: the caption is again the one for
        // starting, and nothing is added to the folder.
        c.exportButton()->click();
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QCOMPARE(FilesIn(emptyFolder_), QStringList{QStringLiteral("page.png")});
        delete window;
    }

    // Opening a folder selects its first PDF without a click. The test then follows what that
    // sets: the page lists, the page bar and label, the canvas at zoom 100, and the viewport bars
    // that place it.
    void twelvePagesFillTheListsAndShowPageOneCentred() {
        auto* window = new ExportWindow(sampleFolder_);
        window->show();
        const Controls c(window);
        QCOMPARE(c.fileList()->count(), 1);
        QCOMPARE(c.fileList()->currentRow(), 0);
        QStringList pages;
        for (int i = 1; i <= 12; ++i)
            pages.append(QString::number(i));
        QCOMPARE(Controls::Items(c.start()), pages);
        QCOMPARE(Controls::Items(c.end()), pages);
        QCOMPARE(c.start()->currentText(), QStringLiteral("1"));
        QCOMPARE(c.end()->currentText(), QStringLiteral("12"));
        QCOMPARE(c.pageBar()->maximum(), 12);
        QCOMPARE(c.pageLabel()->text(), QStringLiteral("页位 1/12"));

        // The expected size comes from the layout function the export tests also use, so the view
        // and the written images are held to the same rule.
        const QSize canvas = pdfexport::PageCanvasSize(kA3Landscape, 100);
        QCOMPARE(c.pageView()->size(), canvas);
        QCOMPARE(c.pageView()->Picture().pixel(3, 3), 0xFFFFFFFFu);  // white paper
        // The area left for the page once 24 pixels are taken off each way. The viewport is 1160 x
        // 624 in the window as it opens, so 1136 x 600 remains.
        const QSize visible = pdfexport::VisibleArea(c.viewport()->size());
        QCOMPARE(visible, QSize(1176 - 16 - 24, 730 - 106 - 24));
        // larger than the viewport: the bars stand in their middle and the page's centre shows
        QCOMPARE(c.horizontalBar()->maximum(), canvas.width() - visible.width());
        QCOMPARE(c.verticalBar()->maximum(), canvas.height() - visible.height());
        // An odd maximum has no whole middle. Doubling the value before comparing keeps the test
        // in integers and accepts either neighbour: with a maximum of 7, both 3 and 4 pass.
        QVERIFY(qAbs(2 * c.horizontalBar()->value() - c.horizontalBar()->maximum()) <= 1);
        QVERIFY(qAbs(2 * c.verticalBar()->value() - c.verticalBar()->maximum()) <= 1);
        // The bars hold the page's offset with the sign turned round: a bar value of 300 puts the
        // page at -300. The checks further on for small pages use the same rule with negative
        // values.
        QCOMPARE(c.pageView()->pos(),
                 QPoint(-c.horizontalBar()->value(), -c.verticalBar()->value()));
        // The geometry is in the viewport's coordinates, so the page's centre can be compared
        // directly with half the visible area. One pixel of slack covers the rounding of both
        // halves.
        const QPoint centre = c.pageView()->geometry().center();
        QVERIFY(qAbs(centre.x() - visible.width() / 2) <= 1);
        QVERIFY(qAbs(centre.y() - visible.height() / 2) <= 1);

        // the page bar shows another page, the viewport bars move the page
        c.pageBar()->setValue(5);
        QCOMPARE(c.pageLabel()->text(), QStringLiteral("页位 5/12"));
        c.horizontalBar()->setValue(0);
        QCOMPARE(c.pageView()->x(), 0);
        delete window;
    }

    void clickingAFileShowsItsFirstPage() {
        auto* window = new ExportWindow(mixedFolder_);
        window->show();
        const Controls c(window);
        // The two documents have different paper sizes, so the size of the view alone tells which
        // one is shown.
        const QSize a4 = pdfexport::PageCanvasSize(pdftest::A4Points(), 100);
        const QSize a3 = pdfexport::PageCanvasSize(kA3Landscape, 100);
        QCOMPARE(c.pageView()->size(), a4);
        c.fileList()->setCurrentRow(1);
        QCOMPARE(c.pageView()->size(), a3);
        QCOMPARE(c.pageLabel()->text(), QStringLiteral("页位 1/12"));
        // Page 4 lies beyond the last page of A4.pdf, so going back to that file also checks that
        // the page does not carry over from one document to the next.
        c.pageBar()->setValue(4);
        c.fileList()->setCurrentRow(0);
        QCOMPARE(c.pageView()->size(), a4);
        QCOMPARE(c.pageLabel()->text(), QStringLiteral("页位 1/3"));
        QCOMPARE(c.end()->currentText(), QStringLiteral("3"));
        // a click on the file already selected opens it again, back on page 1
        c.pageBar()->setValue(2);
        // setCurrentRow(0) would change nothing here, as row 0 is already current; only a real
        // mouse click reaches the reopening. The item's rectangle is in the coordinates of the
        // list's viewport, so the click has to be sent to that widget and not to the list.
        const QRect item = c.fileList()->visualItemRect(c.fileList()->item(0));
        QTest::mouseClick(c.fileList()->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(c.pageBar()->value(), 1);
        delete window;
    }

    // Typing in one box drags the other along when start would pass end; a choice from the list
    // does not. Each half of the test first sets up values from the lists, then types one that
    // breaks the order.
    void startAndEndBoxesKeepStartAtMostEnd() {
        auto* window = new ExportWindow(sampleFolder_);
        window->show();
        const Controls c(window);
        c.end()->setCurrentIndex(2);  // chosen from the list: "3", no coupling with start "1"
        QCOMPARE(c.end()->currentText(), QStringLiteral("3"));
        // Start 5 would stand above end 3, so the end is raised to 5.
        Controls::TypeInto(c.start(), QStringLiteral("5"));
        QCOMPARE(c.end()->currentText(), QStringLiteral("5"));

        c.start()->setCurrentIndex(3);  // "4" from the list: no coupling
        c.end()->setCurrentIndex(6);    // "7"
        // The other direction: start is 4 when 2 is typed as the end, so the start is lowered to
        // 2.
        Controls::TypeInto(c.end(), QStringLiteral("2"));
        QCOMPARE(c.start()->currentText(), QStringLiteral("2"));
        QCOMPARE(c.end()->currentText(), QStringLiteral("2"));

        c.start()->setCurrentIndex(4);  // both from the lists: start 5 above end 2 is possible
        QCOMPARE(c.start()->currentText(), QStringLiteral("5"));
        QCOMPARE(c.end()->currentText(), QStringLiteral("2"));
        delete window;
    }

    void fitOptionsSetTheZoomAndTheZoomBarClearsThem() {
        auto* window = new ExportWindow(a4Folder_);
        // Gives round numbers for the sums below. The viewport is 16 narrower and 106 lower than
        // the window, 1000 x 663, and taking off 24 each way leaves 976 x 639 for the page.
        window->resize(1016, 769);  // the viewport's inner width becomes 1000
        window->show();
        const Controls c(window);
        QCOMPARE(c.viewport()->width(), 1000);
        QCOMPARE(c.pageView()->width(), 1653);  // A4 at zoom 100

        // The fit moves the zoom bar from 100 to 59, yet its button has to stay checked. The
        // window must therefore tell its own change of the bar from one by the user, which clears
        // the button further down.
        QTest::mouseClick(c.fitWidth(), Qt::LeftButton);
        QCOMPARE(c.zoomBar()->value(), 59);  // 976 / 1653 x 100 = 59.04
        QVERIFY(c.fitWidth()->isChecked());
        QCOMPARE(c.zoomLabel()->text(), QStringLiteral("比例 59%"));
        QCOMPARE(c.pageView()->size(), pdfexport::PageCanvasSize(pdftest::A4Points(), 59));

        QTest::mouseClick(c.fitHeight(), Qt::LeftButton);
        QCOMPARE(c.zoomBar()->value(), 27);  // 639 / 2339 x 100 = 27.3, from the page at zoom 59
        QVERIFY(c.fitHeight()->isChecked() && !c.fitWidth()->isChecked());

        // Steps the bar as a click on its arrow does, so this counts as the user's change: the
        // zoom goes from 27 to 28 and neither fit option stays checked.
        c.zoomBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(c.zoomBar()->value(), 28);
        QVERIFY(!c.fitWidth()->isChecked() && !c.fitHeight()->isChecked());
        QCOMPARE(c.zoomLabel()->text(), QStringLiteral("比例 28%"));

        // a page smaller than the viewport: negative bar ranges whose middle is the centre
        c.zoomBar()->setValue(25);
        const QSize canvas = pdfexport::PageCanvasSize(pdftest::A4Points(), 25);
        QCOMPARE(canvas, QSize(413, 585));
        // When the page is narrower than the visible area the range runs from 413 - 976 = -563 up
        // to 0. Its middle, -281.5, is rounded to -282, which puts the page at x = 282.
        QCOMPARE(c.horizontalBar()->minimum(), 413 - 976);
        QCOMPARE(c.horizontalBar()->maximum(), 0);
        QCOMPARE(c.horizontalBar()->value(), -282);  // -281.5 to even
        QCOMPARE(c.pageView()->x(), 282);
        QCOMPARE(c.verticalBar()->value(), -27);  // (585 - 639) / 2
        // The lowest value, -563, moves the page to x = 563, and 563 + 413 = 976 sets its right
        // edge on the end of the visible width.
        c.horizontalBar()->setValue(c.horizontalBar()->minimum());
        QCOMPARE(c.pageView()->x(), 976 - 413);  // against the far side of the free space
        delete window;
    }

    // Two exports from one window, one for each zoom option. The pages differ in number and type,
    // so both results stay in the folder and the last listing shows that each click wrote just
    // one.
    void exportZoomIsTheOriginalSizeOrTheShownZoom() {
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        window->show();
        const Controls c(window);
        c.end()->setEditText(QStringLiteral("1"));
        // Moves the zoom away from 100 first; otherwise the return to 100 during the export could
        // not be seen.
        QTest::mouseClick(c.fitWidth(), Qt::LeftButton);
        QVERIFY(c.zoomBar()->value() != 100);
        c.exportButton()->click();  // 原文100%: back to zoom 100, fit option cleared
        QCOMPARE(c.zoomBar()->value(), 100);
        QVERIFY(!c.fitWidth()->isChecked());
        // The extension keeps the capitals of the box's text, PNG here and jpg below.
        QCOMPARE(QImage(folder + QStringLiteral("/A4_页面_001.PNG")).size(), QSize(1653, 2339));

        // From here the export takes the zoom on show, so the bar has to stay at 150 and the image
        // has to have the size of that zoom.
        QTest::mouseClick(c.shownZoom(), Qt::LeftButton);
        c.zoomBar()->setValue(150);
        Controls::TypeInto(c.end(), QStringLiteral("2"));
        Controls::TypeInto(c.start(), QStringLiteral("2"));
        c.type()->setEditText(QStringLiteral("jpg"));
        c.exportButton()->click();
        QCOMPARE(c.zoomBar()->value(), 150);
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
        c.end()->setEditText(QStringLiteral("10"));
        // The blanks around the type must not reach the file name: the pages are expected to end
        // in .png.
        c.type()->setEditText(QStringLiteral(" png "));
        QStringList captionsSeen;
        // The export moves the page bar as it goes, and this slot is called directly from inside
        // it. That lets the test read the caption and press the button in the middle of an export
        // without a second thread or a timer.
        connect(c.pageBar(), &QScrollBar::valueChanged, this, [&](int page) {
            captionsSeen.append(c.exportButton()->text());
            if (page == 3) c.exportButton()->click();  // stop while page 3 is exported
        });
        c.exportButton()->click();
        // Two entries, not three: the bar already stands on 1 when the export starts, so only the
        // moves to 2 and 3 are signalled. On both the button offers to stop.
        QCOMPARE(captionsSeen, QStringList({QStringLiteral("停止"), QStringLiteral("停止")}));
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        // Page 3 belongs to the result although the stop came as it was reached, because a stop
        // lets the page in hand be finished. Page 4 must not appear.
        QStringList expected =
            PageNames(QStringLiteral("设计说明"), QStringLiteral("png"), {1, 2, 3});
        expected.prepend(QStringLiteral("设计说明.pdf"));
        // Both lists are sorted in the same way before they are compared, so the order in which
        // QDir puts the Chinese and Latin names does not matter.
        QStringList written = FilesIn(folder);
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        const QImage page3(folder + QStringLiteral("/设计说明_页面_003.png"));
        QCOMPARE(page3.size(), pdfexport::PageCanvasSize(kA3Landscape, 100));
        QCOMPARE(c.pageLabel()->text(), QStringLiteral("页位 3/12"));
        delete window;
    }

    void aClickQueuedAsTheExportEndsStartsNoNewExport() {
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        window->show();
        const Controls c(window);
        c.end()->setEditText(QStringLiteral("1"));
        // While the page is exported, a click is queued that reaches the button only after the
        // page's last chance to stop it: the user meant 停止.
        QTimer::singleShot(0, window, [&] {
            const QPoint centre = c.exportButton()->rect().center();
            const QPoint global = c.exportButton()->mapToGlobal(centre);
            // Press and release are both needed for the button to count a click. They are created
            // with new because postEvent takes ownership and deletes each event after delivery.
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    c.exportButton(),
                    new QMouseEvent(type, QPointF(centre), QPointF(global), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
        });
        // Runs the whole export before it returns. The zero timer above fires when the export lets
        // events through, which is how the click comes to be queued during it.
        c.exportButton()->click();
        const QString page = folder + QStringLiteral("/A4_页面_001.PNG");
        QVERIFY(QFile::exists(page));
        // The page is removed so that a second export would give itself away by writing it again
        // once the queued click is delivered.
        QVERIFY(QFile::remove(page));
        QCoreApplication::processEvents();
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QVERIFY(!QFile::exists(page));  // no second export
        QVERIFY(window->windowTitle().contains(QStringLiteral("已导出 1 页")));
        delete window;
    }

    // The button pressed twice in a row, by the window system's clock: the second press is part
    // of a double click while it comes within the system's interval of the first, a stop after.
    void aDoubleClickOnExportDoesNotStopIt_data() {
        QTest::addColumn<int>("delay");  // milliseconds between the two presses
        QTest::addColumn<bool>("stopped");
        // Read from the system at run time, with the rows placed around it. An interval of 400
        // would give delays of 133, 399 and 401, so the last two rows sit one millisecond to
        // either side of the limit.
        const int interval = QApplication::doubleClickInterval();
        QTest::newRow("double click") << interval / 3 << false;
        QTest::newRow("at the edge of the interval") << interval - 1 << false;
        QTest::newRow("a stop after it") << interval + 1 << true;
    }
    void aDoubleClickOnExportDoesNotStopIt() {
        QFETCH(int, delay);
        QFETCH(bool, stopped);
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const Controls c(window);
        c.end()->setEditText(QStringLiteral("3"));
        QPushButton* button = c.exportButton();
        const QPointF centre = button->rect().center();
        // Builds a left-button event with a chosen time stamp. The time between the presses exists
        // only in these stamps, so no row has to wait for it. A release names no button as held,
        // since the only one has just gone up.
        const auto mouse = [&](QEvent::Type type, quint64 time) {
            const bool down = type != QEvent::MouseButtonRelease;
            auto* event = new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            event->setTimestamp(time);
            return event;
        };
        // The second click is waiting in the queue when the first starts the export, as the
        // window system hands it over while the first page is rendered.
        const quint64 first = 100'000;
        QCoreApplication::postEvent(button, mouse(QEvent::MouseButtonDblClick, first + delay));
        QCoreApplication::postEvent(button, mouse(QEvent::MouseButtonRelease, first + delay + 40));
        // sendEvent, unlike postEvent, leaves the event with the caller, so these two are held by
        // unique_ptr while the posted ones are not.
        std::unique_ptr<QMouseEvent> press(mouse(QEvent::MouseButtonPress, first));
        std::unique_ptr<QMouseEvent> release(mouse(QEvent::MouseButtonRelease, first + 40));
        QCoreApplication::sendEvent(button, press.get());
        QCoreApplication::sendEvent(button, release.get());  // clicked: the export runs
        QCoreApplication::processEvents();
        QCOMPARE(button->text(), QStringLiteral("导出"));
        const QStringList written = FilesIn(folder);
        // One file is the PDF and the rest are pages. An export that ran through leaves 4 files,
        // and 3 < 3 is false; a stopped one leaves fewer than 3 pages.
        QCOMPARE(written.size() - 1 < 3, stopped);  // the PDF and the pages written
        // Even a stopped export has written at least the page it was working on.
        QVERIFY(written.size() >= 2);
        QCOMPARE(window->windowTitle().contains(QStringLiteral("已停止")), stopped);
        delete window;
    }

    // Enter exports from every control of the window, the file list and the buttons included.
    void enterExportsFromAnywhereInTheWindow() {
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const Controls c(window);
        c.end()->setEditText(QStringLiteral("1"));
        const QString page = folder + QStringLiteral("/A4_页面_001.PNG");
        // The exit button is the hard case: a focused button could take Enter as its own click and
        // close the window, so the loop also checks that the window is still visible.
        for (QWidget* focus : std::initializer_list<QWidget*>{
                 c.fileList(), c.zoomBar(), c.pageBar(), c.start()->lineEdit(),
                 c.type()->lineEdit(), c.exportButton(), c.exitButton(), c.originalSize()}) {
            // Removed before each key press, so that the file's existence proves that this
            // control's Enter exported it and not the one before. On the first pass there is
            // nothing to remove.
            QFile::remove(page);
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            QVERIFY2(QFile::exists(page), qPrintable(focus->objectName()));
            QVERIFY(window->isVisible());  // not left through the exit button
        }
        QFile::remove(page);
        // Qt reports the keypad's Enter as a key of its own, apart from Key_Return, so it needs
        // its own check.
        QTest::keyClick(c.fileList(), Qt::Key_Enter);  // the keypad's
        QVERIFY(QFile::exists(page));
        delete window;
    }

    void enterInThePanelExportsAndEscapeLeaves() {
        const QString folder = CopyOf(a4Folder_);
        // The window deletes itself after Escape, and a QPointer turns null when that happens,
        // which is what the last check waits for.
        QPointer<ExportWindow> window = new ExportWindow(folder);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        const Controls c(window);
        QSignalSpy left(window.data(), &ExportWindow::left);
        c.end()->setEditText(QStringLiteral("2"));
        QTest::keyClick(c.type()->lineEdit(), Qt::Key_Return);
        // The export runs inside the key press, so both pages are on disk as soon as keyClick
        // returns.
        QCOMPARE(FilesIn(folder),
                 QStringList({QStringLiteral("A4.pdf"), QStringLiteral("A4_页面_001.PNG"),
                              QStringLiteral("A4_页面_002.PNG")}));
        QTest::keyClick(window.data(), Qt::Key_Escape);
        QCOMPARE(left.count(), 1);
        QTRY_VERIFY(window.isNull());
    }

    void startAboveEndWritesNothing() {
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        const Controls c(window);
        // Both values are chosen from the lists because typing would couple the boxes and remove
        // the very order tested: start 3 above end 1.
        c.start()->setCurrentIndex(2);
        c.end()->setCurrentIndex(0);
        c.exportButton()->click();
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("A4.pdf")});
        // An empty range is passed over in silence, unlike the refused input in the next test,
        // which has to raise a message.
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
        // Put after the page name, this type would give "A4_页面_001.png/../../x", which leads out
        // of the document's folder to a file x beside it. That is why the test also looks into the
        // parent folder.
        QTest::newRow("slash") << "png/../../x"
                               << "1"
                               << "1";
        // A backslash separates folders on Windows, so it has to be refused like the slash.
        QTest::newRow("backslash") << "a\\b"
                                   << "1"
                                   << "1";
        QTest::newRow("dots") << ".."
                              << "1"
                              << "1";
        // Blanks around a type are dropped, as the export with " png " shows, so a type made only
        // of blanks counts as empty.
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
        // The whole range lies past the last of the 3 pages, so it is refused. A range that only
        // reaches over the ends, such as 0 to 99, is cut to the document instead.
        QTest::newRow("beyond the document") << "PNG"
                                             << "7"
                                             << "9";
    }

    void refusedTypesAndRangesWriteNothingAndSaySo() {
        QFETCH(QString, type);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Each row starts from an emptied parent that holds nothing but the drawings folder.
        // CopyOf would not do, because its copies all share one parent and the test needs one
        // where any stray file stands out.
        const QString parent = root_.filePath(QStringLiteral("refused"));
        QDir(parent).removeRecursively();
        QVERIFY(QDir().mkpath(parent + QStringLiteral("/drawings")));
        const QString folder = parent + QStringLiteral("/drawings");
        QVERIFY(
            QFile::copy(a4Folder_ + QStringLiteral("/A4.pdf"), folder + QStringLiteral("/A4.pdf")));
        auto* window = new ExportWindow(folder);
        const Controls c(window);
        c.type()->setEditText(type);
        c.start()->setEditText(start);
        c.end()->setEditText(end);
        c.exportButton()->click();
        QCOMPARE(c.exportButton()->text(), QStringLiteral("导出"));
        // Exactly one box for each refused export, still there after the click has returned.
        QCOMPARE(c.messages().size(), 1);
        QVERIFY(c.messages()[0].contains(QStringLiteral("未导出")));
        QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("A4.pdf")});
        QCOMPARE(FilesIn(parent), QStringList{});
        // FilesIn leaves out folders, so this catches one made on the way to a nested file name.
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
        delete window;
    }

    void outOfRangePagesAreClampedToTheDocument() {
        const QString folder = CopyOf(a4Folder_);
        auto* window = new ExportWindow(folder);
        const Controls c(window);
        // Without this choice the export would set the zoom back to 100. At zoom 25 a page is only
        // 413 x 585 pixels.
        QTest::mouseClick(c.shownZoom(), Qt::LeftButton);
        c.zoomBar()->setValue(25);
        c.start()->setEditText(QStringLiteral("0"));
        c.end()->setEditText(QStringLiteral("99"));
        c.exportButton()->click();
        // The limits are written back into the boxes, so the user sees the range that was
        // exported: 0 becomes 1 and 99 becomes 3.
        QCOMPARE(c.start()->currentText(), QStringLiteral("1"));
        QCOMPARE(c.end()->currentText(), QStringLiteral("3"));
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
        QCOMPARE(c.fileList()->item(0)->text(), QStringLiteral("A4.pdf"));
        QTest::mouseClick(c.shownZoom(), Qt::LeftButton);
        c.zoomBar()->setValue(25);
        c.end()->setEditText(QStringLiteral("3"));
        // Set before anything else changes, because moving the page bar inside the slot calls the
        // slot again. The nested calls must return at once, or the user's choices would be made a
        // second time.
        bool switched = false;
        connect(c.pageBar(), &QScrollBar::valueChanged, this, [&](int page) {
            if (page != 2 || switched) return;
            switched = true;
            // The file comes first, as opening one goes back to its first page and would undo a
            // page chosen earlier.
            c.fileList()->setCurrentRow(1);  // the 12-page sample
            c.zoomBar()->setValue(40);
            c.pageBar()->setValue(9);
            c.start()->setEditText(QStringLiteral("5"));
        });
        c.exportButton()->click();
        QVERIFY(switched);
        // All three pages of A4.pdf and none of the sample: the new start of 5 and the other
        // document must not reach the export under way.
        QStringList expected = PageNames(QStringLiteral("A4"), QStringLiteral("PNG"), {1, 2, 3});
        expected.append(QStringLiteral("A4.pdf"));
        expected.append(QStringLiteral("设计说明.pdf"));
        QStringList written = FilesIn(folder);
        written.sort();
        expected.sort();
        QCOMPARE(written, expected);
        for (const int page : {1, 2, 3}) {
            // Each page has to have the size of zoom 25, the one at the start, although the bar
            // was moved to 40 while page 2 was being exported.
            const QImage image(folder + QStringLiteral("/A4_页面_00%1.PNG").arg(page));
            QCOMPARE(image.size(), pdfexport::PageCanvasSize(pdftest::A4Points(), 25));
        }
        // the window shows what the user chose
        QCOMPARE(c.pageLabel()->text(), QStringLiteral("页位 9/12"));
        QCOMPARE(c.pageView()->size(), pdfexport::PageCanvasSize(kA3Landscape, 40));
        delete window;
    }

    void leavingEmitsLeftOnceAndClosesTheWindow_data() {
        QTest::addColumn<bool>("byExitButton");
        QTest::newRow("退出") << true;
        QTest::newRow("frame close command") << false;
    }

    // Both ways out have to end alike: the signal once and the window hidden by the time the call
    // returns, the deletion only later. A listener can therefore still use the window while it
    // handles the signal.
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
        QTest::mouseClick(c.shownZoom(), Qt::LeftButton);
        c.zoomBar()->setValue(25);
        c.end()->setEditText(QStringLiteral("3"));
        connect(c.pageBar(), &QScrollBar::valueChanged, this, [&](int page) {
            if (page != 2) return;
            // The slot runs within the export, which runs within the button's click. Closing now
            // would pull the window from under both, so close() returns false and serves as a
            // request to stop.
            QVERIFY(!window->close());  // refused for now: the export is inside this window
            QCOMPARE(left.count(), 0);
        });
        c.exportButton()->click();
        // The postponed leaving has happened before click() returns, without another call to
        // close(), and the signal came once in spite of the refused attempt.
        QCOMPARE(left.count(), 1);
        // Page 2 was in hand when closing was asked for, so it is finished and page 3 is not
        // begun.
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
        const int zoom = c.zoomBar()->value();
        // The zoom has to come down from 100 but not below 25, the lowest value of the zoom bar.
        QVERIFY(zoom < 100 && zoom >= 25);
        QCOMPARE(c.zoomLabel()->text(), QStringLiteral("比例 %1%").arg(zoom));
        QCOMPARE(c.pageView()->size(), pdfexport::PageCanvasSize(strip, zoom));
        QVERIFY(c.pageView()->width() <= pdfexport::kMaxCanvasSide);
        QVERIFY(pdfexport::PageCanvasSize(strip, zoom + 1).width() > c.pageView()->width());
        c.exportButton()->click();  // 原文100% asks for 100 again: the page is written at `zoom`
        QCOMPARE(QImage(folder + QStringLiteral("/strip_页面_001.PNG")).size(),
                 c.pageView()->size());
        // Lowering the zoom is not treated as a failure, so no message may appear for it.
        QVERIFY(c.messages().isEmpty());
        delete window;
    }

    // At the first size and in a small window, with a document open: no control overlaps another
    // or stands out of its panel, and every caption and entry reads in full.
    void everyControlFits_data() {
        QTest::addColumn<QSize>("size");
        // A default QSize is invalid, which serves below as the sign to leave the window at the
        // size it opens with.
        QTest::newRow("first size") << QSize();  // as it opens
        QTest::newRow("900 x 560") << QSize(900, 560);
    }

    void everyControlFits() {
        QFETCH(QSize, size);
        auto* window = new ExportWindow(sampleFolder_);
        window->show();
        if (size.isValid()) window->resize(size);
        const Controls c(window);
        QCOMPARE(c.end()->currentText(), QStringLiteral("12"));
        layoutcheck::Allowances allow;
        // At zoom 100 the page is larger than the viewport and is moved about under it, so it
        // stands out of its parent by design and would be reported as a fault.
        allow.skipped = {c.pageView()};
        // The window, the settings panel and the viewport are each passed in to be checked. The
        // result is a list of texts, joined for the failure message so that a single run names
        // every fault.
        const QStringList faults = layoutcheck::LayoutFaults(
            {window, window->findChild<QWidget*>(QStringLiteral("settingsPanel")), c.viewport()},
            allow);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        delete window;
    }

    void layoutFollowsTheWindowExceptWhenMinimised() {
        auto* window = new ExportWindow(a4Folder_);
        window->show();
        const Controls c(window);
        for (const int width : {1192, 1500, 900}) {
            window->resize(width, 700);
            // QRect::right() is the last pixel inside, one less than x + width, hence the + 1. In
            // a window 1192 wide the button's edge falls at 1184.
            QCOMPARE(c.exitButton()->geometry().right() + 1, width - 8);
            // The viewport starts 98 down and keeps 8 free at the left, right and bottom, so its
            // height is the window's less 106. At 1192 x 700 that is 1176 x 594.
            QCOMPARE(c.viewport()->geometry(), QRect(8, 98, width - 16, 700 - 106));
            // the page is centred again in the new viewport
            QCOMPARE(c.horizontalBar()->maximum(), c.pageView()->width() - (width - 16 - 24));
        }
        const QRect before = c.exitButton()->geometry();
        window->setWindowState(Qt::WindowMinimized);
        // A size that arrives while the window is minimised must not move the controls; the exit
        // button has to keep its place from the last normal size, 900 wide.
        window->resize(1300, 700);
        QCOMPARE(c.exitButton()->geometry(), before);
        window->setWindowState(Qt::WindowNoState);
        // Restoring has to lay the controls out again, as the size may have changed in the
        // meantime. The checks use the window's actual width instead of 1300, so they hold for
        // whatever width it comes back with.
        QCOMPARE(c.exitButton()->geometry().right() + 1, window->width() - 8);
        QCOMPARE(c.horizontalBar()->maximum(), c.pageView()->width() - (window->width() - 16 - 24));
        delete window;
    }
};

// Supplies a main() that creates the QApplication the widgets need and runs the private slots as
// tests. The .moc include after it is needed because a class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(ExportWindowTest)
#include "ExportWindowTest.moc"
