#include "pdfexport/ExportWindow.h"

#include "pdfexport/ExportJob.h"
#include "pdfexport/ExportLayout.h"
#include "pdfexport/ExportNames.h"
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PageRange.h"
#include "pdfexport/PdfDocument.h"
#include "widgets/CanvasView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <utility>

namespace pdfexport {

namespace {

const QString kWindowTitle = QStringLiteral("PDF文件导出图片");
// The window opens 1192 x 769 with its frame, centred on the screen; its inner size is that less
// a common title bar (31 pixels) and border (8 on each side), as the main window's is.
constexpr QSize kFirstOuterSize(1192, 769);
constexpr QSize kFirstSize = kFirstOuterSize - QSize(2 * 8, 31 + 8);

}  // namespace

ExportWindow::ExportWindow(const QString& workingFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), workingFolder_(workingFolder) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kWindowTitle);
    c_ = BuildExportControls(this, pageCanvas_);
    ConnectControls();
    resize(kFirstSize);
    if (const QScreen* screen = this->screen()) {
        // The frame's top-left, so that the whole window stands centred.
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kFirstOuterSize,
                                 screen->availableGeometry())
                 .topLeft());
    }
    LayOutExportControls(c_, size());

    c_.fileList->addItems(ListPdfFiles(workingFolder_));
    connect(c_.fileList, &QListWidget::currentRowChanged, this, &ExportWindow::OnFileClicked);
    c_.fileList->onReclick = [this] { OnFileClicked(); };
    if (c_.fileList->count() > 0) c_.fileList->setCurrentRow(0);
}

ExportWindow::~ExportWindow() {
    // The page view lets go of the page canvas when it goes, so it goes before the canvas does.
    delete c_.pageView;
}

void ExportWindow::ConnectControls() {
    connect(c_.zoomBar, &QScrollBar::valueChanged, this, &ExportWindow::OnZoomChanged);
    connect(c_.fitWidthButton, &QRadioButton::clicked, this, &ExportWindow::OnFitClicked);
    connect(c_.fitHeightButton, &QRadioButton::clicked, this, &ExportWindow::OnFitClicked);
    connect(c_.pageBar, &QScrollBar::valueChanged, this, &ExportWindow::OnPageChanged);
    connect(c_.horizontalBar, &QScrollBar::valueChanged, this, &ExportWindow::OnViewportMoved);
    connect(c_.verticalBar, &QScrollBar::valueChanged, this, &ExportWindow::OnViewportMoved);
    // Typing (or pasting) counts as a change; choosing an entry from the list does not.
    connect(c_.startCombo->lineEdit(), &QLineEdit::textEdited, this, &ExportWindow::OnStartChanged);
    // Enter exports, as the button does, wherever the keyboard is in the window; Esc leaves it.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WindowShortcut);
        connect(enter, &QShortcut::activated, this, &ExportWindow::OnExportClicked);
    }
    // The button's presses, to tell a double click from a start and a stop.
    c_.exportButton->installEventFilter(this);
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(leave, &QShortcut::activated, this, &QWidget::close);
    connect(c_.endCombo->lineEdit(), &QLineEdit::textEdited, this, &ExportWindow::OnEndChanged);
    connect(c_.exportButton, &QPushButton::clicked, this, &ExportWindow::OnExportClicked);
    connect(c_.exitButton, &QPushButton::clicked, this, &QWidget::close);
}

bool ExportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.exportButton && (event->type() == QEvent::MouseButtonPress ||
                                       event->type() == QEvent::MouseButtonDblClick))
        mousePress_ = static_cast<QMouseEvent*>(event)->timestamp();
    return QWidget::eventFilter(watched, event);
}

void ExportWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    LayOutExportControls(c_, size());
    if (FileSelected()) ShowPdfPage(c_.pageBar->value());
}

void ExportWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Restoring keeps the size, so no resize arrives: lay out and show the page again here.
    if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) {
        LayOutExportControls(c_, size());
        if (FileSelected()) ShowPdfPage(c_.pageBar->value());
    }
}

