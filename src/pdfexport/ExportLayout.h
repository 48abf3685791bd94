// Where the export window's controls stand for a given inner size of the window.
//
// One row along the top (file list, zoom, page position, the export settings panel, the two
// buttons) and the page viewport under it. The row unit a = W - 340 - 56 is shared out as 0.2 a
// (file list), 0.3 a (zoom), 0.2 a (page), 0.15 a and 0.15 a (buttons) beside the fixed 340-pixel
// panel, with 8-pixel gaps, so that the last button ends 8 pixels from the right edge at every
// width. Edges are computed in real numbers and each edge is rounded (halves to even), so that
// neighbours meet exactly. A width below 396 pixels gives the shares no room: they become 0 wide,
// never negative. All values are pixels; rectangles inside the panel and the viewport are in their
// coordinates.
#pragma once

#include <QRect>
#include <QSize>

namespace pdfexport {

constexpr int kPanelWidth = 340;      // the export settings panel
constexpr int kRowHeight = 54;        // the file list, the export settings panel, the buttons
constexpr int kViewportBarSize = 24;  // thickness of the viewport's bars

// One rectangle per control of the export window, named as the window names them.
struct ExportLayout {
    int unit = 0;  // a
    QRect fileLabel, fileList;
    QRect zoomLabel, zoomBar, fitWidthButton, fitHeightButton;
    QRect pageLabel, pageBar;
    QRect settingsLabel, settingsPanel;
    // inside the settings panel
    QRect shownZoomButton, originalSizeButton;
    QRect startLabel, endLabel;
    QRect startCombo, endCombo, typeLabel, typeCombo;
    QRect exportButton, exitButton;
    QRect viewport;
    // inside the viewport
    QRect verticalBar, horizontalBar;
};

// The layout for a window of inner size `window`; `comboHeight` is the combo boxes' own height
// (at most 27 for both rows to fit the panel), `fileListHeight` the file list's height as it
// reads back after being set to 54 and `labelHeight` the labels' own height (at most 26).
ExportLayout ComputeExportLayout(QSize window, int comboHeight, int fileListHeight = 54,
                                 int labelHeight = 20);

// The part of the viewport the page shows in: the viewport less its two bars.
QSize VisibleArea(QSize viewport);

}  // namespace pdfexport
