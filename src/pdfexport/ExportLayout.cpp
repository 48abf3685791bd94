#include "pdfexport/ExportLayout.h"

#include "imaging/Rounding.h"

#include <algorithm>

namespace pdfexport {

namespace {

// A rectangle from real edges: each edge rounded on its own, sizes never negative.
QRect FromEdges(double left, double top, double width, double height) {
    const int x = imaging::RoundToInt(left);
    const int y = imaging::RoundToInt(top);
    const int right = imaging::RoundToInt(left + std::max(width, 0.0));
    const int bottom = imaging::RoundToInt(top + std::max(height, 0.0));
    return {x, y, right - x, bottom - y};
}

}  // namespace

ExportLayout ComputeExportLayout(QSize window, int comboHeight, int fileListHeight) {
    const double W = window.width();
    const double H = window.height();
    ExportLayout l;
    l.unit = imaging::RoundToInt(W - kPanelWidth - 56);
    const double a = std::max(l.unit, 0);
    const double P = kPanelWidth;

    // The top row, in real numbers; each control starts where the one before ends.
    const double fileLeft = 8, fileWidth = 0.2 * a;
    l.fileLabel = FromEdges(fileLeft, 8, fileWidth, 20);
    l.fileList = FromEdges(fileLeft, 28, fileWidth, 54);
    const double zoomLeft = fileLeft + fileWidth + 8, zoomWidth = 0.3 * a;
    l.zoomLabel = FromEdges(zoomLeft, 8, zoomWidth, 20);
    const double zoomBarWidth = std::max(zoomWidth - 70, 0.0);
    l.zoomBar = FromEdges(zoomLeft, 34, zoomBarWidth, 42);
    l.fitWidthButton = FromEdges(zoomLeft + zoomBarWidth, 34, 70, 21);
    l.fitHeightButton = FromEdges(zoomLeft + zoomBarWidth, 34 + 21, 70, 21);
    const double pageLeft = zoomLeft + zoomWidth + 8, pageWidth = 0.2 * a;
    l.pageLabel = FromEdges(pageLeft, 8, pageWidth, 20);
    l.pageBar = FromEdges(pageLeft, 34, pageWidth, 42);
    const double panelLeft = pageLeft + pageWidth + 8;
    l.settingsLabel = FromEdges(panelLeft, 8, 260, 20);
    l.settingsPanel = FromEdges(panelLeft, 28, P, 54);

    const double optionWidth = 0.3 * P, boxWidth = 0.2 * P;
    l.shownZoomButton = FromEdges(8, 8, optionWidth, 20);
    l.originalSizeButton = FromEdges(8, 28, optionWidth, 20);
    l.startLabel = FromEdges(8 + optionWidth, 8, boxWidth, 20);
    l.endLabel = FromEdges(8 + optionWidth, 28, boxWidth, 20);
    const double boxLeft = 8 + optionWidth + boxWidth;
    l.startCombo = FromEdges(boxLeft, 8, boxWidth, comboHeight);
    l.endCombo = FromEdges(boxLeft, 28, boxWidth, comboHeight);
    const double typeLeft = boxLeft + boxWidth + 16;
    l.typeLabel = FromEdges(typeLeft, 8, boxWidth, 20);
    l.typeCombo = FromEdges(typeLeft, 28, boxWidth, comboHeight);

    const double exportLeft = panelLeft + P + 8, buttonWidth = 0.15 * a;
    l.exportButton = FromEdges(exportLeft, 28, buttonWidth, 54);
    l.exitButton = FromEdges(exportLeft + buttonWidth + 8, 28, buttonWidth, 54);

    l.viewport = FromEdges(8, fileListHeight + 44, W - 16, H - 52 - fileListHeight);
    const int innerWidth = l.viewport.width(), innerHeight = l.viewport.height();
    l.verticalBar = QRect(std::max(innerWidth - kViewportBarSize, 0), 0,
                          std::min(kViewportBarSize, innerWidth), innerHeight);
    l.horizontalBar =
        QRect(0, std::max(innerHeight - kViewportBarSize, 0),
              std::max(innerWidth - kViewportBarSize, 0), std::min(kViewportBarSize, innerHeight));
    return l;
}

QSize VisibleArea(QSize viewport) {
    return {viewport.width() - kViewportBarSize, viewport.height() - kViewportBarSize};
}

}  // namespace pdfexport
