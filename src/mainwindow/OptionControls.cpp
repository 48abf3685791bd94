#include "mainwindow/OptionControls.h"

#include "mainwindow/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mainwindow {

namespace {

QString Entry(const char* array, size_t index) {
    return QStringLiteral("%1[%2]").arg(QLatin1String(array)).arg(index);
}

}  // namespace

std::vector<OptionControl> OptionControls(const Controls& c, processing::ProcessingOptions& o) {
    using processing::ProcessingMode;
    const auto field = [](const char* name) { return QLatin1String(name); };
    std::vector<OptionControl> table = {
        {field("mode"), c.swapModeButton, Shown::ModeChoice, &o.mode, ProcessingMode::SwapFrame},
        {field("mode"), c.contentModeButton, Shown::ModeChoice, &o.mode,
         ProcessingMode::EditContent},
        {field("mode"), c.pageNumberModeButton, Shown::ModeChoice, &o.mode,
         ProcessingMode::PageNumbers},
        {field("autoDetectClass"), c.autoDetectBox, Shown::Ticked, &o.autoDetectClass},
        {field("exactAnalysis"), c.autoDetectBox, Shown::MenuTick, &o.exactAnalysis, {}, 0,
         c.exactAnalysisAction},
        {field("autoSave"), c.autoSaveBox, Shown::Ticked, &o.autoSave},

        {field("deskewFrame"), c.frameDeskewBox, Shown::Ticked, &o.deskewFrame},
        {field("deleteTopRightTable"), c.deleteTopRightTableBox, Shown::Ticked,
         &o.deleteTopRightTable},
        {field("frameNumberInitialToJ"), c.frameNumberToJBox, Shown::Ticked,
         &o.frameNumberInitialToJ},
        {field("applyStandardFrame"), c.applyStandardFrameBox, Shown::Ticked,
         &o.applyStandardFrame},
        {field("deskewTable"), c.tableDeskewBox, Shown::Ticked, &o.deskewTable},
        {field("replaceTopLeftLine"), c.replaceTopLeftLineBox, Shown::Ticked,
         &o.replaceTopLeftLine},
        {field("topLeftLineText"), c.replaceTopLeftLineBox, Shown::ToolTip, &o.topLeftLineText},
        {field("keepOnlyCompilerItem"), c.keepOnlyCompilerBox, Shown::Ticked,
         &o.keepOnlyCompilerItem},
        {field("tableNumberInitialToJ"), c.tableNumberToJBox, Shown::Ticked,
         &o.tableNumberInitialToJ},

        {field("editCells"), c.editCellsBox, Shown::Ticked, &o.editCells},
        {field("editFontName"), c.editFontNameCombo, Shown::Text, &o.editFontName},
        {field("editFontSize"), c.editFontSizeCombo, Shown::Text, &o.editFontSize},
        {field("editFontBold"), c.editFontBoldBox, Shown::Ticked, &o.editFontBold},

        {field("clearPageNumberArea"), c.clearPageNumberAreaBox, Shown::Ticked,
         &o.clearPageNumberArea},
        {field("addPageNumber"), c.addPageNumberBox, Shown::Ticked, &o.addPageNumber},
        {field("pageNumberCentered"), c.centredBox, Shown::Ticked, &o.pageNumberCentered},
        {field("pageNumberCentered"), c.rightEdgeBox, Shown::Unticked, &o.pageNumberCentered},
        {field("pageNumberAtTop"), c.topEdgeBox, Shown::Ticked, &o.pageNumberAtTop},
        {field("pageNumberAtTop"), c.bottomEdgeBox, Shown::Unticked, &o.pageNumberAtTop},
        {field("pageNumberAreaSize"), c.pageNumberAreaCombo, Shown::Text, &o.pageNumberAreaSize},
        {field("pageNumberFontSize"), c.pageNumberFontSizeCombo, Shown::Text,
         &o.pageNumberFontSize},
        {field("currentPageText"), c.currentPageEdit, Shown::Text, &o.currentPageText},
        {field("totalPagesText"), c.totalPagesEdit, Shown::Text, &o.totalPagesText},
        {field("pageNumberTemplate"), c.totalPagesLabel, Shown::ToolTip, &o.pageNumberTemplate},
    };
    for (size_t i = 0; i < o.cellEdits.size(); ++i)
        table.push_back({Entry("cellEdits", i), c.cellEdits[i], Shown::Text, &o.cellEdits[i]});
    for (size_t i = 0; i < o.standardFrameRegions.size(); ++i) {
        table.push_back({Entry("standardFrameRegions", i),
                         c.standardRegionList,
                         Shown::ListEntry,
                         &o.standardFrameRegions[i],
                         {},
                         static_cast<int>(i)});
    }
    for (size_t i = 0; i < o.drawingFrameRegions.size(); ++i) {
        table.push_back({Entry("drawingFrameRegions", i),
                         c.drawingRegionList,
                         Shown::ListEntry,
                         &o.drawingFrameRegions[i],
                         {},
                         static_cast<int>(i)});
    }
    return table;
}

}  // namespace mainwindow
