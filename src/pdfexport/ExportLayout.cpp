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

ExportLayout ComputeExportLayout(QSize window, int comboHeight, int fileListHeight,
                                 int labelHeight) {
    const double W = window.width();
    const double H = window.height();
    ExportLayout l;
    l.unit = imaging::RoundToInt(W - kPanelWidth - 56);
    const double a = std::max(l.unit, 0);
    const double P = kPanelWidth;

    // The top row, in real numbers; each control starts where the one before ends. The labels
    // end at 28 and are as high as their text (20 as designed, more for a taller font).
    const double label = std::max(labelHeight, 20), labelTop = 28 - label;
    const double fileLeft = 8, fileWidth = 0.2 * a;
    l.fileLabel = FromEdges(fileLeft, labelTop, fileWidth, label);
    l.fileList = FromEdges(fileLeft, 28, fileWidth, kRowHeight);
    const double zoomLeft = fileLeft + fileWidth + 8, zoomWidth = 0.3 * a;
    l.zoomLabel = FromEdges(zoomLeft, labelTop, zoomWidth, label);
    const double zoomBarWidth = std::max(zoomWidth - 70, 0.0);
    l.zoomBar = FromEdges(zoomLeft, 34, zoomBarWidth, 42);
    l.fitWidthButton = FromEdges(zoomLeft + zoomBarWidth, 34, 70, 21);
    l.fitHeightButton = FromEdges(zoomLeft + zoomBarWidth, 34 + 21, 70, 21);
    const double pageLeft = zoomLeft + zoomWidth + 8, pageWidth = 0.2 * a;
    l.pageLabel = FromEdges(pageLeft, labelTop, pageWidth, label);
    l.pageBar = FromEdges(pageLeft, 34, pageWidth, 42);
    const double panelLeft = pageLeft + pageWidth + 8;
    l.settingsLabel = FromEdges(panelLeft, labelTop, 260, label);
    l.settingsPanel = FromEdges(panelLeft, 28, P, kRowHeight);

    // Two rows in the panel: at 8 and 28 for 20-pixel controls; taller combo boxes or labels move
    // the rows up until the second ends at the panel's bottom edge, and the options and labels
    // stand centred in their row.
    const double rowHeight = std::max({comboHeight, labelHeight, 20});
    const double row2 = std::min(28.0, kRowHeight - rowHeight);
    const double row1 = std::min(8.0, row2 - rowHeight);
    const double optionInRow = (rowHeight - 20) / 2, labelInRow = (rowHeight - label) / 2;
    const double optionWidth = 0.3 * P, boxWidth = 0.2 * P;
    l.shownZoomButton = FromEdges(8, row1 + optionInRow, optionWidth, 20);
    l.originalSizeButton = FromEdges(8, row2 + optionInRow, optionWidth, 20);
    l.startLabel = FromEdges(8 + optionWidth, row1 + labelInRow, boxWidth, label);
    l.endLabel = FromEdges(8 + optionWidth, row2 + labelInRow, boxWidth, label);
    const double boxLeft = 8 + optionWidth + boxWidth;
    l.startCombo = FromEdges(boxLeft, row1, boxWidth, comboHeight);
    l.endCombo = FromEdges(boxLeft, row2, boxWidth, comboHeight);
    const double typeLeft = boxLeft + boxWidth + 16;
    l.typeLabel = FromEdges(typeLeft, row1 + labelInRow, boxWidth, label);
    l.typeCombo = FromEdges(typeLeft, row2, boxWidth, comboHeight);

    const double exportLeft = panelLeft + P + 8, buttonWidth = 0.15 * a;
    l.exportButton = FromEdges(exportLeft, 28, buttonWidth, kRowHeight);
    l.exitButton = FromEdges(exportLeft + buttonWidth + 8, 28, buttonWidth, kRowHeight);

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
