#include "mainwindow/WindowLayout.h"

#include "imaging/Rounding.h"
#include "mainwindow/CompactCaption.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mainwindow {

namespace {

constexpr double kMinSplitter = 0.1;  // both bounds of the drag are excluded
constexpr double kMaxSplitter = 0.9;
// The narrowest controls are 6.5U - 46 wide; this keeps them at 1.5 pixels before rounding.
constexpr double kMinUnit = (46 + 1.5) / 6.5;
// Below a unit of about 14.5 some caption of the right pane no longer reads in full (measured in
// every mode, with the program's fonts); a little more leaves room for other fonts' metrics, and
// for "盖竣工图章", five characters on a mode button two units of the band's first row wide.
constexpr double kMinReadableUnit = 15.5;
// Top of the preview and of the drawing list with the band on one row and on two.
constexpr double kOneRowTop = 90;
constexpr double kTwoRowsTop = kOneRowTop + kBandHeight + kGap;
constexpr int kUsageTextLeft = 10;
constexpr int kUsageTextTop = 45;

void Place(QWidget* widget, double left, double top, double width, double height) {
    widget->setGeometry(PixelRect(left, top, width, height));
}

// Controls on a mode panel stand in the panel's inner area, inside its border.
void PlaceOnPanel(QWidget* widget, double left, double top, double width, double height) {
    const QPoint inner = static_cast<QFrame*>(widget->parentWidget())->contentsRect().topLeft();
    widget->setGeometry(PixelRect(left, top, width, height).translated(inner));
}

// Combo boxes keep their own height.
void PlaceComboOnPanel(QComboBox* combo, double left, double top, double width) {
    PlaceOnPanel(combo, left, top, width, combo->sizeHint().height());
}

int InnerWidth(const QFrame* panel) {
    return panel->contentsRect().width();
}

// Right edge of a control on a panel, in the panel's inner coordinates.
int InnerRight(const QWidget* widget) {
    const QPoint inner = static_cast<QFrame*>(widget->parentWidget())->contentsRect().topLeft();
    return widget->geometry().x() + widget->geometry().width() - inner.x();
}

void LayOutSwapPanel(const Controls& c, double u) {
    const double list = 7.5 * u - 46;  // width of the blue list; the option columns share it
    PlaceOnPanel(c.frameClassBox, 10, 2, 45, 74);
    PlaceOnPanel(c.drawingRegionList, 55, 4, list, 30);
    PlaceOnPanel(c.frameDeskewBox, 55, 38, 0.4 * list, 20);
    PlaceOnPanel(c.deleteTopRightTableBox, 55, 58, 0.4 * list, 20);
    PlaceOnPanel(c.frameNumberToJBox, 55 + 0.4 * list, 38, 0.6 * list, 20);
    PlaceOnPanel(c.applyStandardFrameBox, 55 + 0.4 * list, 58, 0.6 * list, 20);
    PlaceOnPanel(c.tableClassBox, 30 + 7.5 * u, 2, 45, 74);
    // Four rows r4 apart, each as high as the step, so that they do not overlap; the column ends
    // inside the panel (6.5U - 46 would run past it when U < 31).
    const int r4 = imaging::RoundToInt((kBandHeight - 6) / 4.0);  // 18.5 -> 18
    const double left = 75 + 7.5 * u;
    const double column = std::min(6.5 * u - 46, InnerWidth(c.swapPanel) - 2 - left);
    QCheckBox* const tableOptions[] = {c.tableDeskewBox, c.replaceTopLeftLineBox,
                                       c.keepOnlyCompilerBox, c.tableNumberToJBox};
    for (int i = 0; i < 4; ++i)
        PlaceOnPanel(tableOptions[i], left, i * r4 + 2, column, r4);
}

void LayOutContentPanel(const Controls& c, double u) {
    const int r3 = imaging::RoundToInt((kBandHeight - 6) / 3.0);  // 25
    PlaceOnPanel(c.editCellsBox, 10, 2, 2 * u, 74);
    // The text boxes take their row's height less a pixel: 20 pixels cut the commas' tails.
    for (int i = 0; i < 3; ++i) {
        PlaceOnPanel(c.cellEditLabels[i], 10 + 2 * u, i * r3 + 6, 4.5 * u, 20);
        PlaceOnPanel(c.cellEdits[i], 10 + 6.5 * u, i * r3 + 4, 4 * u, r3 - 1);
    }
    // The font's controls stand inside the bordered caption, under its line: the rows move up
    // from r3 - 2 and 2 r3 - 2 as far as the combo boxes' own height needs.
    const double frameTop = 4, frameHeight = 70;
    PlaceOnPanel(c.editFontLabel, 20 + 10.5 * u, frameTop, 3.5 * u, frameHeight);
    const int combo = c.editFontNameCombo->sizeHint().height();
    const double sizeRow = std::min<double>(2 * r3 - 2, frameTop + frameHeight - 1 - combo);
    const double nameRow = std::min<double>(r3 - 2, sizeRow - combo);
    PlaceComboOnPanel(c.editFontNameCombo, 30 + 10.5 * u, nameRow, 3 * u);
    PlaceComboOnPanel(c.editFontSizeCombo, 30 + 10.5 * u, sizeRow, 1.5 * u);
    PlaceOnPanel(c.editFontBoldBox, 30 + 12 * u, sizeRow + (combo - 20) / 2.0, 1.5 * u, 20);
    c.editFontLabel->lower();
}

void LayOutPageNumberPanel(const Controls& c, double u) {
    const int r3 = imaging::RoundToInt((kBandHeight - 6) / 3.0);
    const double p = InnerWidth(c.pageNumberPanel);
    const double x0 = (p - 12 * u) / 2;  // the block is 12U + 10 wide, roughly centred
    const double tall = 0.4 * kBandHeight;
    PlaceOnPanel(c.clearPageNumberAreaBox, x0, 5, 2 * u, tall);
    PlaceOnPanel(c.addPageNumberBox, x0, 9 + tall, 2 * u, tall);
    // Three rows, each label 4 pixels lower than the box or combo beside it. The last row stands
    // where it is designed to (its label ends at the panel's inner edge); the rows above move up
    // as far as the combo boxes' own height needs, keeping 2 pixels between rows.
    const int combo = c.pageNumberAreaCombo->sizeHint().height();
    const double lastRow = 2 * r3 + 4;
    const double comboRow = std::min<double>(r3 + 4, lastRow - 2 - combo);
    const double firstRow = std::min(4.0, comboRow - 2 - 20);
    const double labels = x0 + 2 * u + 10;
    PlaceOnPanel(c.positionLabel, labels, firstRow + 4, 2.4 * u, 20);
    QCheckBox* const positions[] = {c.centredBox, c.rightEdgeBox, c.topEdgeBox, c.bottomEdgeBox};
    for (int i = 0; i < 4; ++i)
        PlaceOnPanel(positions[i], x0 + (4.4 + 1.9 * i) * u + 10, firstRow, 1.9 * u, 20);
    PlaceOnPanel(c.pageNumberAreaLabel, labels, comboRow + 4, 2.4 * u, 20);
    PlaceComboOnPanel(c.pageNumberAreaCombo, x0 + 4.4 * u + 10, comboRow, 2.4 * u);
    PlaceOnPanel(c.pageNumberFontSizeLabel, x0 + 6.8 * u + 10, comboRow + 4, 2.4 * u, 20);
    PlaceComboOnPanel(c.pageNumberFontSizeCombo, x0 + 9.2 * u + 10, comboRow, 2.4 * u);
    // The last row runs on from the actual right edge of each control.
    PlaceOnPanel(c.currentPageLabel, labels, lastRow + 4, 2.4 * u, 20);
    PlaceOnPanel(c.currentPageEdit, InnerRight(c.currentPageLabel), lastRow, 2.4 * u, 20);
    PlaceOnPanel(c.totalPagesLabel, InnerRight(c.currentPageEdit), lastRow + 4, 2.4 * u, 20);
    PlaceOnPanel(c.totalPagesEdit, InnerRight(c.totalPagesLabel), lastRow, 2.4 * u, 20);
}

// Three rows of boxes: the two units across, the four names and the date, then the supervisors,
// the seal's size and colour and its place. The last row stands as low as the combo boxes' own
// height lets it.
void LayOutSealPanel(const Controls& c) {
    const double p = InnerWidth(c.sealPanel);
    const double inner = c.sealPanel->contentsRect().height();
    const int r3 = imaging::RoundToInt((kBandHeight - 6) / 3.0);
    const int combo = c.sealSizeCombo->sizeHint().height();
    const double lastRow = std::min<double>(2 * r3 + 2, inner - combo - 1);
    const double height = std::min<double>(r3 - 3, lastRow - r3 - 2);
    const auto row = [&](std::initializer_list<QWidget*> widgets, double top) {
        const double gap = 4, n = static_cast<double>(widgets.size());
        const double width = (p - 8 - gap * (n - 1)) / n;
        double left = 4;
        for (QWidget* widget : widgets) {
            if (auto* box = qobject_cast<QComboBox*>(widget)) {
                PlaceComboOnPanel(box, left, top, width);
            } else {
                PlaceOnPanel(widget, left, top, width, top == lastRow ? combo : height);
            }
            left += width + gap;
        }
    };
    row({c.sealContractorEdit, c.sealSupervisorEdit}, 2);
    row({c.sealCompilerEdit, c.sealReviewerEdit, c.sealTechnicalLeadEdit, c.sealDateEdit}, 2 + r3);
    row({c.sealSiteSupervisorEdit, c.sealChiefSupervisorEdit, c.sealSizeCombo, c.sealColourCombo,
         c.sealPlaceEdit},
        lastRow);
}

// The controls with captions: the left pane's commands and the list's caption, and the upper
// band. On one row, as designed: the band's controls measured in U, the mode panels among them.
// On two rows: the band's other controls fill the first row in a unit of their own, the mode
// panels the second, and the left pane's two commands stand one above the other.
void LayOutCaptionedControls(const Controls& c, double w, double s, double u, bool twoRows) {
    if (twoRows) {
        Place(c.usageButton, 10, 5, s - 10, 40);
        Place(c.pdfExportButton, 10, 50, s - 10, 40);
    } else {
        // Halves: the two captions are about as long.
        Place(c.usageButton, 10, 5, 0.5 * s - 10, 40);
        Place(c.pdfExportButton, 0.5 * s, 5, 0.5 * s, 40);
    }
    Place(c.drawingListLabel, 10, (twoRows ? kTwoRowsTop : kOneRowTop) - 30, s - 10, 30);

    // On two rows the first row holds 15 units (the mode panels' share gone) and four gaps.
    const double v = twoRows ? (w - s - 18 - 4 * kGap) / 15 : u;
    Place(c.designateButton, s + 10, 5, 5 * v, 40);
    Place(c.standardRegionList, s + 10, 45, 5 * v, 42);
    Place(c.autoDetectBox, s + 20 + 5 * v, 5, 2 * v, kBandHeight);
    const auto modes = c.ModeButtons();
    const double modeHeight = kBandHeight / static_cast<double>(modes.size());
    for (size_t i = 0; i < modes.size(); ++i)
        Place(modes[i], s + 30 + 7 * v, 5 + i * modeHeight, 2 * v, modeHeight);
    // On two rows a mode panel spans the right pane, 15 units of its own.
    const double panelUnit = twoRows ? (w - s - 18) / 15 : u;
    const double panelLeft = twoRows ? s + 10 : s + 32 + 9 * u;
    const double panelTop = twoRows ? 5 + kBandHeight + kGap : 5;
    for (QFrame* panel : c.ModePanels())
        Place(panel, panelLeft, panelTop, 15 * panelUnit, kBandHeight);
    // Right edge of the mode buttons, or of the mode panels beside them.
    const double end = twoRows ? s + 30 + 9 * v : s + 32 + 24 * u;
    Place(c.autoSaveBox, end + 10, 5, 2 * v, kBandHeight);
    Place(c.batchButton, end + 20 + 2 * v, 5, 4 * v, 40);
    Place(c.exitButton, end + 20 + 2 * v, 45, 4 * v, 40);

    LayOutSwapPanel(c, panelUnit);
    LayOutContentPanel(c, panelUnit);
    LayOutPageNumberPanel(c, panelUnit);
    LayOutSealPanel(c);
}

}  // namespace

