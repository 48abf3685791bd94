// The layout of the main window: every control where its formula puts it, at two window sizes
// and two splitter positions; the splitter drag and its bounds; the smallest window; the ranges
// of the preview's scroll bars.
#include "WindowTestSupport.h"

#include "imaging/Canvas.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"
#include "mainwindow/WindowLayout.h"
#include "processing/Session.h"
#include "widgets/CanvasView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using mainwindow::Controls;
using mainwindow::MainWindow;

namespace {

// The quantities the formulas are written in.
struct Measures {
    double W, H, f, S, U;
    double P;   // inner width of a mode panel
    double x0;  // left edge of the page-number block
};

enum class Container { Window, Panel, Preview };

struct Expected {
    const char* name;
    Container container;
    std::function<QWidget*(const Controls&)> control;
    std::function<QRectF(const Measures&)> rect;  // height NaN: the control's own
    // Pixels an edge may lie off the formula: 1 for rounding, more for the last row of the
    // page-number panel, where each control starts at the rounded right edge of the one before.
    double tolerance = 1;
};

constexpr double kOwn = std::numeric_limits<double>::quiet_NaN();

// The formula tables of the window, the three panels and the preview.
const std::vector<Expected>& Formulas() {
    using C = const Controls&;
    using M = const Measures&;
    static const std::vector<Expected> table = {
        {"Lab(0)", Container::Window, [](C c) { return c.splitter; },
         [](M m) { return QRectF(m.S, 0, 10, std::abs(m.H - 25)); }},
        {"Chk(12)", Container::Window, [](C c) { return c.chk[12]; },
         [](M m) { return QRectF(10, 5, 0.55 * m.S - 10, 40); }},
        {"Cmd(3)", Container::Window, [](C c) { return c.cmd[3]; },
         [](M m) { return QRectF(0.55 * m.S, 5, 0.45 * m.S, 40); }},
        {"Lab(1)", Container::Window, [](C c) { return c.lab[1]; },
         [](M m) { return QRectF(10, 60, m.S - 10, 30); }},
        {"LstF", Container::Window, [](C c) { return c.lstF; },
         [](M m) { return QRectF(10, 90, m.S - 10, std::abs(m.H - 120)); }},
        {"Lab(2)", Container::Window, [](C c) { return c.lab[2]; },
         [](M m) { return QRectF(10, m.H - 25, 0.3 * m.W - 10, 20); }},
        {"Lab(3)", Container::Window, [](C c) { return c.lab[3]; },
         [](M m) { return QRectF(0.3 * m.W, m.H - 25, 0.5 * m.W, 20); }},
        {"Lab(4)", Container::Window, [](C c) { return c.lab[4]; },
         [](M m) { return QRectF(0.8 * m.W, m.H - 25, 0.2 * m.W - 10, 20); }},
        {"Cmd(0)", Container::Window, [](C c) { return c.cmd[0]; },
         [](M m) { return QRectF(m.S + 10, 5, 5 * m.U, 40); }},
        {"Lst(0)", Container::Window, [](C c) { return c.lst[0]; },
         [](M m) { return QRectF(m.S + 10, 45, 5 * m.U, 42); }},
        {"Chk(0)", Container::Window, [](C c) { return c.chk[0]; },
         [](M m) { return QRectF(m.S + 20 + 5 * m.U, 5, 2 * m.U, 80); }},
        {"Opt(0)", Container::Window, [](C c) { return c.opt[0]; },
         [](M m) { return QRectF(m.S + 30 + 7 * m.U, 5, 2 * m.U, 80 / 3.0); }},
        {"Opt(1)", Container::Window, [](C c) { return c.opt[1]; },
         [](M m) { return QRectF(m.S + 30 + 7 * m.U, 5 + 80 / 3.0, 2 * m.U, 80 / 3.0); }},
        {"Opt(2)", Container::Window, [](C c) { return c.opt[2]; },
         [](M m) { return QRectF(m.S + 30 + 7 * m.U, 5 + 160 / 3.0, 2 * m.U, 80 / 3.0); }},
        {"Pic(0)", Container::Window, [](C c) { return c.pic[0]; },
         [](M m) { return QRectF(m.S + 32 + 9 * m.U, 5, 15 * m.U, 80); }},
        {"Chk(11)", Container::Window, [](C c) { return c.chk[11]; },
         [](M m) { return QRectF(m.S + 42 + 24 * m.U, 5, 2 * m.U, 80); }},
        {"Cmd(1)", Container::Window, [](C c) { return c.cmd[1]; },
         [](M m) { return QRectF(m.S + 52 + 26 * m.U, 5, 4 * m.U, 40); }},
        {"Cmd(2)", Container::Window, [](C c) { return c.cmd[2]; },
         [](M m) { return QRectF(m.S + 52 + 26 * m.U, 45, 4 * m.U, 40); }},
        {"Pic0", Container::Window, [](C c) { return c.pic0; },
         [](M m) {
             return QRectF(m.S + 10, 90, std::abs(m.W * (1 - m.f) - 20), std::abs(m.H - 120));
         }},
        // Pic(0)
        {"Chk(1)", Container::Panel, [](C c) { return c.chk[1]; },
         [](M) { return QRectF(10, 2, 45, 74); }},
        {"Lst(1)", Container::Panel, [](C c) { return c.lst[1]; },
         [](M m) { return QRectF(55, 4, 7.5 * m.U - 46, 30); }},
        {"Chk(2)", Container::Panel, [](C c) { return c.chk[2]; },
         [](M m) { return QRectF(55, 38, 0.4 * (7.5 * m.U - 46), 20); }},
        {"Chk(3)", Container::Panel, [](C c) { return c.chk[3]; },
         [](M m) { return QRectF(55, 58, 0.4 * (7.5 * m.U - 46), 20); }},
        {"Chk(4)", Container::Panel, [](C c) { return c.chk[4]; },
         [](M m) { return QRectF(55 + 0.4 * (7.5 * m.U - 46), 38, 0.6 * (7.5 * m.U - 46), 20); }},
        {"Chk(5)", Container::Panel, [](C c) { return c.chk[5]; },
         [](M m) { return QRectF(55 + 0.4 * (7.5 * m.U - 46), 58, 0.6 * (7.5 * m.U - 46), 20); }},
        {"Chk(6)", Container::Panel, [](C c) { return c.chk[6]; },
         [](M m) { return QRectF(30 + 7.5 * m.U, 2, 45, 74); }},
        {"Chk(7)", Container::Panel, [](C c) { return c.chk[7]; },
         [](M m) { return QRectF(75 + 7.5 * m.U, 2, 6.5 * m.U - 46, 20); }},
        {"Chk(8)", Container::Panel, [](C c) { return c.chk[8]; },
         [](M m) { return QRectF(75 + 7.5 * m.U, 20, 6.5 * m.U - 46, 20); }},
        {"Chk(9)", Container::Panel, [](C c) { return c.chk[9]; },
         [](M m) { return QRectF(75 + 7.5 * m.U, 38, 6.5 * m.U - 46, 20); }},
        {"Chk(10)", Container::Panel, [](C c) { return c.chk[10]; },
         [](M m) { return QRectF(75 + 7.5 * m.U, 56, 6.5 * m.U - 46, 20); }},
        // Pic(1)
        {"Chk(13)", Container::Panel, [](C c) { return c.chk[13]; },
         [](M m) { return QRectF(10, 2, 2 * m.U, 74); }},
        {"Lab(5)", Container::Panel, [](C c) { return c.lab[5]; },
         [](M m) { return QRectF(10 + 2 * m.U, 6, 4.5 * m.U, 20); }},
        {"Lab(6)", Container::Panel, [](C c) { return c.lab[6]; },
         [](M m) { return QRectF(10 + 2 * m.U, 31, 4.5 * m.U, 20); }},
        {"Lab(7)", Container::Panel, [](C c) { return c.lab[7]; },
         [](M m) { return QRectF(10 + 2 * m.U, 56, 4.5 * m.U, 20); }},
        {"Tt(0)", Container::Panel, [](C c) { return c.tt[0]; },
         [](M m) { return QRectF(10 + 6.5 * m.U, 4, 4 * m.U, 20); }},
        {"Tt(1)", Container::Panel, [](C c) { return c.tt[1]; },
         [](M m) { return QRectF(10 + 6.5 * m.U, 29, 4 * m.U, 20); }},
        {"Tt(2)", Container::Panel, [](C c) { return c.tt[2]; },
         [](M m) { return QRectF(10 + 6.5 * m.U, 54, 4 * m.U, 20); }},
        {"Lab(13)", Container::Panel, [](C c) { return c.lab[13]; },
         [](M m) { return QRectF(20 + 10.5 * m.U, 4, 3.5 * m.U, 70); }},
        {"Cob(2)", Container::Panel, [](C c) { return c.cob[2]; },
         [](M m) { return QRectF(30 + 10.5 * m.U, 23, 3 * m.U, kOwn); }},
        {"Cob(3)", Container::Panel, [](C c) { return c.cob[3]; },
         [](M m) { return QRectF(30 + 10.5 * m.U, 48, 1.5 * m.U, kOwn); }},
        {"Chk(20)", Container::Panel, [](C c) { return c.chk[20]; },
         [](M m) { return QRectF(30 + 12 * m.U, 48, 1.5 * m.U, 20); }},
        // Pic(2)
        {"Chk(18)", Container::Panel, [](C c) { return c.chk[18]; },
         [](M m) { return QRectF(m.x0, 5, 2 * m.U, 32); }},
        {"Chk(19)", Container::Panel, [](C c) { return c.chk[19]; },
         [](M m) { return QRectF(m.x0, 41, 2 * m.U, 32); }},
        {"Lab(8)", Container::Panel, [](C c) { return c.lab[8]; },
         [](M m) { return QRectF(m.x0 + 2 * m.U + 10, 8, 2.4 * m.U, 20); }},
        {"Chk(14)", Container::Panel, [](C c) { return c.chk[14]; },
         [](M m) { return QRectF(m.x0 + 4.4 * m.U + 10, 4, 1.9 * m.U, 20); }},
        {"Chk(15)", Container::Panel, [](C c) { return c.chk[15]; },
         [](M m) { return QRectF(m.x0 + 6.3 * m.U + 10, 4, 1.9 * m.U, 20); }},
        {"Chk(16)", Container::Panel, [](C c) { return c.chk[16]; },
         [](M m) { return QRectF(m.x0 + 8.2 * m.U + 10, 4, 1.9 * m.U, 20); }},
        {"Chk(17)", Container::Panel, [](C c) { return c.chk[17]; },
         [](M m) { return QRectF(m.x0 + 10.1 * m.U + 10, 4, 1.9 * m.U, 20); }},
        {"Lab(9)", Container::Panel, [](C c) { return c.lab[9]; },
         [](M m) { return QRectF(m.x0 + 2 * m.U + 10, 33, 2.4 * m.U, 20); }},
        {"Cob(0)", Container::Panel, [](C c) { return c.cob[0]; },
         [](M m) { return QRectF(m.x0 + 4.4 * m.U + 10, 29, 2.4 * m.U, kOwn); }},
        {"Lab(10)", Container::Panel, [](C c) { return c.lab[10]; },
         [](M m) { return QRectF(m.x0 + 6.8 * m.U + 10, 33, 2.4 * m.U, 20); }},
        {"Cob(1)", Container::Panel, [](C c) { return c.cob[1]; },
         [](M m) { return QRectF(m.x0 + 9.2 * m.U + 10, 29, 2.4 * m.U, kOwn); }},
        {"Lab(11)", Container::Panel, [](C c) { return c.lab[11]; },
         [](M m) { return QRectF(m.x0 + 2 * m.U + 10, 58, 2.4 * m.U, 20); }},
        {"Tt(3)", Container::Panel, [](C c) { return c.tt[3]; },
         [](M m) { return QRectF(m.x0 + 4.4 * m.U + 10, 54, 2.4 * m.U, 20); }, 2},
        {"Lab(12)", Container::Panel, [](C c) { return c.lab[12]; },
         [](M m) { return QRectF(m.x0 + 6.8 * m.U + 10, 58, 2.4 * m.U, 20); }, 2},
        {"Tt(4)", Container::Panel, [](C c) { return c.tt[4]; },
         [](M m) { return QRectF(m.x0 + 9.2 * m.U + 10, 54, 2.4 * m.U, 20); }, 2},
    };
    return table;
}

// A control's rectangle in its container's inner coordinates.
QRect InnerGeometry(QWidget* control, Container container) {
    QRect rect = control->geometry();
    if (container == Container::Panel)
        rect.translate(-static_cast<QFrame*>(control->parentWidget())->contentsRect().topLeft());
    return rect;
}

bool Near(double actual, double expected, double tolerance) {
    return std::abs(actual - expected) <= tolerance;
}

}  // namespace

class LayoutTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<windowtest::ScriptedDialogs> dialogs_;
    std::unique_ptr<MainWindow> window_;

    const Controls& c() const { return window_->controls(); }

    void Open(const std::vector<std::pair<QString, QSize>>& pages) {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(windowtest::WriteBlankPages(dir_->path(), pages));
        dialogs_ = std::make_unique<windowtest::ScriptedDialogs>();
        window_ = std::make_unique<MainWindow>(dir_->path(), dialogs_.get());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Drags the splitter so that the pointer asks for `fraction`.
    void DragSplitter(double fraction, Qt::MouseButtons buttons = Qt::LeftButton) {
        const double offset = fraction * window_->width() + 5 - c().splitter->x();
        windowtest::SendMouse(c().splitter, QEvent::MouseMove, QPointF(offset, 10), Qt::NoButton,
                              buttons);
    }

    // Working image of the given size, by selecting a page of that size (analysis off, so the
    // pass only loads it).
    void SelectPage(int row) {
        c().lstF->setCurrentRow(row);
        QCOMPARE(window_->session().SelectedIndex(), row);
    }

  private slots:
    void cleanup() {
        window_.reset();
        dialogs_.reset();
        dir_.reset();
    }

    void controlsFollowTheFormulas_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fraction");
        QTest::newRow("start size, start splitter") << QSize(1238, 682) << 0.18;
        QTest::newRow("start size, splitter right") << QSize(1238, 682) << 0.42;
        QTest::newRow("smaller, start splitter") << QSize(1000, 600) << 0.18;
        QTest::newRow("smaller, splitter left") << QSize(1000, 600) << 0.12;
    }

    void controlsFollowTheFormulas() {
        QFETCH(QSize, size);
        QFETCH(double, fraction);
        Open({});
        window_->resize(size);
        QCOMPARE(window_->size(), size);
        if (fraction != window_->SplitterFraction()) DragSplitter(fraction);
        QVERIFY(std::abs(window_->SplitterFraction() - fraction) < 1e-9);

        Measures m{};
        m.W = size.width();
        m.H = size.height();
        m.f = window_->SplitterFraction();
        m.S = m.W * m.f;
        m.U = (m.W - m.S - 60) / 30;
        m.P = c().pic[2]->contentsRect().width();
        QVERIFY(std::abs(m.P - (15 * m.U - 2)) <= 1);
        m.x0 = (m.P - 12 * m.U) / 2;

        for (const Expected& row : Formulas()) {
            const QRect actual = InnerGeometry(row.control(c()), row.container);
            const QRectF expected = row.rect(m);
            const QString where = QStringLiteral("%1: %2,%3 %4x%5")
                                      .arg(QLatin1String(row.name))
                                      .arg(actual.x())
                                      .arg(actual.y())
                                      .arg(actual.width())
                                      .arg(actual.height());
            const double tolerance = row.tolerance;
            QVERIFY2(Near(actual.x(), expected.left(), tolerance), qPrintable(where));
            QVERIFY2(Near(actual.x() + actual.width(), expected.right(), tolerance),
                     qPrintable(where));
            QVERIFY2(Near(actual.y(), expected.top(), 1), qPrintable(where));
            if (!std::isnan(expected.height()))
                QVERIFY2(Near(actual.y() + actual.height(), expected.bottom(), 1),
                         qPrintable(where));
        }

        // Exact: the band's right-most buttons end 8 pixels and the preview 10 pixels from the
        // right edge; the panels share one rectangle; the list and the preview line up.
        const int w = size.width();
        QCOMPARE(c().cmd[1]->geometry().x() + c().cmd[1]->width(), w - 8);
        QCOMPARE(c().cmd[2]->geometry().x() + c().cmd[2]->width(), w - 8);
        QCOMPARE(c().pic0->geometry().x() + c().pic0->width(), w - 10);
        QCOMPARE(c().pic[1]->geometry(), c().pic[0]->geometry());
        QCOMPARE(c().pic[2]->geometry(), c().pic[0]->geometry());
        QCOMPARE(c().lstF->geometry().top(), c().pic0->geometry().top());
        QCOMPARE(c().lstF->height(), c().pic0->height());
        QCOMPARE(c().lab[4]->geometry().x() + c().lab[4]->width(), w - 10);
        // The last row of the page-number panel runs on from each control's actual right edge,
        // its labels 4 pixels lower than the boxes.
        QCOMPARE(c().tt[3]->x(), c().lab[11]->x() + c().lab[11]->width());
        QCOMPARE(c().lab[12]->x(), c().tt[3]->x() + c().tt[3]->width());
        QCOMPARE(c().tt[4]->x(), c().lab[12]->x() + c().lab[12]->width());
        QCOMPARE(c().lab[11]->y() - c().tt[3]->y(), 4);
        // The usage text keeps its place and size and stands in front.
        QCOMPARE(c().tsm->geometry(), QRect(10, 45, 697, 385));
        QCOMPARE(window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(),
                 static_cast<QWidget*>(c().tsm));

        // The preview's scroll bars along its inner edges.
        const QSize inner = c().pic0->InnerSize();
        QCOMPARE(c().pic0->HorizontalBar()->geometry(),
                 QRect(0, inner.height() - 20, inner.width(), 20));
        QCOMPARE(c().pic0->VerticalBar()->geometry(),
                 QRect(inner.width() - 20, 0, 20, inner.height() - 20));
    }

    void splitterDragStopsShortOfTenAndNinetyPercent() {
        Open({});
        window_->resize(1000, 600);
        DragSplitter(0.25);
        QCOMPARE(window_->SplitterFraction(), 0.25);
        QCOMPARE(c().splitter->x(), 250);

        DragSplitter(0.101);
        QCOMPARE(window_->SplitterFraction(), 0.101);
        DragSplitter(0.1);  // exactly 10 %: refused, the splitter stays at the last position
        QCOMPARE(window_->SplitterFraction(), 0.101);
        QCOMPARE(c().splitter->x(), 101);
        DragSplitter(0.05);
        QCOMPARE(window_->SplitterFraction(), 0.101);

        // Only the left button alone drags.
        DragSplitter(0.3, Qt::RightButton);
        DragSplitter(0.3, Qt::LeftButton | Qt::RightButton);
        DragSplitter(0.3, Qt::NoButton);
        QCOMPARE(window_->SplitterFraction(), 0.101);

        // 90 % needs a window wide enough for the right pane's narrowest controls at that point.
        window_->resize(3000, 600);
        QCOMPARE(window_->width(), 3000);
        DragSplitter(0.899);
        QCOMPARE(window_->SplitterFraction(), 0.899);
        DragSplitter(0.9);
        QCOMPARE(window_->SplitterFraction(), 0.899);
        QCOMPARE(c().splitter->x(), 2697);

        // In an ordinary window the drag ends where those controls would drop below a pixel.
        window_->resize(1238, 682);
        const double limit = mainwindow::MaxSplitterFraction(1238);
        QVERIFY(limit > 0.7 && limit < 0.8);
        DragSplitter(0.5);
        DragSplitter(limit + 0.01);
        QCOMPARE(window_->SplitterFraction(), 0.5);
    }

    void smallestWindowKeepsEveryWidthAndPageStep() {
        Open({{QStringLiteral("page.png"), QSize(300, 200)}});
        // Dragged far right in a wide window, then shrunk as far as it goes.
        window_->resize(1238, 682);
        DragSplitter(mainwindow::MaxSplitterFraction(1238) - 0.001);
        window_->resize(10, 10);
        QCOMPARE(window_->size(), QSize(mainwindow::kMinimumWidth, mainwindow::kMinimumHeight));

        const QRegularExpression controlName(
            QStringLiteral(R"(^(Chk|Opt|Cmd|Cob|Tt|Lst|Pic|Lab)\(\d+\)$|^(LstF|Pic0|HS|VS)$)"));
        int checked = 0;
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            if (!controlName.match(widget->objectName()).hasMatch()) continue;
            ++checked;
            QVERIFY2(widget->width() >= 1 && widget->height() >= 1,
                     qPrintable(widget->objectName()));
        }
        QCOMPARE(checked, 21 + 3 + 4 + 4 + 5 + 2 + 3 + 14 + 4);
        QVERIFY(c().pic0->HorizontalBar()->pageStep() >= 1);
        QVERIFY(c().pic0->VerticalBar()->pageStep() >= 1);
    }

    void scrollBarsFollowTheImage() {
        Open({{QStringLiteral("a-large.png"), QSize(3000, 2000)},
              {QStringLiteral("b-small.png"), QSize(200, 100)}});
        c().chk[0]->click();  // analysis off: passes only load the page
        QScrollBar* hs = c().pic0->HorizontalBar();
        QScrollBar* vs = c().pic0->VerticalBar();
        const QSize inner = c().pic0->InnerSize();
        const int w0 = inner.width();
        const int h0 = inner.height();

        // The large page: excess + 10, page steps across the bar.
        QCOMPARE(hs->maximum(), 3000 - (w0 - 20) + 10);
        QCOMPARE(vs->maximum(), 2000 - (h0 - 20) + 10);
        QCOMPARE(hs->minimum(), 0);
        QCOMPARE(hs->singleStep(), 1);
        QCOMPARE(hs->pageStep(), h0 - 20);
        QCOMPARE(vs->pageStep(), w0 - 20);

        hs->setValue(hs->maximum());
        vs->setValue(700);
        QCOMPARE(c().pic0->WorkingView()->pos(), QPoint(-hs->maximum(), -700));

        // A window resize keeps the position where it still fits.
        window_->resize(window_->width() - 100, window_->height());
        QCOMPARE(c().pic0->WorkingView()->pos(), QPoint(-hs->value(), -700));
        QCOMPARE(vs->value(), 700);

        // A smaller page: ranges 0 to 10, the positions brought down and the page with them.
        SelectPage(1);
        QCOMPARE(hs->maximum(), 10);
        QCOMPARE(vs->maximum(), 10);
        QCOMPARE(hs->value(), 10);
        QCOMPARE(vs->value(), 10);
        QCOMPARE(c().pic0->WorkingView()->pos(), QPoint(-10, -10));
        QCOMPARE(c().pic0->WorkingView()->size(), QSize(200, 100));
    }

    void hugeImageStaysReachable() {
        // The widest page a canvas holds still fits the 16-bit bar pixel for pixel.
        Open({});
        window_->session().WorkingCanvas().SetSize(32000, 30);
        window_->LayOut();
        QScrollBar* hs = c().pic0->HorizontalBar();
        const int w0 = c().pic0->InnerSize().width();
        QCOMPARE(hs->maximum(), 32000 - (w0 - 20) + 10);
        QVERIFY(hs->maximum() <= mainwindow::kMaxScrollPosition);
        hs->setValue(hs->maximum());
        QCOMPARE(-c().pic0->WorkingView()->x(), hs->maximum());

        // Beyond that the bar counts in larger units, and its last position still shows the
        // page's far edge.
        const mainwindow::ScrollBarSetup wide = mainwindow::ComputeScrollBar(100000, 980, 500);
        QCOMPARE(wide.pixelMaximum, 100000 - 980 + 10);
        QCOMPARE(wide.unit, 4);
        QVERIFY(wide.maximum <= mainwindow::kMaxScrollPosition);
        QVERIFY(wide.maximum * wide.unit >= wide.pixelMaximum);
        QVERIFY((wide.maximum - 1) * wide.unit < wide.pixelMaximum);
        QCOMPARE(wide.pageStep, 125);
        const mainwindow::ScrollBarSetup narrow = mainwindow::ComputeScrollBar(100, 980, 0);
        QCOMPARE(narrow.maximum, 10);
        QCOMPARE(narrow.unit, 1);
        QCOMPARE(narrow.pageStep, 1);
    }

    void minimisedWindowKeepsItsControls() {
        Open({});
        const QRect before = c().pic0->geometry();
        window_->showMinimized();
        window_->LayOut();
        QCOMPARE(c().pic0->geometry(), before);
        window_->showNormal();
        QCOMPARE(c().pic0->geometry(), before);
    }
};

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
