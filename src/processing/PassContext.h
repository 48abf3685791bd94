// The state of one running pass, shared by the pipeline's common steps (Pass.cpp) and its mode
// branches (SwapFramePass.cpp, EditContentPass.cpp, PageNumbersPass.cpp, SealPass.cpp). Not for use outside a
// pass.
#pragma once

#include "analysis/PageAnalysis.h"
#include "analysis/PageLayout.h"
#include "processing/Pass.h"
#include "reading/TextReader.h"

#include <QElapsedTimer>

#include <optional>

namespace processing {

class PassContext final {
  public:
    PassContext(const PassInput& input, PassWorkspace& workspace);
    PassContext(const PassContext&) = delete;
    PassContext& operator=(const PassContext&) = delete;

    const PassInput& input;
    const ProcessingOptions& options;
    PassWorkspace& workspace;
    PassReport report;
    analysis::PageLayout& layout;  // the report's
    // Set to keep the page as it was before it was turned level (in `unlevelled`, shared).
    bool keepUnlevelled = false;
    QImage unlevelled;

    // Loads the page onto the workspace's page canvas (empty when it cannot be read).
    imaging::FileStatus Load();

    // Which pages the analysis turns level (0.1 to under 5 degrees of lean).
    struct Straightening {
        bool framePages = false;
        bool tablePages = false;
    };
    // The page analysed completely, once: detection, the upright turn, the lean, straightening as
    // asked, and on a frame page its title block with where it stands. The class found, or
    // nullopt when the page is skipped because its orientation cannot be told (the report says
    // why; the layout is then that of the page as it came).
    std::optional<analysis::DrawingClass> AnalysePage(Straightening straightening);

    // Detection on the page as it is now: the layout's frame and the matrix; NotClassified when
    // it fails.
    analysis::DrawingClass Detect();
    // In the robust analysis, sets a page scanned sideways or upside down upright by whole quarter
    // turns (the report says by how much) and detects again, `drawingClass` becoming the upright
    // page's. False when the page's orientation cannot be told (or there was no memory to turn
    // it): the page is then skipped with the reason.
    bool TurnUpright(analysis::DrawingClass& drawingClass);
    // Turns the page level when its top edge leans 0.1 to under 5 degrees, and detects again: the
    // class found first stands, the matrix and the frame become the level page's. True when the
    // page was turned.
    bool Straighten();
    // In the robust analysis, whether a page without a frame shows a title block standing alone
    // as a strip along its edge.
    bool StripWithoutFrame();
    // Measures the title block in the frame into the layout, with where it stands (empty when
    // none is found).
    void MeasureTitleBlock();
    // A region entry, and what it holds until the user changes it.
    struct EntryCell {
        CellRef entry;
        CellRef byDefault;
    };
    // Names the title and number cells of the measured block (the layout's titleCell and
    // numberCell): in the robust analysis by the labels of the block where they name them, else
    // as the entries name them; an entry the user changed from its default wins over the labels.
    // Reading the labels counts as reading time.
    void NameCells(EntryCell title, EntryCell number);
    // The cell of the measured title block; nullopt when the block has no such cell.
    std::optional<analysis::TitleBlockCell> LookUp(analysis::CellRef cell) const;

    // The label cell to the left of `cell`, read; nullopt where the block has none.
    std::optional<reading::Reading> ReadLabelBeside(analysis::CellRef cell);
    // In the robust analysis with the reader's models, the title and number cells the region
    // entries name, read and judged as a frame swap judges the cells it carries (CarriedCells.h),
    // before an edit relies on the block as measured. Why the block must not be edited; empty
    // when nothing speaks against it, or nothing could be read.
    PassReason JudgeEntryCells();
    // The page's resolution in dots per inch: the caller's, else from its sheet size (or its
    // file's own resolution), for what is drawn at a size in millimetres.
    double DotsPerInch() const;

    // The analysis the options ask for.
    analysis::AnalysisMode Mode() const;
    // The page is the designated standard frame.
    bool IsStandardFrame() const;

    // Writes the picture to the page's result path in OK. An empty reason when it was written.
    PassReason Save(const QImage& picture);
    // Saves the edited page (its width made a multiple of 4 pixels first) and reports it done, or
    // skipped when the write failed.
    void SaveEditedPage();

    // Done; with a reason when the page was finished but not written (saving is off).
    void Done(const PassReason& notWritten = {});
    void Skip(const PassReason& reason);

  private:
    QElapsedTimer timer_;
};

// The mode branches, entered after detection with the class it found.
void SwapFrame(PassContext& pass, analysis::DrawingClass drawingClass);
void EditContent(PassContext& pass, analysis::DrawingClass drawingClass);
void PageNumbers(PassContext& pass);
void StampSeal(PassContext& pass, analysis::DrawingClass drawingClass);

}  // namespace processing
