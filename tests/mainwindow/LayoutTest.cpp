// The layout of the main window: every control where its formula puts it, at three window sizes
// and three splitter positions; every control fitting at the start size and at smaller windows;
// the usage text's lines all shown; the splitter drag and its bounds; the smallest window; the
// ranges of the preview's scroll bars.
#include "WindowTestSupport.h"

#include "../support/LayoutFaults.h"

#include "imaging/Canvas.h"
#include "mainwindow/CompactCaption.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"
#include "mainwindow/WindowLayout.h"
#include "processing/Session.h"
#include "widgets/CanvasView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <memory>

using mainwindow::Controls;
using mainwindow::MainWindow;

namespace {

// The quantities the formulas are written in.
struct Measures {
    double W, H, f, S, U;
    bool twoRows;  // the band stands on two rows
    double V;      // unit of the band's first row: U on one row, (W - S - 58) / 15 on two
    double Pu;     // unit of the mode panels: U on one row, (W - S - 18) / 15 on two
    double top;    // of the preview and the drawing list: 90 on one row, 180 on two
    double P;      // inner width of a mode panel
    double x0;     // left edge of the page-number block
    double combo;  // the combo boxes' own height
    // Rows of the content panel's font controls and of the page-number panel's combo boxes:
    // where designed, moved up as far as the combo boxes' height needs.
    double fontSizeRow, fontNameRow, pageComboRow;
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

// The table-class options' column: 6.5U - 46, but never past the panel's inner edge.
double TableColumn(const Measures& m) {
    return std::min(6.5 * m.Pu - 46, m.P - 2 - (75 + 7.5 * m.Pu));
}

// The formula tables of the window, the three panels and the preview. Where controls did not fit
// (see everyControlFits) the formulas were changed: the left pane's commands share it in halves
// (0.55 S left "PDF导出PNG" too narrow at the start size); a band too narrow for its captions
// takes two rows; the table-class options are 18 high (r4, they overlapped at 20) and end inside
// their panel; the cell edits are 24 high (20 cut the commas' tails); and the rows of combo boxes
// move up by the boxes' own height (26 pixels even at 9 points, they overlapped the row below).
const std::vector<Expected>& Formulas() {
    using C = const Controls&;
    using M = const Measures&;
    static const std::vector<Expected> table = {
        {"splitter", Container::Window, [](C c) { return c.splitter; },
         [](M m) { return QRectF(m.S, 0, 10, std::abs(m.H - 25)); }},
        {"usageButton", Container::Window, [](C c) { return c.usageButton; },
         [](M m) {
             return m.twoRows ? QRectF(10, 5, m.S - 10, 40) : QRectF(10, 5, 0.5 * m.S - 10, 40);
         }},
        {"pdfExportButton", Container::Window, [](C c) { return c.pdfExportButton; },
         [](M m) {
             return m.twoRows ? QRectF(10, 50, m.S - 10, 40) : QRectF(0.5 * m.S, 5, 0.5 * m.S, 40);
         }},
        {"drawingListLabel", Container::Window, [](C c) { return c.drawingListLabel; },
         [](M m) { return QRectF(10, m.top - 30, m.S - 10, 30); }},
        {"drawingList", Container::Window, [](C c) { return c.drawingList; },
         [](M m) { return QRectF(10, m.top, m.S - 10, std::abs(m.H - m.top - 30)); }},
        {"hintLabel", Container::Window, [](C c) { return c.hintLabel; },
         [](M m) { return QRectF(10, m.H - 25, 0.3 * m.W - 10, 20); }},
        {"statusLine", Container::Window, [](C c) { return c.statusLine; },
         // the pointer's field too, while that is empty
         [](M m) { return QRectF(0.3 * m.W, m.H - 25, 0.7 * m.W - 10, 20); }},
        {"pointerLabel", Container::Window, [](C c) { return c.pointerLabel; },
         [](M m) { return QRectF(0.8 * m.W, m.H - 25, 0.2 * m.W - 10, 20); }},
        {"designateButton", Container::Window, [](C c) { return c.designateButton; },
         [](M m) { return QRectF(m.S + 10, 5, 5 * m.V, 40); }},
        {"standardRegionList", Container::Window, [](C c) { return c.standardRegionList; },
         [](M m) { return QRectF(m.S + 10, 45, 5 * m.V, 42); }},
        {"autoDetectBox", Container::Window, [](C c) { return c.autoDetectBox; },
         [](M m) { return QRectF(m.S + 20 + 5 * m.V, 5, 2 * m.V, 80); }},
        // The four mode buttons share the band's height.
        {"swapModeButton", Container::Window, [](C c) { return c.swapModeButton; },
         [](M m) { return QRectF(m.S + 30 + 7 * m.V, 5, 2 * m.V, 80 / 4.0); }},
        {"contentModeButton", Container::Window, [](C c) { return c.contentModeButton; },
         [](M m) { return QRectF(m.S + 30 + 7 * m.V, 5 + 80 / 4.0, 2 * m.V, 80 / 4.0); }},
        {"pageNumberModeButton", Container::Window, [](C c) { return c.pageNumberModeButton; },
         [](M m) { return QRectF(m.S + 30 + 7 * m.V, 5 + 160 / 4.0, 2 * m.V, 80 / 4.0); }},
        {"sealModeButton", Container::Window, [](C c) { return c.sealModeButton; },
         [](M m) { return QRectF(m.S + 30 + 7 * m.V, 5 + 240 / 4.0, 2 * m.V, 80 / 4.0); }},
        {"swapPanel", Container::Window, [](C c) { return c.swapPanel; },
         [](M m) {
             return m.twoRows ? QRectF(m.S + 10, 95, 15 * m.Pu, 80)
                              : QRectF(m.S + 32 + 9 * m.U, 5, 15 * m.U, 80);
         }},
        {"autoSaveBox", Container::Window, [](C c) { return c.autoSaveBox; },
         [](M m) {
             return m.twoRows ? QRectF(m.S + 40 + 9 * m.V, 5, 2 * m.V, 80)
                              : QRectF(m.S + 42 + 24 * m.U, 5, 2 * m.U, 80);
         }},
        {"batchButton", Container::Window, [](C c) { return c.batchButton; },
         [](M m) {
             return m.twoRows ? QRectF(m.S + 50 + 11 * m.V, 5, 4 * m.V, 40)
                              : QRectF(m.S + 52 + 26 * m.U, 5, 4 * m.U, 40);
         }},
        {"exitButton", Container::Window, [](C c) { return c.exitButton; },
         [](M m) {
             return m.twoRows ? QRectF(m.S + 50 + 11 * m.V, 45, 4 * m.V, 40)
                              : QRectF(m.S + 52 + 26 * m.U, 45, 4 * m.U, 40);
         }},
        {"preview", Container::Window, [](C c) { return c.preview; },
         [](M m) {
             return QRectF(m.S + 10, m.top, std::abs(m.W * (1 - m.f) - 20),
                           std::abs(m.H - m.top - 30));
         }},
        // the frame-swap panel
        {"frameClassBox", Container::Panel, [](C c) { return c.frameClassBox; },
         [](M) { return QRectF(10, 2, 45, 74); }},
        {"drawingRegionList", Container::Panel, [](C c) { return c.drawingRegionList; },
         [](M m) { return QRectF(55, 4, 7.5 * m.Pu - 46, 30); }},
        {"frameDeskewBox", Container::Panel, [](C c) { return c.frameDeskewBox; },
         [](M m) { return QRectF(55, 38, 0.4 * (7.5 * m.Pu - 46), 20); }},
        {"deleteTopRightTableBox", Container::Panel, [](C c) { return c.deleteTopRightTableBox; },
         [](M m) { return QRectF(55, 58, 0.4 * (7.5 * m.Pu - 46), 20); }},
        {"frameNumberToJBox", Container::Panel, [](C c) { return c.frameNumberToJBox; },
         [](M m) { return QRectF(55 + 0.4 * (7.5 * m.Pu - 46), 38, 0.6 * (7.5 * m.Pu - 46), 20); }},
        {"applyStandardFrameBox", Container::Panel, [](C c) { return c.applyStandardFrameBox; },
         [](M m) { return QRectF(55 + 0.4 * (7.5 * m.Pu - 46), 58, 0.6 * (7.5 * m.Pu - 46), 20); }},
        {"tableClassBox", Container::Panel, [](C c) { return c.tableClassBox; },
         [](M m) { return QRectF(30 + 7.5 * m.Pu, 2, 45, 74); }},
        {"tableDeskewBox", Container::Panel, [](C c) { return c.tableDeskewBox; },
         [](M m) { return QRectF(75 + 7.5 * m.Pu, 2, TableColumn(m), 18); }},
        {"replaceTopLeftLineBox", Container::Panel, [](C c) { return c.replaceTopLeftLineBox; },
         [](M m) { return QRectF(75 + 7.5 * m.Pu, 20, TableColumn(m), 18); }},
        {"keepOnlyCompilerBox", Container::Panel, [](C c) { return c.keepOnlyCompilerBox; },
         [](M m) { return QRectF(75 + 7.5 * m.Pu, 38, TableColumn(m), 18); }},
        {"tableNumberToJBox", Container::Panel, [](C c) { return c.tableNumberToJBox; },
         [](M m) { return QRectF(75 + 7.5 * m.Pu, 56, TableColumn(m), 18); }},
        // the content panel
        {"editCellsBox", Container::Panel, [](C c) { return c.editCellsBox; },
         [](M m) { return QRectF(10, 2, 2 * m.Pu, 74); }},
        {"cellEditLabels[0]", Container::Panel, [](C c) { return c.cellEditLabels[0]; },
         [](M m) { return QRectF(10 + 2 * m.Pu, 6, 4.5 * m.Pu, 20); }},
        {"cellEditLabels[1]", Container::Panel, [](C c) { return c.cellEditLabels[1]; },
         [](M m) { return QRectF(10 + 2 * m.Pu, 31, 4.5 * m.Pu, 20); }},
        {"cellEditLabels[2]", Container::Panel, [](C c) { return c.cellEditLabels[2]; },
         [](M m) { return QRectF(10 + 2 * m.Pu, 56, 4.5 * m.Pu, 20); }},
        {"cellEdits[0]", Container::Panel, [](C c) { return c.cellEdits[0]; },
         [](M m) { return QRectF(10 + 6.5 * m.Pu, 4, 4 * m.Pu, 24); }},
        {"cellEdits[1]", Container::Panel, [](C c) { return c.cellEdits[1]; },
         [](M m) { return QRectF(10 + 6.5 * m.Pu, 29, 4 * m.Pu, 24); }},
        {"cellEdits[2]", Container::Panel, [](C c) { return c.cellEdits[2]; },
         [](M m) { return QRectF(10 + 6.5 * m.Pu, 54, 4 * m.Pu, 24); }},
        {"editFontLabel", Container::Panel, [](C c) { return c.editFontLabel; },
         [](M m) { return QRectF(20 + 10.5 * m.Pu, 4, 3.5 * m.Pu, 70); }},
        {"editFontNameCombo", Container::Panel, [](C c) { return c.editFontNameCombo; },
         [](M m) { return QRectF(30 + 10.5 * m.Pu, m.fontNameRow, 3 * m.Pu, kOwn); }},
        {"editFontSizeCombo", Container::Panel, [](C c) { return c.editFontSizeCombo; },
         [](M m) { return QRectF(30 + 10.5 * m.Pu, m.fontSizeRow, 1.5 * m.Pu, kOwn); }},
        {"editFontBoldBox", Container::Panel, [](C c) { return c.editFontBoldBox; },
         [](M m) {
             return QRectF(30 + 12 * m.Pu, m.fontSizeRow + (m.combo - 20) / 2, 1.5 * m.Pu, 20);
         }},
        // the page-number panel
        {"clearPageNumberAreaBox", Container::Panel, [](C c) { return c.clearPageNumberAreaBox; },
         [](M m) { return QRectF(m.x0, 5, 2 * m.Pu, 32); }},
        {"addPageNumberBox", Container::Panel, [](C c) { return c.addPageNumberBox; },
         [](M m) { return QRectF(m.x0, 41, 2 * m.Pu, 32); }},
        {"positionLabel", Container::Panel, [](C c) { return c.positionLabel; },
         [](M m) { return QRectF(m.x0 + 2 * m.Pu + 10, 8, 2.4 * m.Pu, 20); }},
        {"centredBox", Container::Panel, [](C c) { return c.centredBox; },
         [](M m) { return QRectF(m.x0 + 4.4 * m.Pu + 10, 4, 1.9 * m.Pu, 20); }},
        {"rightEdgeBox", Container::Panel, [](C c) { return c.rightEdgeBox; },
         [](M m) { return QRectF(m.x0 + 6.3 * m.Pu + 10, 4, 1.9 * m.Pu, 20); }},
        {"topEdgeBox", Container::Panel, [](C c) { return c.topEdgeBox; },
         [](M m) { return QRectF(m.x0 + 8.2 * m.Pu + 10, 4, 1.9 * m.Pu, 20); }},
        {"bottomEdgeBox", Container::Panel, [](C c) { return c.bottomEdgeBox; },
         [](M m) { return QRectF(m.x0 + 10.1 * m.Pu + 10, 4, 1.9 * m.Pu, 20); }},
        {"pageNumberAreaLabel", Container::Panel, [](C c) { return c.pageNumberAreaLabel; },
         [](M m) { return QRectF(m.x0 + 2 * m.Pu + 10, m.pageComboRow + 4, 2.4 * m.Pu, 20); }},
        {"pageNumberAreaCombo", Container::Panel, [](C c) { return c.pageNumberAreaCombo; },
         [](M m) { return QRectF(m.x0 + 4.4 * m.Pu + 10, m.pageComboRow, 2.4 * m.Pu, kOwn); }},
        {"pageNumberFontSizeLabel", Container::Panel, [](C c) { return c.pageNumberFontSizeLabel; },
         [](M m) { return QRectF(m.x0 + 6.8 * m.Pu + 10, m.pageComboRow + 4, 2.4 * m.Pu, 20); }},
        {"pageNumberFontSizeCombo", Container::Panel, [](C c) { return c.pageNumberFontSizeCombo; },
         [](M m) { return QRectF(m.x0 + 9.2 * m.Pu + 10, m.pageComboRow, 2.4 * m.Pu, kOwn); }},
        {"currentPageLabel", Container::Panel, [](C c) { return c.currentPageLabel; },
         [](M m) { return QRectF(m.x0 + 2 * m.Pu + 10, 58, 2.4 * m.Pu, 20); }},
        {"currentPageEdit", Container::Panel, [](C c) { return c.currentPageEdit; },
         [](M m) { return QRectF(m.x0 + 4.4 * m.Pu + 10, 54, 2.4 * m.Pu, 20); }, 2},
        {"totalPagesLabel", Container::Panel, [](C c) { return c.totalPagesLabel; },
         [](M m) { return QRectF(m.x0 + 6.8 * m.Pu + 10, 58, 2.4 * m.Pu, 20); }, 2},
        {"totalPagesEdit", Container::Panel, [](C c) { return c.totalPagesEdit; },
         [](M m) { return QRectF(m.x0 + 9.2 * m.Pu + 10, 54, 2.4 * m.Pu, 20); }, 2},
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
        windowtest::Settle(*window_);
    }

    // Opens the window at `size` with the splitter at `fraction`.
    void OpenAt(const QSize& size, double fraction) {
        Open({});
        window_->resize(size);
        QCOMPARE(window_->size(), size);
        if (fraction != window_->SplitterFraction()) DragSplitter(fraction);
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
        c().drawingList->setCurrentRow(row);
        QCOMPARE(window_->session().SelectedIndex(), row);
        windowtest::Settle(*window_);
    }

  private slots:
    void cleanup() {
        window_.reset();
        dialogs_.reset();
        dir_.reset();
    }

    // The band takes two rows when its captions do not fit on one: with the splitter far right
    // or far left, or in a window narrower than the start size.
    void controlsFollowTheFormulas_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("twoRows");
        QTest::newRow("start size, start splitter") << QSize(1238, 682) << 0.18 << false;
        QTest::newRow("start size, splitter right") << QSize(1238, 682) << 0.42 << true;
        QTest::newRow("larger, splitter right") << QSize(1600, 900) << 0.25 << false;
        QTest::newRow("smaller, start splitter") << QSize(1000, 600) << 0.18 << true;
        QTest::newRow("smaller, splitter left") << QSize(1000, 600) << 0.12 << true;
    }

