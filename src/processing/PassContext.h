// The state of one running pass, shared by the pipeline's common steps (Pass.cpp) and its mode
// branches (SwapFramePass.cpp, EditContentPass.cpp, PageNumbersPass.cpp). Not for use outside a
// pass.
#pragma once

#include "analysis/CellGrid.h"
#include "analysis/PageAnalysis.h"
#include "processing/Pass.h"

#include <QElapsedTimer>

#include <optional>

namespace processing {

class PassContext final {
  public:
    PassContext(const PassInput& input, PassWorkspace& workspace, PassObserver* observer);
    PassContext(const PassContext&) = delete;
    PassContext& operator=(const PassContext&) = delete;

    const PassInput& input;
    const ProcessingOptions& options;
    PassWorkspace& workspace;
    PassReport report;

    // Loads the page onto the workspace's page canvas (empty when it cannot be read).
    imaging::FileStatus Load();
    // Lets the observer show the report so far.
    void Progress(PassStage stage);

    // Detection on the page as it is now: corners 0-3 and the matrix; NotClassified when it fails.
    analysis::DrawingClass Detect();
    // In the robust analysis, sets a page scanned sideways or upside down upright by whole quarter
    // turns (the report says by how much) and detects again, `drawingClass` becoming the upright
    // page's. False when the page's orientation cannot be told (or there was no memory to turn
    // it): the page is then skipped with the reason.
    bool TurnUpright(analysis::DrawingClass& drawingClass);
    // Turns the page level when its top edge leans 0.1 to under 5 degrees, and detects again: the
    // class found first stands, the matrix and the corners become the level page's. True when
    // the page was turned.
    bool Straighten();
    // Measures the table under the frame into the report's grid (empty when none is found);
    // `outline`, when given, gets every cell outlined in red.
    void MeasureGrid(imaging::Canvas* outline);
    // The cell a region entry names on the measured grid; nullopt when it cannot be read or the
    // table has no such cell.
    std::optional<analysis::CellRect> LookUp(const QString& entry) const;

    // The analysis the options ask for.
    analysis::AnalysisMode Mode() const;
    // The page is the designated standard frame.
    bool IsStandardFrame() const;

    // Writes the picture to the page's result path in OK and lets the window catch up. An empty
    // reason when it was written.
    PassReason Save(const QImage& picture);
    // Saves the edited page (its width made a multiple of 4 pixels first) and reports it done, or
    // skipped when the write failed.
    void SaveEditedPage();

    // Done; with a reason when the page was finished but not written (saving is off).
    void Done(const PassReason& notWritten = {});
    void Skip(const PassReason& reason);

  private:
    PassObserver* observer_;
    QElapsedTimer timer_;
};

// The mode branches, entered after detection with the class it found.
void SwapFrame(PassContext& pass, analysis::DrawingClass drawingClass);
void EditContent(PassContext& pass, analysis::DrawingClass drawingClass);
void PageNumbers(PassContext& pass);

}  // namespace processing
