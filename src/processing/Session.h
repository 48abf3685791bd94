// A session of the processor: the state the program keeps for its whole run (options, standard
// frame, binary matrix, cell grid, counters, the drawing list and its selection, the working and
// scratch canvases) and the operations on it: start-up, the per-file pipeline with its three
// mode branches, designating and measuring the standard frame, the batch run, and the region
// entry and page-number template edits. The main window and the command line drive the same
// object; all they add is a PipelineView.
//
// Failures inside a pass never escape it: a step whose analysis reads outside the matrix is
// skipped and the pass goes on, and what went wrong shows only as a skip report or a missing
// result. Sources in the working folder are only read; results go to its OK folder.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "analysis/FrameDetection.h"
#include "imaging/Canvas.h"
#include "processing/PipelineView.h"
#include "processing/ProcessingOptions.h"
#include "processing/StandardFrame.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>

namespace processing {

// Which region list an entry edit is for.
enum class RegionList { StandardFrame, DrawingFrame };

class Session final {
  public:
    // `view` must outlive the session; a NullPipelineView shows nothing.
    Session(QString workingFolder, PipelineView& view);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Start-up: create OK, reset the standard frame and the done count, fill the drawing list
    // and select its first entry (which processes it).
    void StartUp();
    // Start-up without the first pass: OK created, state reset, the drawing list read and
    // nothing selected. For drivers that choose the entries themselves (the command line).
    void OpenFolder();
    // Re-read the folder into the drawing list and select the first entry (which processes it).
    void NewFileList();

    const QString& WorkingFolder() const { return workingFolder_; }
    const QStringList& Drawings() const { return drawings_; }
    int SelectedIndex() const { return selected_; }
    QString SelectedName() const;
    // Select an entry (a user's click): selecting another entry runs the pipeline on it;
    // selecting the selected entry again does nothing. An index out of range, or any selection
    // while a pass runs (the list is disabled then), changes nothing.
    void Select(int index);
    // Moves the selection without running a pass (index -1: none); refused while a pass runs.
    void SetSelectedIndex(int index);

    ProcessingOptions& Options() { return options_; }
    const ProcessingOptions& Options() const { return options_; }

    // One pass of the pipeline over the selected file; returns at once while a pass runs, and
    // does nothing when no entry is selected. The pass reports and saves under the name that was
    // selected when it began.
    void ProcessSelectedFile();
    bool PassRunning() const { return passRunning_; }

    // Commands: designate the selected file as the standard frame (beeps when its name holds
    // neither "竣工图框" nor "标准图框"), and the batch run from the selected entry to the end
    // (refused while a pass or another batch runs).
    void DesignateStandardFrame();
    void RunBatch();

    // Region entry edit with the user's answer: parses "row,column", bounds it by the current
    // grid (beeping for each bound exceeded), replaces the entry and re-runs the pipeline. False
    // when nothing changed (fewer than two pieces, a number out of range, no grid to bound by).
    bool EditRegionEntry(RegionList list, int index, const QString& answer);

    // Rebuilds the page-number template from currentPageText and totalPagesText, shows the
    // sample as the hint text and returns the template (also stored in the options).
    QString UpdatePageNumberTemplate();

    imaging::Canvas& WorkingCanvas() { return working_; }
    imaging::Canvas& ScratchCanvas() { return scratch_; }
    const StandardFrame& Standard() const { return standard_; }
    const analysis::CellGrid& Grid() const { return grid_; }
    const analysis::BinaryMatrix& Matrix() const { return matrix_; }
    int DoneCount() const { return doneCount_; }

  private:
    // Pass steps shared by the branches.
    analysis::DrawingClass Detect();
    bool DeskewStep();  // true when the page was turned
    void DoneReport();
    void SkipReport();
    // Writes `picture` to the selected file's result path and yields; false when it failed.
    bool SaveResult(const QImage& picture);
    // Saves the working canvas in place of the source's result (its width made a multiple of 4
    // first) and gives the done report, or the skip report when the write failed.
    void SaveEditedPage();
    void BuildGrid(imaging::Canvas* outline);
    bool LookupRegionCell(const QString& entry, analysis::CellRect& cell) const;
    bool SelectedIsStandardFrame() const;  // the file of the running pass

    // The mode branches.
    void RunSwapFrame(analysis::DrawingClass drawingClass);
    void SwapTableClass();
    void SwapFrameClass();
    void MeasureStandardFrame();
    bool ComposeStandardFrame();  // false when the standard frame or the write failed
    void RunEditContent(analysis::DrawingClass drawingClass);
    void RunPageNumbers();

    QString workingFolder_;
    PipelineView& view_;
    ProcessingOptions options_;
    QStringList drawings_;
    int selected_ = -1;
    QString passName_;  // the file of the running (or last) pass
    bool passRunning_ = false;
    bool batchRunning_ = false;
    imaging::Canvas working_;
    imaging::Canvas scratch_;
    analysis::BinaryMatrix matrix_;
    analysis::CellGrid grid_;
    analysis::CornerPoints corners_;
    StandardFrame standard_;
    int doneCount_ = 0;
};

}  // namespace processing
