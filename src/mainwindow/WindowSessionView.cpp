#include "mainwindow/WindowSessionView.h"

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
constexpr int kFirstSwitchable = 1;  // the check boxes that become usable with a standard frame
constexpr int kLastSwitchable = 20;
}  // namespace

using processing::PassReport;
using processing::PassStage;

WindowSessionView::WindowSessionView(const Controls& controls, Dialogs& dialogs,
                                     std::function<void()> relayout)
    : c_(controls), dialogs_(dialogs), relayout_(std::move(relayout)) {}

void WindowSessionView::Relayout() {
    if (relayout_) relayout_();
}

void WindowSessionView::ShowClass(const PassReport& report) {
    c_.chk[1]->setChecked(report.frameIndicator);
    c_.chk[6]->setChecked(report.tableIndicator);
}

void WindowSessionView::PassStarted(const QString&) {
    c_.lstF->setEnabled(false);
}

void WindowSessionView::PassProgress(const PassReport& soFar, PassStage stage) {
    switch (stage) {
        case PassStage::Loaded:
            c_.pic0->HideHighlights();
            c_.lst[0]->setEnabled(soFar.standardRegionListEnabled);
            c_.pic0->ShowWorkingCanvas();
            Relayout();
            ShowClass(soFar);
            break;
        case PassStage::TitleBlockInView:
            c_.pic0->ScrollToTitleBlock();
            break;
        case PassStage::Straightened:
            ShowClass(soFar);
            Relayout();
            c_.pic0->ScrollToTitleBlock();
            break;
        case PassStage::Saved:
            if (soFar.shown == processing::ShownCanvas::Composition) c_.pic0->ShowComposition();
            break;
    }
    QCoreApplication::processEvents();
}

void WindowSessionView::PassFinished(const PassReport& report) {
    ShowClass(report);
    if (report.drawingRegionListEnabled) c_.lst[1]->setEnabled(*report.drawingRegionListEnabled);
    switch (report.scroll) {
        case processing::PreviewScroll::TitleBlock:
            c_.pic0->ScrollToTitleBlock();
            break;
        case processing::PreviewScroll::PageNumberCorner:
            c_.pic0->ScrollToPageNumberCorner(report.scrollToTop, report.scrollToCentre);
            break;
        case processing::PreviewScroll::Unchanged:
            break;
    }
    for (int i = 0; i < processing::kHighlightCount; ++i) {
        if (const std::optional<QRect>& rect = report.highlights[static_cast<size_t>(i)])
            c_.pic0->ShowHighlight(static_cast<processing::Highlight>(i), *rect);
    }
    if (report.shown == processing::ShownCanvas::Composition) c_.pic0->ShowComposition();
    if (!report.statusText.isEmpty()) c_.lab[3]->setText(report.statusText);
    if (report.hintText) c_.lab[2]->setText(*report.hintText);
    c_.lstF->setEnabled(true);
    c_.lstF->setFocus(Qt::OtherFocusReason);
}

void WindowSessionView::SyncDrawingNames() {
    if (!names_) return;
    const QStringList& names = names_();
    bool same = c_.lstF->count() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = c_.lstF->item(i)->text() == names[i];
    if (same) return;
    c_.lstF->clear();
    c_.lstF->addItems(names);
}

void WindowSessionView::SelectionMoved(int index) {
    // The session has already made the selection; the list only shows it.
    const QSignalBlocker blocker(c_.lstF);
    SyncDrawingNames();
    c_.lstF->setCurrentRow(index);
}

void WindowSessionView::BatchProgress(int index, int, int) {
    // The list's own rows decide when to scroll: the entry goes to the top once it would fall
    // below the rows the list shows.
    if (index - c_.lstF->TopRow() >= c_.lstF->VisibleRows()) {
        if (QListWidgetItem* item = c_.lstF->item(index))
            c_.lstF->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
}

void WindowSessionView::SwapFrameOptionsEnabled() {
    for (int i = kFirstSwitchable; i <= kLastSwitchable; ++i)
        c_.chk[i]->setEnabled(true);
}

void WindowSessionView::HintChanged(const QString& text) {
    c_.lab[2]->setText(text);
}

void WindowSessionView::StatusChanged(const QString& text) {
    c_.lab[3]->setText(text);
}

void WindowSessionView::Yield() {
    QCoreApplication::processEvents();
}

void WindowSessionView::Beep(const QString&) {
    dialogs_.Beep();
}

void WindowSessionView::ShowMessage(const QString& text) {
    dialogs_.ShowMessage(QStringLiteral("Morvane"), text);
}

}  // namespace mainwindow
