// The preview: pointer readouts and the marking rectangle, red rectangles that stay out of the
// image, the scratch canvas following the working canvas's corner, and the drawing list taking
// the focus when the pointer moves over it.
#include "WindowTestSupport.h"

#include "imaging/Canvas.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/HighlightFrame.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Preview.h"
#include "processing/Session.h"
#include "widgets/CanvasView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using mainwindow::MainWindow;
using windowtest::SendMouse;

// Each case drives a real MainWindow over a folder with one blank 600 x 400 page. init() builds
// the folder and window and cleanup() drops them, so no mark, anchor or scroll position carries
// over. Pointer events go to the page view, and the effect is read back from the pointer label,
// the mark's geometry, the scroll bars and the focus.
class PreviewTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    windowtest::ScriptedDialogs dialogs_;
    // Declared last, so that it is destroyed before the dialogs it was given a pointer to.
    std::unique_ptr<MainWindow> window_;

    const mainwindow::Controls& c() const { return window_->controls(); }
    widgets::CanvasView* Working() const { return c().preview->PageView(); }
    mainwindow::HighlightFrame* Mark() const {
        return c().preview->Highlight(mainwindow::Preview::Frame::Mark);
    }
    // The label's whole text; comparisons include its two leading spaces.
    QString Readout() const { return c().pointerLabel->text(); }

  private slots:
    // Qt Test runs this before every case and again for every data row.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(windowtest::WriteBlankPages(dir_->path(),
                                            {{QStringLiteral("page.png"), QSize(600, 400)}}));
        window_ = std::make_unique<MainWindow>(dir_->path(), &dialogs_);
        window_->show();
        // Active, not merely exposed: QApplication::focusWidget() is null while no window of the
        // program is active, and the focus case relies on it.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        windowtest::Settle(*window_);
        // The view is exactly as large as the image, so one unit in the view is one pixel of the
        // page. The expected coordinates below depend on that.
        QCOMPARE(Working()->size(), QSize(600, 400));
    }
    void cleanup() {
        // The window goes first, while the folder it was opened on still exists.
        window_.reset();
        dir_.reset();
    }

    // The expected rectangle runs from the smaller to the larger coordinate on each axis. Pressing
    // at (120,80) and dragging to (100,130) gives left 100, top 80, width 120 - 100 = 20 and
    // height 130 - 80 = 50. In the last row 10.5 goes to 10, 3.5 to 4, and the height 30 - 10.5 =
    // 19.5 to 20.
    void dragReadsOutTheRectangle_data() {
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<QRect>("rectangle");
        QTest::addColumn<QString>("readout");
        QTest::newRow("down and to the right")
            << QPointF(120, 80) << QPointF(150, 95) << QRect(120, 80, 30, 15)
            << QStringLiteral("  位置:(120,80),宽30，高15");
        QTest::newRow("left and down")
            << QPointF(120, 80) << QPointF(100, 130) << QRect(100, 80, 20, 50)
            << QStringLiteral("  位置:(100,80),宽20，高50");
        QTest::newRow("up and to the left")
            << QPointF(120, 80) << QPointF(90, 50) << QRect(90, 50, 30, 30)
            << QStringLiteral("  位置:(90,50),宽30，高30");
        // Anchor and extents go to whole pixels, halves to the even neighbour.
        QTest::newRow("halves") << QPointF(11.5, 10.5) << QPointF(3.5, 30) << QRect(4, 10, 8, 20)
                                << QStringLiteral("  位置:(4,10),宽8，高20");
    }

    void dragReadsOutTheRectangle() {
        QFETCH(QPointF, press);
        QFETCH(QPointF, drag);
        QFETCH(QRect, rectangle);
        QFETCH(QString, readout);
        const QString before = Readout();
        SendMouse(Working(), QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        // A press alone leaves a 4 x 4 mark at the anchor and the readout as it was.
        const QPoint anchor = c().preview->AnchorPoint();
        // The anchor is asked of the preview because the press point of the "halves" row is not a
        // whole pixel.
        QCOMPARE(Mark()->geometry(), QRect(anchor, QSize(4, 4)));
        QVERIFY(Mark()->isVisible());
        QCOMPARE(Readout(), before);

        // A move has no button of its own, so the first argument is NoButton; the held left button
        // in the second is what makes it a drag.
        SendMouse(Working(), QEvent::MouseMove, drag, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(Readout(), readout);
        QCOMPARE(Mark()->geometry(), rectangle);
        SendMouse(Working(), QEvent::MouseButtonRelease, drag, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(Mark()->geometry(), rectangle);

        // Shown over the page, never drawn into it.
        const QImage onScreen = Working()->grab().toImage();
        // The mask drops the alpha byte and leaves the colour. The grabbed view shows red at the
        // corner, while the image behind it is still white there.
        QCOMPARE(onScreen.pixel(rectangle.topLeft()) & 0xFFFFFF, 0xFF0000u);
        QCOMPARE(Working()->Picture().pixel(rectangle.topLeft()) & 0xFFFFFF, 0xFFFFFFu);
    }

    void otherButtonsReadOutThePosition() {
        // A finished left click sets the anchor to (50,60) and leaves a mark; none of the pointer
        // events that follow may change either.
        SendMouse(Working(), QEvent::MouseButtonPress, QPointF(50, 60), Qt::LeftButton,
                  Qt::LeftButton);
        SendMouse(Working(), QEvent::MouseButtonRelease, QPointF(50, 60), Qt::LeftButton,
                  Qt::NoButton);
        const QRect mark = Mark()->geometry();

        SendMouse(Working(), QEvent::MouseMove, QPointF(35, 7), Qt::NoButton, Qt::NoButton);
        QCOMPARE(Readout(), QStringLiteral("  位置:(X=35,Y=7)"));
        SendMouse(Working(), QEvent::MouseButtonPress, QPointF(200, 100), Qt::RightButton,
                  Qt::RightButton);
        // The right press at (200,100) did not move the anchor.
        QCOMPARE(c().preview->AnchorPoint(), QPoint(50, 60));
        SendMouse(Working(), QEvent::MouseMove, QPointF(210, 120), Qt::NoButton, Qt::RightButton);
        QCOMPARE(Readout(), QStringLiteral("  位置:(X=210,Y=120)"));
        // With both buttons held the move counts as a plain position, not a drag. The position
        // keeps its fraction, 35.5, where a rectangle would be rounded.
        SendMouse(Working(), QEvent::MouseMove, QPointF(35.5, 7), Qt::NoButton,
                  Qt::LeftButton | Qt::RightButton);
        QCOMPARE(Readout(), QStringLiteral("  位置:(X=35.5,Y=7)"));
        QCOMPARE(Mark()->geometry(), mark);

        // A pass hides the rectangle again.
        c().autoSaveBox->click();
        // The click on the auto-save box sets off the pass, so the mark is looked at only after
        // the window has settled.
        windowtest::Settle(*window_);
        QVERIFY(!Mark()->isVisible());
    }

    void compositionFollowsThePageCorner() {
        QScrollBar* horizontal = c().preview->HorizontalBar();
        QScrollBar* vertical = c().preview->VerticalBar();
        QCOMPARE(horizontal->maximum(),
                 10);  // a page smaller than the viewport still moves 10 pixels
        // The view moves against the bars: values 7 and 3 put its corner at (-7,-3).
        horizontal->setValue(7);
        vertical->setValue(3);
        QCOMPARE(Working()->pos(), QPoint(-7, -3));
        widgets::CanvasView* composition = c().preview->CompositionView();
        QVERIFY(!composition->isVisible());

        // A 500 x 300 composition of the 600 x 400 page: aligned on the page's bottom-right corner.
        c().preview->ShowComposition(QImage(500, 300, QImage::Format_RGB32), QSize(600, 400));
        // The two views take turns: showing the composition hides the page.
        QVERIFY(composition->isVisible());
        QVERIFY(!Working()->isVisible());
        // The size differences are 600 - 500 = 100 and 400 - 300 = 100; less the scroll offsets 7
        // and 3 that gives (93,97).
        QCOMPARE(composition->pos(), QPoint(93, 97));
        // Scrolling must move both views, the hidden page included. The page is now at (0,-3) and
        // the composition at (100,97), so both end at (599,396).
        horizontal->setValue(0);
        QCOMPARE(composition->geometry().bottomRight(), Working()->geometry().bottomRight());
    }

    void drawingListTakesTheFocusOnPointerMovement() {
        // The focus starts in another widget, so the final check cannot pass without the pointer
        // movement.
        c().currentPageEdit->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c().currentPageEdit));
        // The event goes to the viewport, which is where an item view receives its mouse events,
        // but the focus must land on the list itself. No button is held: hovering is enough.
        SendMouse(c().drawingList->viewport(), QEvent::MouseMove, QPointF(5, 5), Qt::NoButton,
                  Qt::NoButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(c().drawingList));
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
