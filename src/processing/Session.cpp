#include "processing/Session.h"

#include "analysis/FrameDetection.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"
#include "imaging/Rounding.h"
#include "processing/Deskew.h"
#include "processing/DrawingFolder.h"
#include "processing/PageNumberText.h"
#include "processing/PassStep.h"
#include "processing/RegionEntry.h"
#include "processing/StatusTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace processing {

namespace {

constexpr int kDetectionMargin = 5;  // pixels along the page border that no corner search enters
constexpr float kSecondsPerDay = 86400.0f;

const QString kTextFont = QStringLiteral("Times New Roman");

// The pass is timed as the status line has always shown it: seconds since midnight in single
// precision, so the shown time has the resolution that gives.
float SecondsSinceMidnight() {
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

float ElapsedSince(float start) {
    float elapsed = SecondsSinceMidnight() - start;
    if (elapsed < 0) elapsed += kSecondsPerDay;  // the pass ran over midnight
    return elapsed;
}

}  // namespace

Session::Session(QString workingFolder, PipelineView& view)
    : workingFolder_(std::move(workingFolder)), view_(view) {}

void Session::OpenFolder() {
    EnsureOutputFolder(workingFolder_);
    standard_ = StandardFrame();
    doneCount_ = 0;
    drawings_ = ListDrawings(workingFolder_);
    SetSelectedIndex(-1);
}

void Session::StartUp() {
    EnsureOutputFolder(workingFolder_);
    standard_ = StandardFrame();
    doneCount_ = 0;
    NewFileList();
}

void Session::NewFileList() {
    drawings_ = ListDrawings(workingFolder_);
    selected_ = -1;
    view_.ShowSelectedDrawing(-1);
    if (drawings_.isEmpty()) return;
    selected_ = 0;
    view_.ShowSelectedDrawing(0);
    ProcessSelectedFile();
}

QString Session::SelectedName() const {
    return selected_ >= 0 && selected_ < drawings_.size() ? drawings_[selected_] : QString();
}

void Session::Select(int index) {
    if (passRunning_ || index < 0 || index >= drawings_.size() || index == selected_) return;
    selected_ = index;
    ProcessSelectedFile();
}

void Session::SetSelectedIndex(int index) {
    if (passRunning_ || index < -1 || index >= drawings_.size()) return;
    selected_ = index;
    view_.ShowSelectedDrawing(index);
}

void Session::ProcessSelectedFile() {
    const float start = SecondsSinceMidnight();
    if (passRunning_ || SelectedName().isEmpty()) return;
    passRunning_ = true;
    // The pass works on this file to its end, even if the list is rebuilt while it yields.
    passName_ = SelectedName();
    view_.SetDrawingListEnabled(false);
    // Whatever happens below, the list comes back.
    struct PassEnd {
        Session& session;
        ~PassEnd() {
            session.passRunning_ = false;
            session.view_.SetDrawingListEnabled(true);
            session.view_.FocusDrawingList();
        }
    } passEnd{*this};

    view_.HideHighlights();
    // The load either replaces every pixel or leaves the canvas empty, so no clearing first.
    imaging::LoadImageFile(working_, SourcePath(workingFolder_, passName_));
    view_.SetStandardRegionListEnabled(SelectedIsStandardFrame());
    view_.ShowWorkingCanvas();
    view_.SetClassIndicators(false, false);
    if (!options_.autoDetectClass) return;

    corners_.Clear();
    view_.SetDrawingRegionListEnabled(false);
    working_.SetFontName(kTextFont);
    scratch_.SetFontName(kTextFont);
    const analysis::DrawingClass drawingClass = Detect();
    switch (options_.mode) {
        case ProcessingMode::SwapFrame:
            RunSwapFrame(drawingClass);
            break;
        case ProcessingMode::EditContent:
            RunEditContent(drawingClass);
            break;
        case ProcessingMode::PageNumbers:
            RunPageNumbers();
            break;
    }
    if (options_.mode == ProcessingMode::SwapFrame)
        view_.SetHintText(AnalysisTimeText(ElapsedSince(start)));
}

analysis::DrawingClass Session::Detect() {
    analysis::DrawingClass drawingClass = analysis::DrawingClass::NotClassified;
    RunPassStep([&] {
        drawingClass = analysis::FindFrameCorners(working_, kDetectionMargin, matrix_, corners_,
                                                  [this] { view_.Yield(); });
    });
    return drawingClass;
}

bool Session::DeskewStep() {
    const double angle = SkewAngle(corners_);
    if (!NeedsDeskew(angle)) return false;
    imaging::RotateCanvas(working_, angle, scratch_);
    working_.TakePictureFrom(scratch_);
    working_.Refresh();
    view_.Relayout();
    view_.ScrollToTitleBlock();
    view_.Yield();
    // The class found before the turn stands; the matrix and corners now describe the level page.
    corners_.Clear();
    Detect();
    return true;
}

void Session::DoneReport() {
    ++doneCount_;
    view_.SetStatusText(DoneReportText(doneCount_, passName_));
}

void Session::SkipReport() {
    view_.SetStatusText(SkipReportText(doneCount_, passName_));
}

bool Session::SaveResult(const QImage& picture) {
    // A folder OK that leads back to the working folder (a link) would put results over sources.
    const QString output = QFileInfo(OutputFolderOf(workingFolder_)).canonicalFilePath();
    const bool safe = !output.isEmpty() && output != QFileInfo(workingFolder_).canonicalFilePath();
    const bool saved =
        safe && imaging::SaveImageFile(picture, ResultPath(workingFolder_, passName_));
    view_.Yield();
    return saved;
}

void Session::SaveEditedPage() {
    // The saved width is a multiple of 4 pixels, rounded half to even (1002 -> 1000, 1006 -> 1008).
    working_.SetWidth(4 * imaging::RoundToInt(working_.Width() / 4.0));
    working_.Refresh();
    if (SaveResult(working_.Raster())) {
        DoneReport();
    } else {
        SkipReport();
    }
}

void Session::BuildGrid(imaging::Canvas* outline) {
    RunPassStep([&] { analysis::BuildCellGrid(matrix_, corners_, grid_, outline); });
}

bool Session::LookupRegionCell(const QString& entry, analysis::CellRect& cell) const {
    cell = analysis::CellRect();
    const std::optional<analysis::RegionCell> named = analysis::ReadRegionSpec(entry);
    return named && analysis::LookupCell(grid_, named->row, named->column, cell);
}

bool Session::SelectedIsStandardFrame() const {
    return !standard_.fileName.isEmpty() && passName_ == standard_.fileName;
}

void Session::DesignateStandardFrame() {
    const QString name = SelectedName();
    if (!IsStandardFrameName(name)) {
        view_.Beep();
        return;
    }
    standard_.fileName = name;
    view_.EnableSwapFrameOptions();
    ProcessSelectedFile();
}

void Session::RunBatch() {
    if (passRunning_ || batchRunning_) return;
    batchRunning_ = true;
    struct BatchEnd {
        Session& session;
        ~BatchEnd() {
            session.options_.pageOffset = 0;
            session.batchRunning_ = false;
        }
    } batchEnd{*this};
    view_.ShowMessage(BatchStartMessage());
    doneCount_ = 0;
    const int first = selected_;
    const int last = static_cast<int>(drawings_.size()) - 1;
    if (first >= 0) {
        for (int j = first; j <= last && j < drawings_.size(); ++j) {
            view_.RevealBatchEntry(j);
            if (j != first) {
                selected_ = j;
                view_.ShowSelectedDrawing(j);
            }
            ProcessSelectedFile();
            view_.Yield();
            ++options_.pageOffset;
        }
    }
    options_.pageOffset = 0;
    if (doneCount_ > 0) view_.ShowMessage(BatchDoneMessage(doneCount_));
    view_.SetStatusText(BatchTotalText(doneCount_));
}

bool Session::EditRegionEntry(RegionList list, int index, const QString& answer) {
    QString* entry = nullptr;
    if (list == RegionList::StandardFrame && index >= 0 && index < 3)
        entry = &options_.standardFrameRegions[index];
    if (list == RegionList::DrawingFrame && index >= 0 && index < 2)
        entry = &options_.drawingFrameRegions[index];
    if (!entry) return false;
    const std::optional<RegionEntryEdit> edit =
        EditRegionEntryText(*entry, answer, grid_.rows, grid_.columns);
    if (!edit) return false;
    for (int i = 0; i < edit->beeps; ++i)
        view_.Beep();
    *entry = edit->entry;
    ProcessSelectedFile();
    return true;
}

QString Session::UpdatePageNumberTemplate() {
    const PageNumberTemplate built =
        BuildPageNumberTemplate(options_.currentPageText, options_.totalPagesText);
    options_.pageNumberTemplate = built.text;
    view_.SetHintText(built.sample);
    return built.text;
}

}  // namespace processing