void ExportWindow::closeEvent(QCloseEvent* event) {
    if (exportState_ != ExportState::Idle) {
        // The export is inside this window's event handling: stop it, and leave once it ends.
        leaveAfterExport_ = true;
        SetExportState(ExportState::Stopping);
        event->ignore();
        return;
    }
    if (!leftEmitted_) {
        leftEmitted_ = true;
        emit left();
    }
    document_.reset();
    event->accept();
}

QString ExportWindow::SelectedFileName() const {
    const QListWidgetItem* item = c_.fileList->currentItem();
    return item ? item->text() : QString();
}

bool ExportWindow::FileSelected() const {
    return SelectedFileName().size() > 4;
}

void ExportWindow::OnFileClicked() {
    if (!FileSelected()) return;
    if (OpenPdf(workingFolder_ + QLatin1Char('/') + SelectedFileName()) > 0) {
        ShowPdfPage(1);
    } else {
        ClearPage();  // no page of the file that failed stays on show under its name
    }
}

int ExportWindow::OpenPdf(const QString& path) {
    document_ = std::make_shared<PdfDocument>();
    shown_ = {};  // what the page canvas holds belongs to the old document
    const int count = document_->Open(path);
    const int last = count <= 0 ? 1 : count;
    {
        // The caller shows the page; the page bar must not render pages on the way.
        const QScopedValueRollback quiet(quietPage_, true);
        c_.pageBar->setMaximum(last);
        c_.pageBar->setValue(1);
        OnPageChanged(c_.pageBar->value());  // the label even when the bar already stood at 1
    }

    QStringList pages;
    pages.reserve(last);
    for (int page = 1; page <= last; ++page)
        pages.append(QString::number(page));
    for (QComboBox* box : {c_.startCombo, c_.endCombo}) {
        box->clear();
        box->addItems(pages);
    }
    SetStartText(QString::number(c_.pageBar->value()));
    SetEndText(QString::number(c_.pageBar->maximum()));
    return count;
}

void ExportWindow::ShowPdfPage(int page) {
    if (!document_ || page < 1 || page > document_->PageCount()) return;
    const QSizeF points = document_->PagePointSize(page);
    const int requested = c_.zoomBar->value();
    const int zoom = RenderableZoom(points, requested);
    if (zoom <= 0) return;
    if (zoom < requested) {
        // The bar shows the zoom really used; a fit option that asked for more stays selected.
        const QScopedValueRollback quiet(quietZoom_, true);
        c_.zoomBar->setValue(zoom);
        if (zoom < kMinZoom) c_.zoomLabel->setText(QStringLiteral("比例 %1%").arg(zoom));
    }
    const bool alreadyShown = shown_.document == document_.get() && shown_.page == page &&
                              shown_.zoom == zoom && !pageCanvas_.Raster().isNull();
    if (!alreadyShown) {
        const QImage picture = document_->RenderPage(page, zoom);
        if (picture.isNull()) {
            ClearPage();
            return;
        }
        pageCanvas_.SetPicture(picture);
        shown_ = {document_.get(), page, zoom};
    }
    c_.pageView->SyncToCanvas();
    PlacePage();
}

void ExportWindow::ClearPage() {
    pageCanvas_.SetPicture(QImage());
    shown_ = {};
    c_.pageView->SyncToCanvas();
}

void ExportWindow::PlacePage() {
    const QSize visible = VisibleArea(c_.viewport->size());
    const QSize canvas(pageCanvas_.Width(), pageCanvas_.Height());
    const PagePlacement placement = CentrePage(canvas, visible);
    c_.pageView->move(placement.left, placement.top);
    SetViewportBar(c_.horizontalBar, placement.horizontalMaximum, placement.horizontalValue,
                   visible.width());
    SetViewportBar(c_.verticalBar, placement.verticalMaximum, placement.verticalValue,
                   visible.height());
    OnViewportMoved();
}

void ExportWindow::SetViewportBar(QScrollBar* bar, int maximum, int value, int visible) {
    // A bar runs from 0 at its start to its maximum at its end, also when the maximum is
    // negative (a page smaller than the viewport): then the values run backwards along it.
    bar->setInvertedAppearance(maximum < 0);
    bar->setRange(std::min(0, maximum), std::max(0, maximum));
    bar->setPageStep(std::max(visible, 1));
    bar->setValue(value);
}