double LayoutUnit(double innerWidth, double fraction) {
    const double s = innerWidth * fraction;
    return (innerWidth - s - 6 * kGap) / 30;
}

double MaxSplitterFraction(int innerWidth) {
    if (innerWidth <= 0) return 0;
    return (innerWidth - 6 * kGap - 30 * kMinUnit) / innerWidth;
}

double ReadableSplitterFraction(int innerWidth) {
    if (innerWidth <= 0) return 0;
    return (innerWidth - 6 * kGap - 30 * kMinReadableUnit) / innerWidth;
}

double EffectiveFraction(int innerWidth, double fraction) {
    return std::min(fraction, MaxSplitterFraction(innerWidth));
}

std::optional<double> DraggedFraction(int innerWidth, int splitterLeft, double offset) {
    if (innerWidth <= 0) return std::nullopt;
    const double candidate = (splitterLeft + offset - 5) / innerWidth;
    if (!(candidate > kMinSplitter && candidate < kMaxSplitter)) return std::nullopt;
    if (candidate > MaxSplitterFraction(innerWidth)) return std::nullopt;
    // The pane stops where its captions would be cut, also when the pointer runs on past it.
    return std::min(candidate, std::max(ReadableSplitterFraction(innerWidth), kStartFraction));
}

QRect PixelRect(double left, double top, double width, double height) {
    const int x1 = imaging::RoundToInt(left);
    const int y1 = imaging::RoundToInt(top);
    const int x2 = imaging::RoundToInt(left + std::max(0.0, width));
    const int y2 = imaging::RoundToInt(top + std::max(0.0, height));
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

ScrollBarSetup ComputeScrollBar(int imageExtent, int visibleAlong, int visibleAcross) {
    ScrollBarSetup setup;
    const qint64 excess = std::max<qint64>(0, static_cast<qint64>(imageExtent) - visibleAlong);
    const qint64 pixelMaximum = std::min<qint64>(excess + 10, INT32_MAX);
    setup.pixelMaximum = static_cast<int>(pixelMaximum);
    setup.unit = static_cast<int>((pixelMaximum + kMaxScrollPosition - 1) / kMaxScrollPosition);
    setup.maximum = static_cast<int>((pixelMaximum + setup.unit - 1) / setup.unit);
    setup.pageStep =
        std::max(1, imaging::RoundToInt(static_cast<double>(std::abs(visibleAcross)) / setup.unit));
    return setup;
}

void LayOutControls(const Controls& c, QSize inner, double fraction) {
    const double w = inner.width();
    const double h = inner.height();
    const double f = EffectiveFraction(inner.width(), fraction);
    const double s = w * f;
    const double u = LayoutUnit(w, f);

    Place(c.splitter, s, 0, 10, std::abs(h - 25));
    c.usageText->move(kUsageTextLeft, kUsageTextTop);
    Place(c.hintLabel, 10, h - 25, 0.3 * w - 10, 20);
    // The status line says the most: until the pointer has a position to show, it takes the
    // pointer's field too.
    const bool pointerShown = !c.pointerLabel->FullText().isEmpty();
    Place(c.statusLine, 0.3 * w, h - 25, pointerShown ? 0.5 * w : 0.7 * w - 10, 20);
    Place(c.pointerLabel, 0.8 * w, h - 25, 0.2 * w - 10, 20);
    c.pointerLabel->setVisible(pointerShown);

    // The list and the preview are placed once the rows are known: a list resized twice in one
    // go may keep the scroll range of its first size.
    const QWidget& window = *c.splitter->parentWidget();
    bool twoRows = false;
    LayOutCaptionedControls(c, w, s, u, twoRows);
    if (!FitCaptions(window)) {
        twoRows = true;
        LayOutCaptionedControls(c, w, s, u, twoRows);
        FitCaptions(window);
    }
    const double top = twoRows ? kTwoRowsTop : kOneRowTop;
    Place(c.drawingList, 10, top, s - 10, std::abs(h - top - 30));
    Place(c.preview, s + 10, top, std::abs(w * (1 - f) - 20), std::abs(h - top - 30));

    c.preview->PlaceScrollBars();
    c.usageText->raise();
    c.preview->UpdateScrollBars();
}

}  // namespace mainwindow
