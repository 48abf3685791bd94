// The record of every setting the per-file pipeline obeys, with the defaults every start of the
// program begins with: the initialisers below are the defaults, and nowhere else states them.
// The main window keeps it equal to what its controls show; the command line and saved settings
// set fields by name (OptionTable.h). Cells are held as the cells they name, read once where the
// options enter; the other texts are kept exactly as typed, and the code that reads such a field
// converts it (and treats what it cannot read as the rules for that field say).
#pragma once

#include "analysis/PageLayout.h"

#include <QString>

#include <array>
#include <optional>

namespace processing {

using analysis::CellRef;

// The standard frame's cells that receive the title, the compiled-by item and the number, in the
// order of its region list.
struct StandardFrameRegions {
    CellRef title{1, 4};
    CellRef compiledBy{1, 10};
    CellRef number{2, 11};
    friend bool operator==(const StandardFrameRegions&, const StandardFrameRegions&) = default;
};

// A drawing's own title and number cells, in the order of its region list.
struct DrawingFrameRegions {
    CellRef title{1, 9};
    CellRef number{2, 10};
    friend bool operator==(const DrawingFrameRegions&, const DrawingFrameRegions&) = default;
};

// A cell edit of the content mode: the cell, and the text written into it; without a text the
// cell is cleared.
struct CellEdit {
    CellRef cell;
    std::optional<QString> text;
    friend bool operator==(const CellEdit&, const CellEdit&) = default;
};

enum class ProcessingMode : int {
    SwapFrame = 0,    // 换图框: rebuild on the standard frame / edit a table-class page in place
    EditContent = 1,  // 改内容: rewrite cells of the table under the frame
    PageNumbers = 2,  // 改页号: stamp page numbers
    Seal = 3,         // 盖竣工图章: stamp the as-built seal in free space near the title block
};

struct ProcessingOptions {
    ProcessingMode mode = ProcessingMode::SwapFrame;
    bool autoDetectClass = true;  // false: a pass only loads and shows the page
    // The page analysis exactly as first designed (the corner walks and the grid walk); off, the
    // robust analysis, which takes the exact result where the page's own lines confirm it.
    bool exactAnalysis = false;
    bool autoSave = false;        // write results into OK

    // SwapFrame, frame class
    bool deskewFrame = true;
    bool deleteTopRightTable = true;
    bool frameNumberInitialToJ = true;
    bool applyStandardFrame = false;
    // SwapFrame, table class
    bool deskewTable = true;
    bool replaceTopLeftLine = false;
    QString topLeftLineText;
    bool keepOnlyCompilerItem = true;
    bool tableNumberInitialToJ = true;

    // The cells of the region lists: the standard frame's, and the drawing's own.
    StandardFrameRegions standardFrameRegions;
    DrawingFrameRegions drawingFrameRegions;

    // EditContent
    bool editCells = true;  // false: only outline the measured cells
    // Up to three edits; an entry without a row and a column does nothing. The defaults are the
    // two date cells of a common drawing's table: none of them is the default title or number
    // cell (drawingFrameRegions), which an edit must never touch out of the box.
    std::array<std::optional<CellEdit>, 3> cellEdits = {
        CellEdit{{1, 8}, QStringLiteral("2022-9-16")}, CellEdit{{2, 8}, QStringLiteral("2024-12-31")},
        std::nullopt};
    QString editFontName = QStringLiteral("宋体");
    QString editFontSize = QStringLiteral("20");
    bool editFontBold = true;

    // PageNumbers
    bool clearPageNumberArea = false;
    bool addPageNumber = true;
    bool pageNumberCentered = false;  // false: at the right edge
    bool pageNumberAtTop = true;      // false: at the bottom edge
    QString pageNumberAreaSize = QStringLiteral("350X90");
    QString pageNumberFontSize = QStringLiteral("30");
    QString currentPageText = QStringLiteral("1");
    QString totalPagesText;
    QString pageNumberTemplate = QStringLiteral("1");
    int pageOffset = 0;  // added to the page number while a batch run walks the list
    // The area and the font above mean what they mean on a 200-dpi page, and are scaled to the
    // page's resolution (its sheet size): the same millimetres on every sheet. Off: as pixels.
    bool pageNumberTrueSize = true;
    // The number goes to the nearest place to the corner above where it covers no ink. Off: the
    // corner itself, over whatever is there.
    bool pageNumberFreeSpace = true;

    // Seal: the values of the seal's rows (its labels are fixed), the date empty for the day of
    // the pass.
    QString sealContractor;       // 施工单位
    QString sealCompiler;         // 编制人
    QString sealReviewer;         // 审核人
    QString sealTechnicalLead;    // 技术负责人
    QString sealDate;             // 编制日期
    QString sealSupervisor;       // 监理单位
    QString sealSiteSupervisor;   // 现场监理
    QString sealChiefSupervisor;  // 总监
    QString sealSize = QStringLiteral("80X50");  // millimetres, width X height
    QString sealColour = QStringLiteral("red");  // a colour name or #RRGGBB
    bool sealPicture = true;  // the folder's 竣工图章.png, where there is one, instead of the drawn seal
    // "x,y": millimetres from the page's top-left corner to the seal's, used as given; empty: the
    // free space nearest the title block.
    QString sealPlace;
};

}  // namespace processing
