#include "mainwindow/WindowLayout.h"

#include "imaging/Rounding.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mainwindow {

namespace {

constexpr double kMinSplitter = 0.1;  // both bounds of the drag are excluded
constexpr double kMaxSplitter = 0.9;
// The narrowest controls are 6.5U - 46 wide; this keeps them at 1.5 pixels before rounding.
constexpr double kMinUnit = (46 + 1.5) / 6.5;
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

// Right edge of a control on a panel, in the panel's inner coordinates.
int InnerRight(const QWidget* widget) {
    const QPoint inner = static_cast<QFrame*>(widget->parentWidget())->contentsRect().topLeft();
    return widget->geometry().x() + widget->geometry().width() - inner.x();
}

void LayOutSwapPanel(const Controls& c, double u) {
    const double list = 7.5 * u - 46;  // width of the blue list; the option columns share it
    const double column = 6.5 * u - 46;
    PlaceOnPanel(c.frameClassBox, 10, 2, 45, 74);
    PlaceOnPanel(c.drawingRegionList, 55, 4, list, 30);
    PlaceOnPanel(c.frameDeskewBox, 55, 38, 0.4 * list, 20);
    PlaceOnPanel(c.deleteTopRightTableBox, 55, 58, 0.4 * list, 20);
    PlaceOnPanel(c.frameNumberToJBox, 55 + 0.4 * list, 38, 0.6 * list, 20);
    PlaceOnPanel(c.applyStandardFrameBox, 55 + 0.4 * list, 58, 0.6 * list, 20);
    PlaceOnPanel(c.tableClassBox, 30 + 7.5 * u, 2, 45, 74);
    const int r4 = imaging::RoundToInt((kBandHeight - 6) / 4.0);  // 18.5 -> 18
    QCheckBox* const tableOptions[] = {c.tableDeskewBox, c.replaceTopLeftLineBox,
                                       c.keepOnlyCompilerBox, c.tableNumberToJBox};
    for (int i = 0; i < 4; ++i)
        PlaceOnPanel(tableOptions[i], 75 + 7.5 * u, i * r4 + 2, column, 20);
}

void LayOutContentPanel(const Controls& c, double u) {
    const int r3 = imaging::RoundToInt((kBandHeight - 6) / 3.0);  // 25
    PlaceOnPanel(c.editCellsBox, 10, 2, 2 * u, 74);
    for (int i = 0; i < 3; ++i) {
        PlaceOnPanel(c.cellEditLabels[i], 10 + 2 * u, i * r3 + 6, 4.5 * u, 20);
        PlaceOnPanel(c.cellEdits[i], 10 + 6.5 * u, i * r3 + 4, 4 * u, 20);
    }
    PlaceOnPanel(c.editFontLabel, 20 + 10.5 * u, 4, 3.5 * u, 70);
    PlaceComboOnPanel(c.editFontNameCombo, 30 + 10.5 * u, r3 - 2, 3 * u);
    PlaceComboOnPanel(c.editFontSizeCombo, 30 + 10.5 * u, 2 * r3 - 2, 1.5 * u);
    PlaceOnPanel(c.editFontBoldBox, 30 + 12 * u, 2 * r3 - 2, 1.5 * u, 20);
    c.editFontLabel->lower();
}

void LayOutPageNumberPanel(const Controls& c, double u) {
    const int r3 = imaging::RoundToInt((kBandHeight - 6) / 3.0);
    const double p = c.pageNumberPanel->contentsRect().width();
    const double x0 = (p - 12 * u) / 2;  // the block is 12U + 10 wide, roughly centred
    const double tall = 0.4 * kBandHeight;
    PlaceOnPanel(c.clearPageNumberAreaBox, x0, 5, 2 * u, tall);
    PlaceOnPanel(c.addPageNumberBox, x0, 9 + tall, 2 * u, tall);
    const double labels = x0 + 2 * u + 10;
    PlaceOnPanel(c.positionLabel, labels, 8, 2.4 * u, 20);
    QCheckBox* const positions[] = {c.centredBox, c.rightEdgeBox, c.topEdgeBox, c.bottomEdgeBox};
    for (int i = 0; i < 4; ++i)
        PlaceOnPanel(positions[i], x0 + (4.4 + 1.9 * i) * u + 10, 4, 1.9 * u, 20);
    PlaceOnPanel(c.pageNumberAreaLabel, labels, r3 + 8, 2.4 * u, 20);
    PlaceComboOnPanel(c.pageNumberAreaCombo, x0 + 4.4 * u + 10, 29, 2.4 * u);
    PlaceOnPanel(c.pageNumberFontSizeLabel, x0 + 6.8 * u + 10, 33, 2.4 * u, 20);
    PlaceComboOnPanel(c.pageNumberFontSizeCombo, x0 + 9.2 * u + 10, 29, 2.4 * u);
    // The last row runs on from the actual right edge of each control.
    PlaceOnPanel(c.currentPageLabel, labels, 2 * r3 + 8, 2.4 * u, 20);
    PlaceOnPanel(c.currentPageEdit, InnerRight(c.currentPageLabel), 54, 2.4 * u, 20);
    PlaceOnPanel(c.totalPagesLabel, InnerRight(c.currentPageEdit), 58, 2.4 * u, 20);
    PlaceOnPanel(c.totalPagesEdit, InnerRight(c.totalPagesLabel), 54, 2.4 * u, 20);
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

double EffectiveFraction(int innerWidth, double fraction) {
    return std::min(fraction, MaxSplitterFraction(innerWidth));
}

std::optional<double> DraggedFraction(int innerWidth, int splitterLeft, double offset) {
    if (innerWidth <= 0) return std::nullopt;
    const double candidate = (splitterLeft + offset - 5) / innerWidth;
    if (!(candidate > kMinSplitter && candidate < kMaxSplitter)) return std::nullopt;
    if (candidate > MaxSplitterFraction(innerWidth)) return std::nullopt;
    return candidate;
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
    Place(c.usageButton, 10, 5, 0.55 * s - 10, 40);
    c.usageText->move(kUsageTextLeft, kUsageTextTop);
    Place(c.pdfExportButton, 0.55 * s, 5, 0.45 * s, 40);
    Place(c.drawingListLabel, 10, 60, s - 10, 30);
    Place(c.drawingList, 10, 90, s - 10, std::abs(h - 120));
    Place(c.hintLabel, 10, h - 25, 0.3 * w - 10, 20);
    Place(c.statusLine, 0.3 * w, h - 25, 0.5 * w, 20);
    Place(c.pointerLabel, 0.8 * w, h - 25, 0.2 * w - 10, 20);

    Place(c.designateButton, s + 10, 5, 5 * u, 40);
    Place(c.standardRegionList, s + 10, 45, 5 * u, 42);
    Place(c.autoDetectBox, s + 20 + 5 * u, 5, 2 * u, kBandHeight);
    const auto modes = c.ModeButtons();
    for (size_t i = 0; i < modes.size(); ++i)
        Place(modes[i], s + 30 + 7 * u, 5 + i * kBandHeight / 3.0, 2 * u, kBandHeight / 3.0);
    for (QFrame* panel : c.ModePanels())
        Place(panel, s + 32 + 9 * u, 5, 15 * u, kBandHeight);
    Place(c.autoSaveBox, s + 42 + 24 * u, 5, 2 * u, kBandHeight);
    Place(c.batchButton, s + 52 + 26 * u, 5, 4 * u, 40);
    Place(c.exitButton, s + 52 + 26 * u, 45, 4 * u, 40);

    LayOutSwapPanel(c, u);
    LayOutContentPanel(c, u);
    LayOutPageNumberPanel(c, u);

    Place(c.preview, s + 10, 90, std::abs(w * (1 - f) - 20), std::abs(h - 120));
    c.preview->PlaceScrollBars();
    c.usageText->raise();
    c.preview->UpdateScrollBars();
}

}  // namespace mainwindow
