// A session of the processor: what the program keeps for its whole run (the working folder, the
// drawing list and its selection, the options, the standard frame, the count of finished pages)
// and the operations on it: start-up, passes over the selected page, designating and measuring
// the standard frame, the batch run, and the region entry and page-number template edits.
//
// The session drives passes (Pass.h): it gives each its inputs, applies what its report says
// to the session (the count, the standard frame's measurement, the measured grid) and hands the
// report to its view. The main window and the command line drive the same object; all they add
// is a SessionView. Sources in the working folder are only read; results go to its OK folder.
#pragma once

#include "analysis/CellGrid.h"
#include "processing/Pass.h"
#include "processing/ProcessingOptions.h"
#include "processing/SessionView.h"
#include "processing/StandardFrame.h"
#include "processing/StatusTexts.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace processing {

// Which region list an entry edit is for.
enum class RegionList { StandardFrame, DrawingFrame };

class Session final {
  public:
    // `view` must outlive the session.
    Session(QString workingFolder, SessionView& view);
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
    // Work in another folder from now on: start up on it (refused while a pass or batch runs).
    bool ChangeFolder(const QString& folder);

    const QString& WorkingFolder() const { return workingFolder_; }
    const QStringList& Drawings() const { return drawings_; }
    int SelectedIndex() const { return selected_; }
    QString SelectedName() const;
    // Select an entry (a user's click): selecting another entry runs a pass on it; selecting the
    // selected entry again does nothing. An index out of range, or any selection while a pass
    // runs, changes nothing.
    void Select(int index);
    // Moves the selection without running a pass (index -1: none); refused while a pass runs.
    void SetSelectedIndex(int index);

    ProcessingOptions& Options() { return options_; }
    // Passes read the title and number of frame-class pages (for the status line), and check
    // the number of each written composition by reading it back (a warning when it is wrong).
    void SetReadText(bool read) { readText_ = read; }
    void SetVerifyNumbers(bool verify) { verifyNumbers_ = verify; }
    const ProcessingOptions& Options() const { return options_; }

    // One pass over the selected file with the options as they are now; returns at once while a
    // pass runs (a window event during the pass's yields), and does nothing when no entry is
    // selected.
    void ProcessSelectedFile();
    bool PassRunning() const { return passRunning_; }

    // Commands: designate the selected file as the standard frame (refused with a beep when its
    // name holds neither "竣工图框" nor "标准图框"), and the batch run from the selected entry to
    // the end (refused while a pass or another batch runs). With `jobs` above 1 the pages run on
    // that many workers, headless: each report reaches the view only when it is finished, in
    // the order of the list.
    void DesignateStandardFrame();
    void RunBatch(int jobs = 1);
    bool BatchRunning() const { return batchRunning_; }
    // Stops the running batch after the page in hand: nothing is written after it. Safe to call
    // from any thread; does nothing when no batch runs.
    void StopBatch();

    // Region entry edit with the user's answer: parses "row,column", bounds it by the grid
    // measured last (beeping for each bound exceeded), replaces the entry and runs the pass
    // again. False when nothing changed (fewer than two pieces, a number out of range, no grid to
    // bound by).
    bool EditRegionEntry(RegionList list, int index, const QString& answer);

    // Rebuilds the page-number template from currentPageText and totalPagesText, shows the
    // sample as the hint text and returns the template (also stored in the options).
    QString UpdatePageNumberTemplate();

    // The canvases the window shows: the page of the last pass and the scratch page (a
    // composition on the standard frame).
    imaging::Canvas& WorkingCanvas() { return workspace_.page; }
    imaging::Canvas& ScratchCanvas() { return workspace_.scratch; }
    const StandardFrame& Standard() const { return standard_.frame; }
    // The grid measured last (region entry edits are bounded by it).
    const analysis::CellGrid& Grid() const { return grid_; }
    const analysis::BinaryMatrix& Matrix() const { return workspace_.matrix; }
    int DoneCount() const { return doneCount_; }
    const PassReport& LastReport() const { return lastReport_; }

  private:
    PassInput InputFor(const QString& file, int pageOffset) const;
    // Applies a finished pass to the session and shows it.
    void Finish(PassReport& report);
    // Returns the entry after the last one processed.
    int RunBatchOnWorkers(int first, int last, int jobs);
    void CountForBatch(const PassReport& report);

    QString workingFolder_;
    SessionView& view_;
    ProcessingOptions options_;
    QStringList drawings_;
    int selected_ = -1;
    bool passRunning_ = false;
    bool batchRunning_ = false;
    bool readText_ = false;
    bool verifyNumbers_ = false;
    std::atomic<bool> stopRequested_ = false;
    BatchSummary batch_;  // of the batch running (or last run)
    PassWorkspace workspace_;
    StandardFrameSnapshot standard_;
    analysis::CellGrid grid_;
    PassReport lastReport_;
    int doneCount_ = 0;
};

}  // namespace processing
