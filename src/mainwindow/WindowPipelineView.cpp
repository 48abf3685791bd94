#include "mainwindow/WindowPipelineView.h"

#include "mainwindow/Controls.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/Preview.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace mainwindow {

namespace {
constexpr int kFirstSwitchable = 1;  // Chk(1) to Chk(20) become usable with a standard frame
constexpr int kLastSwitchable = 20;
}  // namespace

WindowPipelineView::WindowPipelineView(const Controls& controls, Dialogs& dialogs,
                                       std::function<void()> relayout)
    : c_(controls), dialogs_(dialogs), relayout_(std::move(relayout)) {}

void WindowPipelineView::SetHintText(const QString& text) {
    c_.lab[2]->setText(text);
}

void WindowPipelineView::SetStatusText(const QString& text) {
    c_.lab[3]->setText(text);
}

void WindowPipelineView::HideHighlights() {
    c_.pic0->HideHighlights();
}

void WindowPipelineView::ShowHighlight(processing::Highlight which, const QRect& rect) {
    c_.pic0->ShowHighlight(which, rect);
}

void WindowPipelineView::SetClassIndicators(bool frameClass, bool tableClass) {
    c_.chk[1]->setChecked(frameClass);
    c_.chk[6]->setChecked(tableClass);
}

void WindowPipelineView::SetDrawingListEnabled(bool enabled) {
    c_.lstF->setEnabled(enabled);
}

void WindowPipelineView::SetStandardRegionListEnabled(bool enabled) {
    c_.lst[0]->setEnabled(enabled);
}

void WindowPipelineView::SetDrawingRegionListEnabled(bool enabled) {
    c_.lst[1]->setEnabled(enabled);
}

void WindowPipelineView::SyncDrawingNames() {
    if (!names_) return;
    const QStringList& names = names_();
    bool same = c_.lstF->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = c_.lstF->item(i)->text() == names[i];
    if (same) return;
    c_.lstF->clear();
    c_.lstF->addItems(names);
}

void WindowPipelineView::ShowSelectedDrawing(int index) {
    // The session has already made the selection; the list only shows it.
    const QSignalBlocker blocker(c_.lstF);
    SyncDrawingNames();
    c_.lstF->setCurrentRow(index);
}

void WindowPipelineView::RevealBatchEntry(int index) {
    // The list's own rows decide when to scroll: the entry goes to the top once it would fall
    // below the rows the list shows.
    if (index - c_.lstF->TopRow() >= c_.lstF->VisibleRows()) {
        if (QListWidgetItem* item = c_.lstF->item(index))
            c_.lstF->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

void WindowPipelineView::EnableSwapFrameOptions() {
    for (int i = kFirstSwitchable; i <= kLastSwitchable; ++i)
        c_.chk[i]->setEnabled(true);
}

void WindowPipelineView::ShowWorkingCanvas() {
    c_.pic0->ShowWorkingCanvas();
    Relayout();
}

void WindowPipelineView::ShowComposition() {
    c_.pic0->ShowComposition();
}

void WindowPipelineView::Relayout() {
    if (relayout_) relayout_();
}

void WindowPipelineView::ScrollToTitleBlock() {
    c_.pic0->ScrollToTitleBlock();
}

void WindowPipelineView::ScrollToPageNumberCorner(bool top, bool centered) {
    c_.pic0->ScrollToPageNumberCorner(top, centered);
}

void WindowPipelineView::Yield() {
    QCoreApplication::processEvents();
}

void WindowPipelineView::Beep() {
    dialogs_.Beep();
}

void WindowPipelineView::FocusDrawingList() {
    c_.lstF->setFocus(Qt::OtherFocusReason);
}

void WindowPipelineView::ShowMessage(const QString& text) {
    dialogs_.ShowMessage(QStringLiteral("Morvane"), text);
}

}  // namespace mainwindow
