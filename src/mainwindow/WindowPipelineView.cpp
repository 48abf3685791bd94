/*
 * Carries the pipeline's display requests to the main window's widgets, its preview and its
 * dialogs. Most methods pass a single call on; the drawing list needs more, since its rows are
 * compared with the names callback when a selection is shown and refilled if they differ.
 * Switching the preview to the working canvas also triggers the relayout callback, while switching
 * to the composition does not. Calls act on the widgets directly, so they belong on the GUI
 * thread.
 */
#include "mainwindow/WindowPipelineView.h"

#include "mainwindow/Controls.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/Preview.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace mainwindow {

WindowPipelineView::WindowPipelineView(const Controls& controls, Dialogs& dialogs,
                                       std::function<void()> relayout)
    : c_(controls), dialogs_(dialogs), relayout_(std::move(relayout)) {}

void WindowPipelineView::SetHintText(const QString& text) {
    c_.hintLabel->setText(text);
}

void WindowPipelineView::SetStatusText(const QString& text) {
    c_.statusLine->setText(text);
}

void WindowPipelineView::HideHighlights() {
    c_.preview->HideHighlights();
}

void WindowPipelineView::ShowHighlight(processing::Highlight which, const QRect& rect) {
    c_.preview->ShowHighlight(which, rect);
}

void WindowPipelineView::SetClassIndicators(bool frameClass, bool tableClass) {
    c_.frameClassBox->setChecked(frameClass);
    c_.tableClassBox->setChecked(tableClass);
}

void WindowPipelineView::SetDrawingListEnabled(bool enabled) {
    c_.drawingList->setEnabled(enabled);
}

void WindowPipelineView::SetStandardRegionListEnabled(bool enabled) {
    c_.standardRegionList->setEnabled(enabled);
}

void WindowPipelineView::SetDrawingRegionListEnabled(bool enabled) {
    c_.drawingRegionList->setEnabled(enabled);
}

// Leaves a matching list untouched, so its items and scroll position survive; a difference in
// count, text or order rebuilds it whole.
void WindowPipelineView::SyncDrawingNames() {
    if (!names_) return;
    const QStringList& names = names_();
    // The count is compared first so that item(i) exists for each row the loop reads: with 3 rows
    // and 4 names the loop does not run at all.
    bool same = c_.drawingList->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = c_.drawingList->item(i)->text() == names[i];
    if (same) return;
    // Refilling can change the current row; the signal blocker in ShowSelectedDrawing keeps that
    // from looking like a selection by the user.
    c_.drawingList->clear();
    c_.drawingList->addItems(names);
}

void WindowPipelineView::ShowSelectedDrawing(int index) {
    // The session has already made the selection; the list only shows it.
    const QSignalBlocker blocker(c_.drawingList);
    // The names come first: a refill after setCurrentRow would lose the row, and the index counts
    // in the new names.
    SyncDrawingNames();
    c_.drawingList->setCurrentRow(index);
}

// With top row 5 and 10 visible rows, entry 14 stays where it is (14 - 5 = 9) and entry 15
// scrolls. An entry above the top row gives a negative difference and does not scroll.
void WindowPipelineView::RevealBatchEntry(int index) {
    // The list's own rows decide when to scroll: the entry goes to the top once it would fall
    // below the rows the list shows.
    if (index - c_.drawingList->TopRow() >= c_.drawingList->VisibleRows()) {
        // item() gives null for an index outside the list, and nothing scrolls then.
        if (QListWidgetItem* item = c_.drawingList->item(index))
            c_.drawingList->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

// The search is recursive, so check boxes nested deeper in the panel are enabled too.
void WindowPipelineView::EnableSwapFrameOptions() {
    for (QCheckBox* box : c_.swapPanel->findChildren<QCheckBox*>())
        box->setEnabled(true);
}

void WindowPipelineView::ShowWorkingCanvas() {
    c_.preview->ShowWorkingCanvas();
    Relayout();
}

void WindowPipelineView::ShowComposition() {
    c_.preview->ShowComposition();
}

void WindowPipelineView::Relayout() {
    if (relayout_) relayout_();
}

void WindowPipelineView::ScrollToTitleBlock() {
    c_.preview->ScrollToTitleBlock();
}

void WindowPipelineView::ScrollToPageNumberCorner(bool top, bool centered) {
    c_.preview->ScrollToPageNumberCorner(top, centered);
}

void WindowPipelineView::Yield() {
    // Pending events run inside this call, user input among them, so handlers may have changed the
    // window or the session by the time it returns.
    QCoreApplication::processEvents();
}

void WindowPipelineView::Beep() {
    dialogs_.Beep();
}

void WindowPipelineView::FocusDrawingList() {
    c_.drawingList->setFocus(Qt::OtherFocusReason);
}

void WindowPipelineView::ShowMessage(const QString& text) {
    dialogs_.ShowMessage(QStringLiteral("Morvane"), text);
}

}  // namespace mainwindow