    void controlsFollowTheFormulas() {
        QFETCH(QSize, size);
        QFETCH(double, fraction);
        QFETCH(bool, twoRows);
        OpenAt(size, fraction);
        QVERIFY(std::abs(window_->SplitterFraction() - fraction) < 1e-9);

        Measures m{};
        m.W = size.width();
        m.H = size.height();
        m.f = window_->SplitterFraction();
        m.S = m.W * m.f;
        m.U = (m.W - m.S - 60) / 30;
        m.twoRows = twoRows;
        m.V = twoRows ? (m.W - m.S - 58) / 15 : m.U;
        m.Pu = twoRows ? (m.W - m.S - 18) / 15 : m.U;
        m.top = twoRows ? 180 : 90;
        m.P = c().pageNumberPanel->contentsRect().width();
        QVERIFY(std::abs(m.P - (15 * m.Pu - 2)) <= 1);
        m.x0 = (m.P - 12 * m.Pu) / 2;
        m.combo = c().pageNumberAreaCombo->sizeHint().height();
        m.fontSizeRow = std::min(48.0, 4 + 70 - 1 - m.combo);  // the frame's inner bottom edge
        m.fontNameRow = std::min(23.0, m.fontSizeRow - m.combo);
        m.pageComboRow = std::min(29.0, 54 - 2 - m.combo);  // 2 pixels above the last row
        QCOMPARE(c().preview->y(), static_cast<int>(m.top));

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
        QCOMPARE(c().batchButton->geometry().x() + c().batchButton->width(), w - 8);
        QCOMPARE(c().exitButton->geometry().x() + c().exitButton->width(), w - 8);
        QCOMPARE(c().preview->geometry().x() + c().preview->width(), w - 10);
        QCOMPARE(c().contentPanel->geometry(), c().swapPanel->geometry());
        QCOMPARE(c().pageNumberPanel->geometry(), c().swapPanel->geometry());
        QCOMPARE(c().drawingList->geometry().top(), c().preview->geometry().top());
        QCOMPARE(c().drawingList->height(), c().preview->height());
        QCOMPARE(c().pointerLabel->geometry().x() + c().pointerLabel->width(), w - 10);
        // The status line runs to the pointer's field (hidden while empty), and gives that back
        // once the pointer has a position to show.
        QVERIFY(!c().pointerLabel->isVisible());
        QVERIFY(std::abs(c().statusLine->geometry().x() + c().statusLine->width() - (w - 10)) <= 1);
        emit c().preview->pointerReadout(QStringLiteral("X:12 Y:34"));
        QVERIFY(c().pointerLabel->isVisible());
        QVERIFY(std::abs(c().statusLine->width() - 0.5 * w) <= 1);
        QVERIFY(c().statusLine->geometry().right() < c().pointerLabel->geometry().left());
        // The last row of the page-number panel runs on from each control's actual right edge,
        // its labels 4 pixels lower than the boxes.
        QCOMPARE(c().currentPageEdit->x(),
                 c().currentPageLabel->x() + c().currentPageLabel->width());
        QCOMPARE(c().totalPagesLabel->x(), c().currentPageEdit->x() + c().currentPageEdit->width());
        QCOMPARE(c().totalPagesEdit->x(), c().totalPagesLabel->x() + c().totalPagesLabel->width());
        QCOMPARE(c().currentPageLabel->y() - c().currentPageEdit->y(), 4);
        // The usage text keeps its place and size and stands in front.
        QCOMPARE(c().usageText->geometry(), QRect(10, 45, 697, 385));
        QCOMPARE(window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(),
                 static_cast<QWidget*>(c().usageText));

        // The preview's scroll bars along its inner edges.
        const QSize inner = c().preview->InnerSize();
        QCOMPARE(c().preview->HorizontalBar()->geometry(),
                 QRect(0, inner.height() - 20, inner.width(), 20));
        QCOMPARE(c().preview->VerticalBar()->geometry(),
                 QRect(inner.width() - 20, 0, 20, inner.height() - 20));
    }

