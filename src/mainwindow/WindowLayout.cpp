#include "mainwindow/WindowLayout.h"

#include "imaging/Rounding.h"
#include "mainwindow/Controls.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"

#include <QAbstractButton>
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
constexpr int kTsmLeft = 10;
constexpr int kTsmTop = 45;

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
    PlaceOnPanel(c.chk[1], 10, 2, 45, 74);
    PlaceOnPanel(c.lst[1], 55, 4, list, 30);
    PlaceOnPanel(c.chk[2], 55, 38, 0.4 * list, 20);
    PlaceOnPanel(c.chk[3], 55, 58, 0.4 * list, 20);
    PlaceOnPanel(c.chk[4], 55 + 0.4 * list, 38, 0.6 * list, 20);
    PlaceOnPanel(c.chk[5], 55 + 0.4 * list, 58, 0.6 * list, 20);
    PlaceOnPanel(c.chk[6], 30 + 7.5 * u, 2, 45, 74);
    const int r4 = imaging::RoundToInt((kBandHeight - 6) / 4.0);  // 18.5 -> 18
    for (int i = 0; i < 4; ++i)
        PlaceOnPanel(c.chk[7 + i], 75 + 7.5 * u, i * r4 + 2, column, 20);
}

void LayOutContentPanel(const Controls& c, double u) {
    const int r3 = imaging::RoundToInt((kBandHeight - 6) / 3.0);  // 25
    PlaceOnPanel(c.chk[13], 10, 2, 2 * u, 74);
    for (int i = 0; i < 3; ++i) {
        PlaceOnPanel(c.lab[5 + i], 10 + 2 * u, i * r3 + 6, 4.5 * u, 20);
        PlaceOnPanel(c.tt[i], 10 + 6.5 * u, i * r3 + 4, 4 * u, 20);
    }
    PlaceOnPanel(c.lab[13], 20 + 10.5 * u, 4, 3.5 * u, 70);
    PlaceComboOnPanel(c.cob[2], 30 + 10.5 * u, r3 - 2, 3 * u);
    PlaceComboOnPanel(c.cob[3], 30 + 10.5 * u, 2 * r3 - 2, 1.5 * u);
    PlaceOnPanel(c.chk[20], 30 + 12 * u, 2 * r3 - 2, 1.5 * u, 20);
    c.lab[13]->lower();
}

void LayOutPageNumberPanel(const Controls& c, double u) {
    const int r3 = imaging::RoundToInt((kBandHeight - 6) / 3.0);
    const double p = c.pic[2]->contentsRect().width();
    const double x0 = (p - 12 * u) / 2;  // the block is 12U + 10 wide, roughly centred
    const double tall = 0.4 * kBandHeight;
    PlaceOnPanel(c.chk[18], x0, 5, 2 * u, tall);
    PlaceOnPanel(c.chk[19], x0, 9 + tall, 2 * u, tall);
    const double labels = x0 + 2 * u + 10;
    PlaceOnPanel(c.lab[8], labels, 8, 2.4 * u, 20);
    for (int i = 0; i < 4; ++i)
        PlaceOnPanel(c.chk[14 + i], x0 + (4.4 + 1.9 * i) * u + 10, 4, 1.9 * u, 20);
    PlaceOnPanel(c.lab[9], labels, r3 + 8, 2.4 * u, 20);
    PlaceComboOnPanel(c.cob[0], x0 + 4.4 * u + 10, 29, 2.4 * u);
    PlaceOnPanel(c.lab[10], x0 + 6.8 * u + 10, 33, 2.4 * u, 20);
    PlaceComboOnPanel(c.cob[1], x0 + 9.2 * u + 10, 29, 2.4 * u);
    // The last row runs on from the actual right edge of each control.
    PlaceOnPanel(c.lab[11], labels, 2 * r3 + 8, 2.4 * u, 20);
    PlaceOnPanel(c.tt[3], InnerRight(c.lab[11]), 54, 2.4 * u, 20);
    PlaceOnPanel(c.lab[12], InnerRight(c.tt[3]), 58, 2.4 * u, 20);
    PlaceOnPanel(c.tt[4], InnerRight(c.lab[12]), 54, 2.4 * u, 20);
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
    Place(c.chk[12], 10, 5, 0.55 * s - 10, 40);
    c.tsm->move(kTsmLeft, kTsmTop);
    Place(c.cmd[3], 0.55 * s, 5, 0.45 * s, 40);
    Place(c.lab[1], 10, 60, s - 10, 30);
    Place(c.lstF, 10, 90, s - 10, std::abs(h - 120));
    Place(c.lab[2], 10, h - 25, 0.3 * w - 10, 20);
    Place(c.lab[3], 0.3 * w, h - 25, 0.5 * w, 20);
    Place(c.lab[4], 0.8 * w, h - 25, 0.2 * w - 10, 20);

    Place(c.cmd[0], s + 10, 5, 5 * u, 40);
    Place(c.lst[0], s + 10, 45, 5 * u, 42);
    Place(c.chk[0], s + 20 + 5 * u, 5, 2 * u, kBandHeight);
    for (int i = 0; i < 3; ++i)
        Place(c.opt[i], s + 30 + 7 * u, 5 + i * kBandHeight / 3.0, 2 * u, kBandHeight / 3.0);
    for (QFrame* panel : c.pic)
        Place(panel, s + 32 + 9 * u, 5, 15 * u, kBandHeight);
    Place(c.chk[11], s + 42 + 24 * u, 5, 2 * u, kBandHeight);
    Place(c.cmd[1], s + 52 + 26 * u, 5, 4 * u, 40);
    Place(c.cmd[2], s + 52 + 26 * u, 45, 4 * u, 40);

    LayOutSwapPanel(c, u);
    LayOutContentPanel(c, u);
    LayOutPageNumberPanel(c, u);

    Place(c.pic0, s + 10, 90, std::abs(w * (1 - f) - 20), std::abs(h - 120));
    c.pic0->PlaceScrollBars();
    c.tsm->raise();
    c.pic0->UpdateScrollBars();
}

}  // namespace mainwindow
