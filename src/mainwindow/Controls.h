// The controls of the main window, each named by its role, and the one routine that creates them
// with their captions, tool tips, enabled states, colours and fonts. Every control's objectName is
// its member's name ("autoSaveBox"; "cellEdits[1]" for an entry of an array).
//
// Nothing here places a control (WindowLayout does), shows an option's value (OptionBinding does,
// from the table in OptionControls) or reacts to one (OptionBinding and MainWindow do). Captions
// that stand on several lines hold '\n' between the lines.
#pragma once

#include <QStringList>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class QWidget;

namespace mainwindow {

class DrawingList;
class ElidedLabel;
class Preview;
class SplitterHandle;

struct Controls {
    // The left pane and the status line along the bottom.
    SplitterHandle* splitter = nullptr;  // the grey bar between the panes
    QLabel* drawingListLabel = nullptr;
    DrawingList* drawingList = nullptr;
    // The status line, in three labels that fit their texts with an ellipsis, whole in their
    // tool tips.
    ElidedLabel* hintLabel = nullptr;     // what the pass found or what to do next
    ElidedLabel* statusLine = nullptr;    // the outcome of the pass or the batch
    ElidedLabel* pointerLabel = nullptr;  // the pointer's position over the page

    // The upper band, outside the mode panels.
    QPushButton* usageButton = nullptr;  // checkable: shows the usage text while pressed
    QPushButton* pdfExportButton = nullptr;
    QPushButton* designateButton = nullptr;
    QListWidget* standardRegionList = nullptr;  // red
    QCheckBox* autoDetectBox = nullptr;
    // The mode buttons, checkable and exclusive, one per processing::ProcessingMode.
    QPushButton* swapModeButton = nullptr;
    QPushButton* contentModeButton = nullptr;
    QPushButton* pageNumberModeButton = nullptr;
    QPushButton* sealModeButton = nullptr;
    QCheckBox* autoSaveBox = nullptr;
    QPushButton* batchButton = nullptr;
    QPushButton* exitButton = nullptr;

    // The mode panels, sharing one rectangle; the mode's own panel is shown.
    QFrame* swapPanel = nullptr;
    QFrame* contentPanel = nullptr;
    QFrame* pageNumberPanel = nullptr;
    QFrame* sealPanel = nullptr;

    // On the frame-swap panel: the class indicators, which the pipeline ticks, the drawing's own
    // region list (blue), and the options of each class. They stay disabled until a standard
    // frame is designated.
    QCheckBox* frameClassBox = nullptr;
    QListWidget* drawingRegionList = nullptr;
    QCheckBox* frameDeskewBox = nullptr;
    QCheckBox* deleteTopRightTableBox = nullptr;
    QCheckBox* frameNumberToJBox = nullptr;
    QCheckBox* applyStandardFrameBox = nullptr;
    QCheckBox* tableClassBox = nullptr;
    QCheckBox* tableDeskewBox = nullptr;
    QCheckBox* replaceTopLeftLineBox = nullptr;
    QCheckBox* keepOnlyCompilerBox = nullptr;
    QCheckBox* tableNumberToJBox = nullptr;

    // On the content panel: three cell edits ("row,column,text") and their font.
    QCheckBox* editCellsBox = nullptr;
    std::array<QLabel*, 3> cellEditLabels{};
    std::array<QLineEdit*, 3> cellEdits{};
    QLabel* editFontLabel = nullptr;  // the bordered caption around the font controls
    QComboBox* editFontNameCombo = nullptr;
    QComboBox* editFontSizeCombo = nullptr;
    QCheckBox* editFontBoldBox = nullptr;

    // On the page-number panel, in dark blue. The position boxes come in exclusive pairs:
    // centred or at the right edge, at the top or at the bottom edge.
    QCheckBox* clearPageNumberAreaBox = nullptr;
    QCheckBox* addPageNumberBox = nullptr;
    QLabel* positionLabel = nullptr;
    QCheckBox* centredBox = nullptr;
    QCheckBox* rightEdgeBox = nullptr;
    QCheckBox* topEdgeBox = nullptr;
    QCheckBox* bottomEdgeBox = nullptr;
    QLabel* pageNumberAreaLabel = nullptr;
    QComboBox* pageNumberAreaCombo = nullptr;
    QLabel* pageNumberFontSizeLabel = nullptr;
    QComboBox* pageNumberFontSizeCombo = nullptr;
    QLabel* currentPageLabel = nullptr;
    QLineEdit* currentPageEdit = nullptr;
    QLabel* totalPagesLabel = nullptr;  // its tool tip shows the page-number template
    QLineEdit* totalPagesEdit = nullptr;
    // In the panel's context menu: the area and font sized for the sheet, and the number moved
    // off ink to the nearest free space.
    QAction* pageNumberTrueSizeAction = nullptr;   // checkable
    QAction* pageNumberFreeSpaceAction = nullptr;  // checkable

    // On the seal panel: the values of the seal's rows, each box showing its label while it is
    // empty; the seal's size, colour and place; and, in its context menu, the folder's picture.
    QLineEdit* sealContractorEdit = nullptr;
    QLineEdit* sealSupervisorEdit = nullptr;
    QLineEdit* sealCompilerEdit = nullptr;
    QLineEdit* sealReviewerEdit = nullptr;
    QLineEdit* sealTechnicalLeadEdit = nullptr;
    QLineEdit* sealDateEdit = nullptr;
    QLineEdit* sealSiteSupervisorEdit = nullptr;
    QLineEdit* sealChiefSupervisorEdit = nullptr;
    QComboBox* sealSizeCombo = nullptr;
    QComboBox* sealColourCombo = nullptr;
    QLineEdit* sealPlaceEdit = nullptr;
    QAction* sealPictureAction = nullptr;  // checkable

    // Context menus, which leave the layout as it is: the analysis switch on the class-detection
    // box; binding the results into one PDF and writing their catalogue on the drawing list.
    QAction* exactAnalysisAction = nullptr;  // checkable
    QAction* packResultsAction = nullptr;
    QAction* catalogueResultsAction = nullptr;

    Preview* preview = nullptr;
    QTextEdit* usageText = nullptr;  // stands in front of everything once shown

    // In the order of processing::ProcessingMode.
    std::array<QPushButton*, 4> ModeButtons() const;
    std::array<QFrame*, 4> ModePanels() const;
};

// Creates every control of the window as a child of `window` (the panels' controls as children
// of their panel) and sets the window's own caption, colour and font. The option controls are
// left empty and unticked, the region lists with one empty row per entry: OptionBinding shows
// the options record in them.
Controls BuildControls(QWidget* window);

// The window's font ("宋体" 10.5 points, through the table of installed look-alikes), which its
// dialogs take too.
QFont WindowFont();

// Entries of the combo boxes' lists.
QStringList PageNumberAreaSizes();  // the page-number area, "width" X "height" in pixels
QStringList FontSizes();            // the page number's and the cell edits' font sizes
QStringList EditFontNames();        // the cell edits' font
QStringList SealSizes();            // the seal's size, "width" X "height" in millimetres
QStringList SealColours();          // the drawn seal's colour
// The labels of the region lists' entries, row by row; an entry reads label + "row,column".
QStringList StandardRegionLabels();
QStringList DrawingRegionLabels();

}  // namespace mainwindow
