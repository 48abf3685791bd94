// Where the export window's controls stand for a given inner size of the window.
//
// One row along the top (file list, zoom, page position, the export panel, the two buttons) and
// the page viewport under it. The row unit a = W - 340 - 56 is shared out as 0.2 a (file list),
// 0.3 a (zoom), 0.2 a (page), 0.15 a and 0.15 a (buttons) beside the fixed 340-pixel panel, with
// 8-pixel gaps, so that the last button ends 8 pixels from the right edge at every width. Edges
// are computed in real numbers and each edge is rounded (halves to even), so that neighbours meet
// exactly. A width below 396 pixels gives the shares no room: they become 0 wide, never negative.
// All values are pixels; rectangles inside the panel and the viewport are in their coordinates.
#pragma once

#include <QRect>
#include <QSize>

namespace pdfexport {

constexpr int kPanelWidth = 340;      // the export panel `PicFrm`
constexpr int kViewportBarSize = 24;  // thickness of the viewport's bars

struct ExportLayout {
    int unit = 0;                                   // a
    QRect fileLabel, fileList;                      // Lab(0), File1
    QRect zoomLabel, zoomBar, fitWidth, fitHeight;  // Lab(1), HS0, Opt(0), Opt(1)
    QRect pageLabel, pageBar;                       // Lab(2), HS1
    QRect panelLabel, panel;                        // Lab(3), PicFrm
    // inside the panel
    QRect shownZoom, originalSize;               // Opt(2), Opt(3)
    QRect startLabel, endLabel;                  // Lab(4), Lab(5)
    QRect startBox, endBox, typeLabel, typeBox;  // Cob(0), Cob(1), Lab(6), Cob(2)
    QRect exportButton, exitButton;              // Cmn(0), Cmn(1)
    QRect viewport;                              // Pic0
    // inside the viewport
    QRect verticalBar, horizontalBar;  // VS, HS
};

// The layout for a window of inner size `window`; `comboHeight` is the combo boxes' own height and
// `fileListHeight` the file list's height as it reads back after being set to 54.
ExportLayout ComputeExportLayout(QSize window, int comboHeight, int fileListHeight = 54);

// The part of the viewport the page shows in: the viewport less its two bars.
QSize VisibleArea(QSize viewport);

}  // namespace pdfexport
