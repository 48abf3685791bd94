// A session of the processor: the state the program keeps for its whole run (options, standard
// frame, binary matrix, cell grid, counters, the drawing list and its selection, the working and
// scratch canvases) and the operations on it: start-up, the per-file pipeline with its three
// mode branches, designating and measuring the standard frame, the batch run, and the region
// entry and page-number template edits. The main window and the command line drive the same
// object; all they add is a PipelineView.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "imaging/Canvas.h"
#include "processing/PipelineView.h"
#include "processing/ProcessingOptions.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>

namespace processing {

// The designated standard as-built frame and the regions measured on it: 0 drawing area,
// 1 title cell, 2 drawing-number cell, 3 compiled-by cell (x, y, width, height).
struct StandardFrame {
    QString fileName;  // as listed, no folder; empty until designated
    std::array<QRect, 4> regions{};
    bool measured = false;
};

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
    // Re-read the folder into the drawing list and select the first entry (which processes it).
    void NewFileList();

    const QString& WorkingFolder() const { return workingFolder_; }
    const QStringList& Drawings() const { return drawings_; }
    int SelectedIndex() const { return selected_; }
    QString SelectedName() const;
    // Select an entry (a user's click): selecting another entry runs the pipeline on it;
    // selecting the selected entry again does nothing. An index out of range selects nothing.
    void Select(int index);

    ProcessingOptions& Options() { return options_; }
    const ProcessingOptions& Options() const { return options_; }

    // One pass of the pipeline over the selected file; returns at once while a pass runs.
    void ProcessSelectedFile();
    bool PassRunning() const { return passRunning_; }

    // Commands: designate the selected file as the standard frame (beeps when its name holds
    // neither "竣工图框" nor "标准图框"), and the batch run from the selected entry to the end.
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
    QString workingFolder_;
    PipelineView& view_;
    ProcessingOptions options_;
    QStringList drawings_;
    int selected_ = -1;
    bool passRunning_ = false;
    imaging::Canvas working_;
    imaging::Canvas scratch_;
    analysis::BinaryMatrix matrix_;
    analysis::CellGrid grid_;
    StandardFrame standard_;
    int doneCount_ = 0;
};

}  // namespace processing
