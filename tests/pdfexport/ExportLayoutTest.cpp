// The export window's layout formulas, computed without widgets.
#include "pdfexport/ExportLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace pdfexport;

// Controls 20 pixels high, as designed: the panel's rows stand at 8 and 28. (Combo boxes 22 high
// here overlapped the row below them; taller controls are the next test's.) The first size is
// an outer 1192 x 769, so an inner width of 1192 is a wider window than the first.
TEST(PdfExportLayout, InnerWidth1192SharesTheRowUnit) {
    const ExportLayout l = ComputeExportLayout({1192, 769}, 20);
    EXPECT_EQ(l.unit, 796);
    // 159.2, 238.8 (bar 168.8), 159.2, 119.4 and 119.4 wide; each edge rounded on its own
    EXPECT_EQ(l.fileLabel, QRect(8, 8, 159, 20));
    EXPECT_EQ(l.fileList, QRect(8, 28, 159, 54));
    EXPECT_EQ(l.zoomLabel, QRect(175, 8, 239, 20));  // 175.2 .. 414.0
    EXPECT_EQ(l.zoomBar, QRect(175, 34, 169, 42));   // .. 344.0
    EXPECT_EQ(l.fitWidthButton, QRect(344, 34, 70, 21));
    EXPECT_EQ(l.fitHeightButton, QRect(344, 55, 70, 21));
    EXPECT_EQ(l.pageLabel, QRect(422, 8, 159, 20));  // 422.0 .. 581.2
    EXPECT_EQ(l.pageBar, QRect(422, 34, 159, 42));
    EXPECT_EQ(l.settingsLabel, QRect(589, 8, 260, 20));  // 589.2
    EXPECT_EQ(l.settingsPanel, QRect(589, 28, 340, 54));
    EXPECT_EQ(l.exportButton, QRect(937, 28, 120, 54));  // 937.2 .. 1056.6
    EXPECT_EQ(l.exitButton, QRect(1065, 28, 119, 54));   // 1064.6 .. 1184.0
    EXPECT_EQ(l.viewport, QRect(8, 98, 1176, 663));
    EXPECT_EQ(l.verticalBar, QRect(1152, 0, 24, 663));
    EXPECT_EQ(l.horizontalBar, QRect(0, 639, 1152, 24));
    EXPECT_EQ(VisibleArea(l.viewport.size()), QSize(1152, 639));
    // inside the panel: 0.3 P = 102, 0.2 P = 68
    EXPECT_EQ(l.shownZoomButton, QRect(8, 8, 102, 20));
    EXPECT_EQ(l.originalSizeButton, QRect(8, 28, 102, 20));
    EXPECT_EQ(l.startLabel, QRect(110, 8, 68, 20));
    EXPECT_EQ(l.endLabel, QRect(110, 28, 68, 20));
    EXPECT_EQ(l.startCombo, QRect(178, 8, 68, 20));
    EXPECT_EQ(l.endCombo, QRect(178, 28, 68, 20));
    EXPECT_EQ(l.typeLabel, QRect(262, 8, 68, 20));
    EXPECT_EQ(l.typeCombo, QRect(262, 28, 68, 20));
}

// Combo boxes and labels taller than the designed 20 pixels (26 and 23 at the window's fonts):
// the panel's two rows move up and still hold them inside the panel, none over another, and the
// labels above the row still end where the controls under them start.
TEST(PdfExportLayout, TallerControlsKeepToTheirRowsAndThePanel) {
    for (const int combo : {20, 22, 24, 26, 27}) {
        for (const int label : {20, 23, 26}) {
            const ExportLayout l = ComputeExportLayout({1192, 769}, combo, 54, label);
            const std::pair<const char*, QRect> inPanel[] = {
                {"shownZoomButton", l.shownZoomButton},
                {"originalSizeButton", l.originalSizeButton},
                {"startLabel", l.startLabel},
                {"endLabel", l.endLabel},
                {"startCombo", l.startCombo},
                {"endCombo", l.endCombo},
                {"typeLabel", l.typeLabel},
                {"typeCombo", l.typeCombo}};
            const QRect panel(0, 0, kPanelWidth, kRowHeight);
            for (const auto& [name, r] : inPanel) {
                EXPECT_TRUE(panel.contains(r)) << name << " " << combo << " " << label;
                for (const auto& [other, o] : inPanel)
                    EXPECT_TRUE(name == other || !r.intersects(o))
                        << name << " " << other << " " << combo << " " << label;
            }
            EXPECT_EQ(l.startCombo.height(), combo);
            for (const QRect& r : {l.fileLabel, l.zoomLabel, l.pageLabel, l.settingsLabel}) {
                EXPECT_EQ(r.height(), label);
                EXPECT_EQ(r.bottom() + 1, l.fileList.top());
            }
        }
    }
}

TEST(PdfExportLayout, TheRowEndsEightPixelsFromTheRightAtEveryWidth) {
    for (int width = 640; width <= 4000; width += 37) {
        const ExportLayout l = ComputeExportLayout({width, 600}, 24);
        EXPECT_EQ(l.exitButton.x() + l.exitButton.width(), width - 8) << width;
        // neighbours meet: no control overlaps the next, gaps stay 8 pixels
        EXPECT_EQ(l.zoomLabel.x(), l.fileLabel.x() + l.fileLabel.width() + 8) << width;
        EXPECT_EQ(l.pageLabel.x(), l.zoomLabel.x() + l.zoomLabel.width() + 8) << width;
        EXPECT_EQ(l.exportButton.x(), l.settingsPanel.x() + l.settingsPanel.width() + 8) << width;
        EXPECT_EQ(l.fitWidthButton.x() + l.fitWidthButton.width(),
                  l.zoomLabel.x() + l.zoomLabel.width());
        EXPECT_EQ(l.viewport.x() + l.viewport.width(), width - 8);
        EXPECT_EQ(l.viewport.y() + l.viewport.height(), 600 - 8);
    }
}

TEST(PdfExportLayout, TooSmallAWindowGivesNoNegativeSizes) {
    for (const QSize window : {QSize(300, 80), QSize(0, 0), QSize(396, 106)}) {
        const ExportLayout l = ComputeExportLayout(window, 22);
        for (const QRect& r :
             {l.fileLabel, l.fileList, l.zoomLabel, l.zoomBar, l.pageBar, l.exportButton,
              l.exitButton, l.viewport, l.verticalBar, l.horizontalBar}) {
            EXPECT_GE(r.width(), 0) << window.width();
            EXPECT_GE(r.height(), 0) << window.width();
        }
    }
}

}  // namespace