void ExportWindow::OnViewportMoved() {
    c_.pageView->move(-c_.horizontalBar->value(), -c_.verticalBar->value());
}

void ExportWindow::OnZoomChanged(int zoom) {
    c_.zoomLabel->setText(QStringLiteral("比例 %1%").arg(zoom));
    if (quietZoom_) return;
    if (FileSelected()) ShowPdfPage(c_.pageBar->value());
    if (!fitZoomChange_) {
        c_.fitGroup->setExclusive(false);
        c_.fitWidthButton->setChecked(false);
        c_.fitHeightButton->setChecked(false);
        c_.fitGroup->setExclusive(true);
    }
}

void ExportWindow::OnFitClicked() {
    const QSize visible = VisibleArea(c_.viewport->size());
    const int zoom = c_.zoomBar->value();
    int fit = 0;
    if (c_.fitWidthButton->isChecked()) {
        fit = FitZoom(pageCanvas_.Width(), zoom, visible.width());
    } else if (c_.fitHeightButton->isChecked()) {
        fit = FitZoom(pageCanvas_.Height(), zoom, visible.height());
    }
    if (fit <= 0) return;  // no page on show
    const QScopedValueRollback fitting(fitZoomChange_, true);
    c_.zoomBar->setValue(fit);
}

void ExportWindow::OnPageChanged(int page) {
    c_.pageLabel->setText(QStringLiteral("页位 %1/%2").arg(page).arg(c_.pageBar->maximum()));
    if (!quietPage_ && FileSelected()) ShowPdfPage(page);
}

void ExportWindow::OnStartChanged() {
    if (auto end = EndAfterStartChanged(c_.startCombo->currentText(), c_.endCombo->currentText()))
        SetEndText(*end);
}

void ExportWindow::OnEndChanged() {
    if (auto start = StartAfterEndChanged(c_.startCombo->currentText(), c_.endCombo->currentText()))
        SetStartText(*start);
}

// Text set by the program counts as a change of the box, as typing does.
void ExportWindow::SetStartText(const QString& text) {
    c_.startCombo->setEditText(text);
    OnStartChanged();
}

void ExportWindow::SetEndText(const QString& text) {
    c_.endCombo->setEditText(text);
    OnEndChanged();
}

void ExportWindow::SetExportState(ExportState state) {
    exportState_ = state;
    ShowExportRunning(c_, state == ExportState::Running);
}

void ExportWindow::OnExportClicked() {
    // The press that made this click, when the mouse made it; once.
    const std::optional<quint64> press = std::exchange(mousePress_, std::nullopt);
    // A double click on 导出 is a habit, not a change of mind: its second click, within the
    // system's interval of the first, neither stops what the first started nor, when that was
    // over already, starts it again.
    const bool secondOfDoubleClick =
        press && startPress_ && *press >= *startPress_ &&
        *press - *startPress_ < static_cast<quint64>(QApplication::doubleClickInterval());
    if (secondOfDoubleClick) return;
    switch (exportState_) {
        case ExportState::Running:
            SetExportState(ExportState::Stopping);  // the export reads it after its page
            return;
        case ExportState::Stopping:
            return;  // a stopped export is still finishing its page
        case ExportState::Idle:
            startPress_ = press;
            RunExport();
            if (leaveAfterExport_) close();
            return;
    }
}

// The export as the window watches it: each page shown as it is rendered (while the window
// shows the export's document at its zoom), the window kept responsive, and stopped from the
// export button.
class ExportWindow::WindowExport final : public ExportObserver {
  public:
    WindowExport(ExportWindow& window, std::shared_ptr<PdfDocument> document, int zoom)
        : window_(window), document_(std::move(document)), zoom_(zoom) {}

    QImage Render(PdfDocument& document, int page, int renderableZoom) override {
        const QImage shown = window_.ExportPicture(document_, page, zoom_);
        return shown.isNull() ? ExportObserver::Render(document, page, renderableZoom) : shown;
    }
    void PageRendered(const ExportedPage&) override { QCoreApplication::processEvents(); }
    bool StopRequested() override { return window_.exportState_ != ExportState::Running; }

