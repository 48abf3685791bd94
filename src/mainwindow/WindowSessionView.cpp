#include "mainwindow/WindowSessionView.h"

#include "mainwindow/Controls.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/Preview.h"
#include "processing/StatusTexts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace mainwindow {

namespace {
// The batch button reads as its command while no batch runs, and as the way to stop one.
const QString kBatchCaption = QStringLiteral("自动执行");
const QString kStopBatchCaption = QStringLiteral("停止");
// After a stop: the same batch again, its finished pages kept.
const QString kContinueBatchCaption = QStringLiteral("继续");
}  // namespace

using processing::PassReport;

WindowSessionView::WindowSessionView(const Controls& controls, Dialogs& dialogs,
                                     std::function<void()> relayout,
                                     std::function<void(const QString&)> passStarted)
    : c_(controls),
      dialogs_(dialogs),
      relayout_(std::move(relayout)),
      passStarted_(std::move(passStarted)) {}

void WindowSessionView::Relayout() {
    if (relayout_) relayout_();
}

void WindowSessionView::ShowClass(const PassReport& report) {
    c_.frameClassBox->setChecked(report.frameIndicator);
    c_.tableClassBox->setChecked(report.tableIndicator);
}

void WindowSessionView::PassStarted(const QString& file) {
    if (passStarted_) passStarted_(file);
}

void WindowSessionView::PassFinished(const PassReport& report) {
    Preview& preview = *c_.preview;
    if (!batchPosition_.isEmpty() && !followingBatch_) {
        // The user looks at a page of his own choosing: the batch says how far it is, and no more.
        c_.statusLine->SetFullText(
            QStringLiteral("  %1  %2").arg(batchPosition_, report.statusText.trimmed()), report.file);
        return;
    }
    preview.HideHighlights();
    c_.standardRegionList->setEnabled(report.standardRegionListEnabled);
    if (report.shown == processing::ShownCanvas::Composition) {
        preview.ShowComposition(report.picture, report.pageSize);
    } else {
        preview.ShowPage(report.picture);
    }
    Relayout();
    ShowClass(report);
    if (report.drawingRegionListEnabled)
        c_.drawingRegionList->setEnabled(*report.drawingRegionListEnabled);
    switch (report.scroll) {
        case processing::PreviewScroll::TitleBlock:
            preview.ScrollToTitleBlock();
            break;
        case processing::PreviewScroll::PageNumberCorner:
            preview.ScrollToPageNumberCorner(report.scrollToTop, report.scrollToCentre);
            break;
        case processing::PreviewScroll::Unchanged:
            break;
    }
    preview.ShowHighlights(report.highlights);
    // A long line (a reason, a warning and what was read) is fitted by the label, the file name
    // losing its middle first: the tool tip holds it whole.
    c_.statusLine->SetFullText(
        batchPosition_.isEmpty()
            ? report.statusText
            : QStringLiteral("  %1  %2").arg(batchPosition_, report.statusText.trimmed()),
        report.file);
    if (report.hintText) c_.hintLabel->SetFullText(*report.hintText);
    // The list takes the keyboard back, so that the arrow keys walk on through the pages; but a
    // pass never takes it from a box the user is typing into.
    const QWidget* focus = QApplication::focusWidget();
    const bool typing = qobject_cast<const QLineEdit*>(focus) ||
                        qobject_cast<const QComboBox*>(focus) ||
                        qobject_cast<const QAbstractSpinBox*>(focus) ||
                        qobject_cast<const QPlainTextEdit*>(focus);
    if (!typing) c_.drawingList->setFocus(Qt::OtherFocusReason);
}

void WindowSessionView::SyncDrawingNames() {
    if (!names_) return;
    const QStringList& names = names_();
    bool same = c_.drawingList->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = c_.drawingList->item(i)->text() == names[i];
    if (same) return;
    // The rows the user was looking at stay in view when the list is read again.
    const int scrolled = c_.drawingList->verticalScrollBar()->value();
    c_.drawingList->SetNames(names);
    c_.drawingList->verticalScrollBar()->setValue(scrolled);
}

void WindowSessionView::SelectionMoved(int index) {
    // The session has already made the selection; the list only shows it.
    const QSignalBlocker blocker(c_.drawingList);
    SyncDrawingNames();
    c_.drawingList->setCurrentRow(index);
}

void WindowSessionView::BatchStarted(int) {
    followingBatch_ = true;
    c_.batchButton->setText(kStopBatchCaption);
}

void WindowSessionView::BatchFinished() {
    batchPosition_.clear();
    followingBatch_ = false;
    c_.drawingList->SetProgressRow(-1);
    c_.batchButton->setText(kBatchCaption);
}

void WindowSessionView::BatchContinuable(bool continuable) {
    if (!batchPosition_.isEmpty()) return;  // the button stops the running batch
    c_.batchButton->setText(continuable ? kContinueBatchCaption : kBatchCaption);
}

void WindowSessionView::LookAtDuringBatch(const QImage& picture) {
    followingBatch_ = false;
    Preview& preview = *c_.preview;
    preview.HideHighlights();
    preview.ShowPage(picture);
    Relayout();
    c_.frameClassBox->setChecked(false);
    c_.tableClassBox->setChecked(false);
}

void WindowSessionView::BatchProgress(int index, int done, int count) {
    batchPosition_ = QStringLiteral("%1 / %2").arg(done + 1).arg(count);
    // The batch's place is a mark in the list; the selection stays where the user put it.
    c_.drawingList->SetProgressRow(index);
    if (names_ && index >= 0 && index < names_().size())
        c_.statusLine->SetFullText(
            QStringLiteral("  %1  正在处理 %2").arg(batchPosition_, names_()[index]), names_()[index]);
    // The list's own rows decide when to scroll: the entry goes to the top once it would fall
    // below the rows the list shows.
    if (index - c_.drawingList->TopRow() >= c_.drawingList->VisibleRows()) {
        if (QListWidgetItem* item = c_.drawingList->item(index))
            c_.drawingList->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

void WindowSessionView::SwapFrameOptionsEnabled() {
    for (QCheckBox* box : c_.swapPanel->findChildren<QCheckBox*>())
        box->setEnabled(true);
}

void WindowSessionView::HintChanged(const QString& text) {
    c_.hintLabel->SetFullText(text);
}

void WindowSessionView::StatusChanged(const QString& text) {
    c_.statusLine->SetFullText(text);
}

void WindowSessionView::Beep(const QString& reason) {
    dialogs_.Beep();
    if (!reason.isEmpty()) c_.statusLine->SetFullText(QStringLiteral("  ") + reason);
}

void WindowSessionView::ShowMessage(const QString& text) {
    dialogs_.ShowMessage(QStringLiteral("Morvane"), text);
}

bool WindowSessionView::Confirm(const QString& text, bool okIsDefault) {
    return dialogs_.Ask(QStringLiteral("Morvane"), text, okIsDefault);
}

void WindowSessionView::NoPageToShow(const QString& statusText) {
    Preview& preview = *c_.preview;
    preview.HideHighlights();
    preview.Clear();
    Relayout();
    c_.frameClassBox->setChecked(false);
    c_.tableClassBox->setChecked(false);
    c_.standardRegionList->setEnabled(false);
    c_.drawingRegionList->setEnabled(false);
    c_.hintLabel->SetFullText(processing::EmptyFolderHintText());
    c_.statusLine->SetFullText(statusText);
}

}  // namespace mainwindow