    // At the start size, in a small window and at half a 1920-pixel screen, in each mode: no
    // control overlaps another or stands out of its panel, and every caption and entry reads in
    // full. With the splitter a little left the band keeps its one row, its commands' captions
    // made smaller; the small windows take two rows.
    void everyControlFits_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("twoRows");
        QTest::newRow("start size") << QSize(1238, 682) << 0.18 << false;
        QTest::newRow("start size, splitter left") << QSize(1238, 682) << 0.15 << false;
        QTest::newRow("900 x 560") << QSize(900, 560) << 0.18 << true;
        QTest::newRow("half a 1920-pixel screen") << QSize(960, 1040) << 0.18 << true;
        QTest::newRow("940 wide, splitter as far right as it goes")
            << QSize(940, 600) << mainwindow::ReadableSplitterFraction(940) - 0.0005 << true;
        QTest::newRow("start size, splitter as far right as it goes")
            << QSize(1238, 682) << mainwindow::ReadableSplitterFraction(1238) - 0.0005 << true;
    }

    void everyControlFits() {
        QFETCH(QSize, size);
        QFETCH(double, fraction);
        QFETCH(bool, twoRows);
        OpenAt(size, fraction);
        QCOMPARE(c().preview->y(), twoRows ? 180 : 90);

        layoutcheck::Allowances allow;
        for (QWidget* enclosed : std::initializer_list<QWidget*>{
                 c().editFontNameCombo, c().editFontSizeCombo, c().editFontBoldBox})
            allow.enclosures.emplace_back(c().editFontLabel, enclosed);
        for (QWidget* compact : window_->findChildren<mainwindow::CompactCheckBox*>())
            allow.compactCaptions.push_back(compact);
        allow.compactCaptions.push_back(c().editFontLabel);
        allow.scrollingEntries.push_back(c().editFontNameCombo);  // "Times New Roman"
        allow.skipped = {c().preview->PageView(), c().preview->CompositionView()};

        const std::vector<const QWidget*> panels = {window_.get(), c().swapPanel, c().contentPanel,
                                                    c().pageNumberPanel, c().sealPanel,
                                                    c().preview->HorizontalBar()->parentWidget()};
        QStringList faults;
        for (QPushButton* mode : c().ModeButtons()) {
            mode->click();
            for (const QString& fault : layoutcheck::LayoutFaults(panels, allow))
                if (!faults.contains(fault)) faults << fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void usageTextShowsEveryLine() {
        Open({});
        c().usageButton->click();
        QTextEdit* text = c().usageText;
        QCOMPARE(text->size(), QSize(697, 385));
        const QTextDocument* document = text->document();
        QCOMPARE(document->blockCount(), 28);  // 27 lines and the empty one after the last '\n'
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QCOMPARE(block.layout()->lineCount(), 1);  // none wrapped
        QVERIFY2(document->size().height() <= text->viewport()->height(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(document->size().height())
                                .arg(text->viewport()->height())));
        QCOMPARE(text->verticalScrollBar()->maximum(), 0);
        QVERIFY(!text->verticalScrollBar()->isVisible());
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

        // 90 % needs a window wide enough for the right pane's captions at that point.
        window_->resize(6000, 600);
        QCOMPARE(window_->width(), 6000);
        DragSplitter(0.899);
        QCOMPARE(window_->SplitterFraction(), 0.899);
        DragSplitter(0.9);
        QCOMPARE(window_->SplitterFraction(), 0.899);
        QCOMPARE(c().splitter->x(), 5394);

        // In an ordinary window the drag stops where a caption of the right pane would be cut
        // (everyControlFits shows the pane at that point), wherever the pointer goes on to.
        window_->resize(1238, 682);
        const double limit = mainwindow::ReadableSplitterFraction(1238);
        QVERIFY(limit > 0.55 && limit < 0.65);
        DragSplitter(limit - 0.001);
        QCOMPARE(window_->SplitterFraction(), limit - 0.001);
        DragSplitter(0.7);
        QCOMPARE(window_->SplitterFraction(), limit);

        // A window too narrow for that even at the start position lets it go that far.
        window_->resize(560, 600);
        DragSplitter(0.15);
        DragSplitter(mainwindow::kStartFraction - 0.001);
        QCOMPARE(window_->SplitterFraction(), mainwindow::kStartFraction - 0.001);
        DragSplitter(0.5);
        QCOMPARE(window_->SplitterFraction(), mainwindow::kStartFraction);
    }

    void smallestWindowKeepsEveryWidthAndPageStep() {
        Open({{QStringLiteral("page.png"), QSize(300, 200)}});
        // Dragged far right in a wide window, then shrunk as far as it goes.
        window_->resize(1238, 682);
        DragSplitter(mainwindow::ReadableSplitterFraction(1238) - 0.001);
        window_->resize(10, 10);
        QCOMPARE(window_->size(), QSize(mainwindow::kMinimumWidth, mainwindow::kMinimumHeight));

        // Every control, named by its role, and the preview's bars; the canvases and the
        // rectangles inside the preview take the page's size instead.
        const QList<QWidget*> bars = {c().preview->HorizontalBar(), c().preview->VerticalBar()};
        QList<QWidget*> checked;
        for (QWidget* widget : window_->findChildren<QWidget*>()) {
            const QString name = widget->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
            if (widget != c().preview && c().preview->isAncestorOf(widget) &&
                !bars.contains(widget))
                continue;
            checked << widget;
            QVERIFY2(widget->width() >= 1 && widget->height() >= 1, qPrintable(name));
        }
        for (const Expected& row : Formulas())
            QVERIFY2(checked.contains(row.control(c())), row.name);
        for (QWidget* bar : bars)
            QVERIFY(checked.contains(bar));
        QVERIFY(c().preview->HorizontalBar()->pageStep() >= 1);
        QVERIFY(c().preview->VerticalBar()->pageStep() >= 1);
    }

    void scrollBarsFollowTheImage() {
        Open({{QStringLiteral("a-large.png"), QSize(3000, 2000)},
              {QStringLiteral("b-small.png"), QSize(200, 100)}});
        c().autoDetectBox->click();  // analysis off: passes only load the page
        QScrollBar* horizontal = c().preview->HorizontalBar();
        QScrollBar* vertical = c().preview->VerticalBar();
        const QSize inner = c().preview->InnerSize();
        const int w0 = inner.width();
        const int h0 = inner.height();

        // The large page: excess + 10, page steps across the bar.
        QCOMPARE(horizontal->maximum(), 3000 - (w0 - 20) + 10);
        QCOMPARE(vertical->maximum(), 2000 - (h0 - 20) + 10);
        QCOMPARE(horizontal->minimum(), 0);
        QCOMPARE(horizontal->singleStep(), 1);
        QCOMPARE(horizontal->pageStep(), h0 - 20);
        QCOMPARE(vertical->pageStep(), w0 - 20);

        horizontal->setValue(horizontal->maximum());
        vertical->setValue(700);
        QCOMPARE(c().preview->PageView()->pos(), QPoint(-horizontal->maximum(), -700));

        // A window resize keeps the position where it still fits.
        window_->resize(window_->width() - 100, window_->height());
        QCOMPARE(c().preview->PageView()->pos(), QPoint(-horizontal->value(), -700));
        QCOMPARE(vertical->value(), 700);

        // A smaller page: ranges 0 to 10, the positions brought down and the page with them.
        SelectPage(1);
        QCOMPARE(horizontal->maximum(), 10);
        QCOMPARE(vertical->maximum(), 10);
        QCOMPARE(horizontal->value(), 10);
        QCOMPARE(vertical->value(), 10);
        QCOMPARE(c().preview->PageView()->pos(), QPoint(-10, -10));
        QCOMPARE(c().preview->PageView()->size(), QSize(200, 100));
    }

    void hugeImageStaysReachable() {
        // The widest page a canvas holds still fits the 16-bit bar pixel for pixel.
        Open({});
        c().preview->ShowPage(QImage(32000, 30, QImage::Format_RGB32));
        window_->LayOut();
        QScrollBar* horizontal = c().preview->HorizontalBar();
        const int w0 = c().preview->InnerSize().width();
        QCOMPARE(horizontal->maximum(), 32000 - (w0 - 20) + 10);
        QVERIFY(horizontal->maximum() <= mainwindow::kMaxScrollPosition);
        horizontal->setValue(horizontal->maximum());
        QCOMPARE(-c().preview->PageView()->x(), horizontal->maximum());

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
        const QRect before = c().preview->geometry();
        window_->showMinimized();
        window_->LayOut();
        QCOMPARE(c().preview->geometry(), before);
        window_->showNormal();
        QCOMPARE(c().preview->geometry(), before);
    }
};

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
