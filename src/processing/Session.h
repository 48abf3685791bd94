// A session of the processor: what the program keeps for its whole run (the working folder, the
// drawing list and its selection, the options, the standard frame, the count of finished pages)
// and the operations on it: start-up, passes over the selected page, designating and measuring
// the standard frame, the batch run, and the region entry and page-number template edits.
//
// The session drives passes (Pass.h): it gives each its inputs, applies what its report says
// to the session (the count, the standard frame's measurement, the measured title block) and
// hands the report to its view. The main window and the command line drive the same object; all
// they add is a SessionView and the runner the passes run on (PassRunner.h). Every call on the
// session, and every call it makes on its view, happens on the thread that owns it. Sources in
// the working folder are only read; results go to its OK folder.
#pragma once

#include "analysis/PageLayout.h"
#include "processing/BatchRunner.h"
#include "processing/FolderSettings.h"
#include "processing/Pass.h"
#include "processing/PassRunner.h"
#include "processing/ProcessingOptions.h"
#include "processing/SessionView.h"
#include "processing/StandardFrame.h"
#include "processing/StatusTexts.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace processing {

// Which region list an entry edit is for.
enum class RegionList { StandardFrame, DrawingFrame };

class Session final {
  public:
    // `view` and `runner` must outlive the session; without a runner every call finishes its
    // work before it returns.
    Session(QString workingFolder, SessionView& view, PassRunner* runner = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Start-up: reset the standard frame and the done count, fill the drawing list and select
    // its first entry (which processes it). A folder whose OK cannot be written says so once,
    // with a beep, in the status line of that first pass (or of the empty list). OK itself is
    // made by the first result written.
    //
    // With what the window remembered of the folder, the options and the standard frame are
    // restored first, and the status line says so: a standard frame whose file changed since it
    // was measured is measured again (a pass of its own, not shown) before the first page.
    void StartUp(const std::optional<RememberedFolder>& remembered = std::nullopt);
    // Start-up without the first pass: state reset, the drawing list read and nothing selected.
    // For drivers that choose the entries themselves (the command line).
    void OpenFolder();
    // Re-read the folder into the drawing list and select the first entry (which processes it).
    // An empty list clears what the view shows and says that the folder holds no drawing.
    void NewFileList();
    // Reads the folder into the drawing list again (F5, or files added or removed by another
    // program), keeping the selected entry where it is still listed, without a pass: the page is
    // what it was. When it is gone, the entry now in its place is selected and processed; an
    // emptied list is cleared as an empty folder is. False (nothing read) while a batch runs or
    // a question is on screen.
    bool RereadFileList();
    // Work in another folder from now on: start up on it (refused while a batch runs or a
    // question is on screen; a pass in hand ends first).
    bool ChangeFolder(const QString& folder,
                      const std::optional<RememberedFolder>& remembered = std::nullopt);
    // What there is to remember of this folder: the options and the standard frame.
    RememberedFolder Remembered() const;

    const QString& WorkingFolder() const { return workingFolder_; }
    const QStringList& Drawings() const { return drawings_; }
    int SelectedIndex() const { return selected_; }
    QString SelectedName() const;
    // Select an entry (a user's click): selecting another entry runs a pass on it; selecting the
    // selected entry again does nothing, and so does an index out of range. While a batch runs
    // the selection moves without a pass: the user looks at a page, the batch goes on.
    void Select(int index);
    // Moves the selection without running a pass (index -1: none); refused while a batch runs.
    void SetSelectedIndex(int index);

    ProcessingOptions& Options() { return options_; }
    const ProcessingOptions& Options() const { return options_; }
    // Passes read the title and number of frame-class pages (for the status line), and check
    // the number of each written composition by reading it back (a warning when it is wrong).
    void SetReadText(bool read) { readText_ = read; }
    void SetVerifyNumbers(bool verify) { verifyNumbers_ = verify; }
    // Reports carry the picture the pass made, for a view that shows it.
    void SetKeepPictures(bool keep) { keepPictures_ = keep; }

    // One pass over the selected file with the options as they are now; nothing when no entry
    // is selected or a batch runs. While a pass is in hand, the newest request waits for it and
    // runs next; the report of a pass that a newer request overtook is applied to the session
    // (its count, a measured standard frame) but not shown.
    //
    // A pass that would write over a result in OK that another mode or a batch made asks the
    // view first, before it starts ("OK 中已有此页的结果，替换吗？"); on 取消 it runs without
    // writing, and the answer holds for that page until the selection moves.
    void ProcessSelectedFile();
    // A pass is in hand or waits.
    bool PassRunning() const { return passInHand_ || pending_; }

    // Commands: designate the selected file as the standard frame (refused with a beep when its
    // name holds neither "竣工图框" nor "标准图框"; with `apply`, composing on it is switched on,
    // and the next status line says so), and the batch run from the selected entry to the end
    // (refused while another batch runs; a pass in hand ends first). The batch asks first,
    // naming where it starts, how many pages it takes, how many it keeps as already done and
    // how many results in OK it replaces, and does not start on 取消; when the selected entry is
    // the standard frame it starts at the first drawing, and an empty list starts nothing and
    // says why. The designated standard frame is a template, never a page: only the frame swap
    // passes it (to measure it), and it is neither numbered nor counted. The pages run on `jobs`
    // workers (at least 1) with the same results as on one; each report reaches the view when it
    // is finished, in the order of the list, with the batch's place in it (the selection stays
    // where it is). `scope` takes a part of those entries, and may skip the pages already done
    // (BatchRunner.h).
    void DesignateStandardFrame(bool apply = true);
    void RunBatch(int jobs = 1, BatchScope scope = {});
    // A batch stopped before its end (or a batch left by a kill and started again) is continued:
    // the same range again, from where it began, keeping the pages whose finished result matches
    // (as a resumed batch does). False, running nothing, when no stopped batch is known here.
    bool ContinueBatch(int jobs = 1);
    // Where a stopped batch began, while it may be continued; empty otherwise.
    const QString& StoppedBatchStart() const { return stoppedBatchFirst_; }
    bool BatchRunning() const { return batchRunning_; }
    // Stops the running batch after the pages in hand: nothing starts after them. Safe to call
    // from any thread; does nothing when no batch runs.
    void StopBatch();

    // Region entry edit with the user's answer: reads "row,column", bounds it by the title block
    // measured last (beeping for each bound exceeded), replaces the entry and runs the pass
    // again. False when nothing changed (fewer than two pieces, a number out of range, no block
    // to bound by).
    bool EditRegionEntry(RegionList list, int index, const QString& answer);

    // Rebuilds the page-number template from currentPageText and totalPagesText, shows the
    // sample as the hint text and returns the template (also stored in the options).
    QString UpdatePageNumberTemplate();

    const StandardFrame& Standard() const { return standard_.frame; }
    // The title block measured last (region entry edits are bounded by it).
    const analysis::TitleBlock& TitleBlock() const { return titleBlock_; }
    int DoneCount() const { return doneCount_; }

    // Waits for the work in hand and applies what it left (for leaving, and for tests).
    void WaitUntilIdle();

  private:
    PassInput InputFor(const QString& file, int pageOffset) const;
    // `shown`: the report is shown (a pass measuring the standard frame for the window's
    // start-up is not).
    void StartPass(PassInput input, bool shown = true);
    // A pass over the standard frame that measures it, whatever the mode, writing nothing and
    // not shown.
    void StartMeasuringPass(const QString& frame);
    // Restores what was remembered of the folder just listed.
    void Restore(const RememberedFolder& remembered);
    // Applies a finished pass to the session; shows it unless `shown` is false.
    void Finish(PassReport& report, bool shown = true);
    void CountForBatch(const PassReport& report);
    void EndBatch(int count, int delivered);
    // Asks whether the pass about to run on the selected page may write over its result in OK;
    // false when the user keeps it.
    bool MayReplaceResult(const QString& file, ProcessingMode mode);
    // The selected entry is the standard frame, not a drawing.
    bool IsStandardFrameEntry(int index) const;
    // The notes of the folder just opened, put before `text` (once).
    QString WithOpeningNotes(const QString& text);

    QString workingFolder_;
    SessionView& view_;
    InlineRunner inline_;
    PassRunner& runner_;
    ProcessingOptions options_;
    QStringList drawings_;
    int selected_ = -1;
    bool passInHand_ = false;
    bool pending_ = false;  // a newer request waits for the pass in hand
    bool batchRunning_ = false;
    bool readText_ = false;
    bool verifyNumbers_ = false;
    bool keepPictures_ = false;
    bool asking_ = false;  // a question is on screen
    std::atomic<bool> stopRequested_ = false;
    BatchSummary batch_;  // of the batch running (or last run)
    QString stoppedBatchFirst_;  // where the running or stopped batch began
    // The interactive passes' workspace: one pass at a time uses it.
    std::unique_ptr<PassWorkspace> workspace_ = std::make_unique<PassWorkspace>();
    StandardFrameSnapshot standard_;
    FileStamp standardStamp_;  // the standard frame's file when it was measured
    QString remeasuring_;      // the standard frame measured again at start-up
    QString measureAfterPass_;  // designated while a pass was in hand: measured after it
    analysis::TitleBlock titleBlock_;
    int doneCount_ = 0;
    // Why an answer was bounded: said after the pass it started, so that it stays in view.
    QStringList beepsAfterPass_;
    // How the results in OK were made, for the question before replacing one.
    // The user's answer to that question for the selected page (cleared when the selection
    // moves): keep its result, or replace it in that mode.
    struct ReplaceAnswer {
        QString file;
        ProcessingMode mode;
        bool replace;
    };
    std::optional<ReplaceAnswer> answer_;
    // What the status line says once about the folder just opened, and whether it beeps.
    QStringList openingNotes_;
    bool openingBeep_ = false;
};

// The standard frame after a pass over it: measured with the regions it found, or unmeasured with
// the failure; unchanged by a pass over any other page.
void ApplyStandardMeasurement(const PassReport& report, StandardFrame& frame);

}  // namespace processing
