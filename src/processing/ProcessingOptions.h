// The record of every setting the per-file pipeline obeys, with the defaults every start of the
// program begins with. The main window keeps it equal to what its controls show; the command
// line sets fields by name. Texts are kept exactly as typed: the code that reads a field
// converts it (and treats what it cannot read as the rules for that field say).
#pragma once

#include <QString>

#include <array>

namespace processing {

enum class ProcessingMode : int {
    SwapFrame = 0,    // 换图框: rebuild on the standard frame / edit a table-class page in place
    EditContent = 1,  // 改内容: rewrite cells of the table under the frame
    PageNumbers = 2,  // 改页号: stamp page numbers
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

    // Region entries: the standard frame's title, compiled-by and number cells, and the
    // drawing's own title and number cells ("label：row,column").
    std::array<QString, 3> standardFrameRegions = {QStringLiteral("图名区域行列号：1,4"),
                                                   QStringLiteral("编制区域行列号：1,10"),
                                                   QStringLiteral("图号区域行列号：2,11")};
    std::array<QString, 2> drawingFrameRegions = {QStringLiteral("图名区域行列号：1,9"),
                                                  QStringLiteral("图号区域行列号：2,10")};

    // EditContent
    bool editCells = true;  // false: only outline the measured cells
    std::array<QString, 3> cellEdits = {QStringLiteral("1,8,2022-9-16"),
                                        QStringLiteral("2,8,2024-12-31"),
                                        QStringLiteral("2,10,2025-1-1")};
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
};

}  // namespace processing