  private:
    ExportWindow& window_;
    const std::shared_ptr<PdfDocument> document_;
    const int zoom_;
};

void ExportWindow::RunExport() {
    const QString type = c_.typeCombo->currentText().trimmed();
    const TypeCheck check = CheckExportType(type);
    if (check != TypeCheck::Accepted) {
        ShowMessage(TypeRefusalMessage(check, type));
        return;
    }
    // The export's own document and range: the user may choose another file meanwhile.
    const std::shared_ptr<PdfDocument> document = FileSelected() ? document_ : nullptr;
    const int pageCount = document ? document->PageCount() : 0;
    PageRange range{1, 0, {}, false};  // nothing, when no document is open
    if (pageCount > 0) {
        range = ReadPageRange(c_.startCombo->currentText(), c_.endCombo->currentText(), pageCount);
        if (!range.refusal.isEmpty()) {
            ShowMessage(range.refusal);
            return;
        }
        if (range.clamped) {  // show what will be written
            SetStartText(QString::number(range.first));
            SetEndText(QString::number(range.last));
        }
    }

    SetExportState(ExportState::Running);
    if (c_.originalSizeButton->isChecked()) c_.zoomBar->setValue(kDefaultZoom);
    const ExportRequest request{document,    workingFolder_, SelectedFileName(),
                                range.first, range.last,     c_.zoomBar->value(),
                                type};
    WindowExport watching(*this, document, request.zoom);
    const ExportSummary summary = pdfexport::RunExport(request, watching);
    ShowOutcome(ExportOutcomeText(summary, document != nullptr, request));
    // Clicks made while the last page was written (meant for the stop button) arrive now, while
    // the export still counts as running, and so start no new export.
    if (exportState_ == ExportState::Running) SetExportState(ExportState::Stopping);
    QCoreApplication::processEvents();
    SetExportState(ExportState::Idle);
    QApplication::beep();
    if (summary.failed > 0)
        ShowMessage(QStringLiteral("有 %1 页图片未能写入，请检查目录是否可写、磁盘是否已满！")
                        .arg(summary.failed));
}

QImage ExportWindow::ExportPicture(const std::shared_ptr<PdfDocument>& document, int page,
                                   int zoom) {
    auto followed = [&] {
        return document == document_ && c_.zoomBar->value() == zoom && FileSelected();
    };
    if (!followed()) return {};
    // The window still shows the export's document at its zoom: it follows page by page.
    {
        const QScopedValueRollback quiet(quietPage_, true);
        c_.pageBar->setValue(page);
    }
    // (Handling the page bar may have let the user choose another file or zoom.)
    if (!followed()) return {};
    ShowPdfPage(page);
    if (shown_.document == document.get() && shown_.page == page) return pageCanvas_.Image();
    return {};
}

QString ExportWindow::ExportOutcomeText(const ExportSummary& summary, bool documentOpen,
                                        const ExportRequest& request) {
    if (!documentOpen) return QStringLiteral("当前目录中没有打开的PDF文件，未导出任何页");
    if (request.first > request.last) return QStringLiteral("起始页大于结束页，未导出任何页");
    QString text = QStringLiteral("已导出 %1 页到 %2")
                       .arg(summary.written)
                       .arg(QDir::toNativeSeparators(request.folder));
    if (summary.stopped) text += QStringLiteral("（已停止）");
    if (summary.failed > 0) text += QStringLiteral("，%1 页未能写入").arg(summary.failed);
    return text;
}

void ExportWindow::ShowOutcome(const QString& text) {
    // The window has no status line: the title bar says it, and the main window's status line
    // once the user goes back.
    setWindowTitle(QStringLiteral("%1 — %2").arg(kWindowTitle, text));
    emit outcome(text);
}

void ExportWindow::ShowMessage(const QString& text) {
    // Not modal to the application: an export or a test goes on while the message is up.
    auto* box = new QMessageBox(QMessageBox::Information, QCoreApplication::applicationName(), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace pdfexport
