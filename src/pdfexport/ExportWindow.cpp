#include "pdfexport/ExportWindow.h"

#include "imaging/FontTable.h"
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

namespace pdfexport {

namespace {

const QString kWindowTitle = QStringLiteral("PDF文件导出图片");
const QString kExportCaption = QStringLiteral("导出");
const QString kStopCaption = QStringLiteral("停止");
const QColor kLightYellow(255, 255, 192);
const QColor kLightGreen(128, 255, 128);
const QColor kLightOrange(255, 192, 128);
// The window opens 1192 x 769 with its frame, centred on the screen; its inner size is that less
// a common title bar (31 pixels) and border (8 on each side), as the main window's is.
constexpr QSize kFirstOuterSize(1192, 769);
constexpr QSize kFirstSize = kFirstOuterSize - QSize(2 * 8, 31 + 8);

void SetBackground(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace

// The file list, which also reports a click on the file already selected: that opens it again
// (back to page 1), as a click on any file does.
class FileList final : public QListWidget {
  public:
    using QListWidget::QListWidget;
    std::function<void()> onReclick;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        const int before = currentRow();
        QListWidget::mousePressEvent(event);
        if (before >= 0 && currentRow() == before &&
            itemAt(event->position().toPoint()) == currentItem() && onReclick) {
            onReclick();
        }
    }
};

ExportWindow::ExportWindow(const QString& workingFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), workingFolder_(workingFolder) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kWindowTitle);
    CreateControls();
    resize(kFirstSize);
    if (const QScreen* screen = this->screen()) {
        // The frame's top-left, so that the whole window stands centred.
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kFirstOuterSize,
                                 screen->availableGeometry())
                 .topLeft());
    }
    LayoutControls();

    fileList_->addItems(ListPdfFiles(workingFolder_));
    connect(fileList_, &QListWidget::currentRowChanged, this, &ExportWindow::OnFileClicked);
    fileList_->onReclick = [this] { OnFileClicked(); };
    if (fileList_->count() > 0) fileList_->setCurrentRow(0);
}

ExportWindow::~ExportWindow() {
    // The page view lets go of the page canvas when it goes, so it goes before the canvas does.
    delete pageView_;
}

void ExportWindow::CreateControls() {
    setAutoFillBackground(true);
    SetBackground(this, QPalette::Window, kLightYellow);
    setFont(imaging::MakeWidgetFont(QStringLiteral("宋体"), 12, true));
    // At 9 points the combo boxes are 26 pixels high, and two rows of them fit the panel.
    const QFont boxFont = imaging::MakeWidgetFont(QStringLiteral("宋体"), 9, true);

    auto makeLabel = [](const QString& name, const QString& text, QWidget* parent) {
        auto* label = new QLabel(text, parent);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return label;
    };
    auto makeOption = [](const QString& name, const QString& text, QWidget* parent) {
        auto* option = new QRadioButton(text, parent);
        option->setObjectName(name);
        return option;
    };
    auto makeBar = [](const QString& name, int minimum, int maximum, int small, int large,
                      int value, QWidget* parent) {
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        bar->setObjectName(name);
        bar->setRange(minimum, maximum);
        bar->setSingleStep(small);
        bar->setPageStep(large);
        bar->setValue(value);
        return bar;
    };

    fileLabel_ = makeLabel(QStringLiteral("fileLabel"), QStringLiteral("PDF文件选择"), this);
    fileList_ = new FileList(this);
    fileList_->setObjectName(QStringLiteral("fileList"));
    fileList_->setFont(imaging::MakeWidgetFont(QStringLiteral("宋体"), 12, false));
    SetBackground(fileList_, QPalette::Base, Qt::white);

    zoomLabel_ = makeLabel(QStringLiteral("zoomLabel"), QStringLiteral("显示比例 100%"), this);
    zoomBar_ = makeBar(QStringLiteral("zoomBar"), kMinZoom, kMaxZoom, 1, 25, kDefaultZoom, this);
    fitWidthButton_ = makeOption(QStringLiteral("fitWidthButton"), QStringLiteral("页宽"), this);
    fitHeightButton_ = makeOption(QStringLiteral("fitHeightButton"), QStringLiteral("页高"), this);
    fitGroup_ = new QButtonGroup(this);
    fitGroup_->addButton(fitWidthButton_);
    fitGroup_->addButton(fitHeightButton_);

    pageLabel_ = makeLabel(QStringLiteral("pageLabel"), QStringLiteral("页位 1/1"), this);
    pageBar_ = makeBar(QStringLiteral("pageBar"), 1, 2, 1, 1, 1, this);

    settingsLabel_ =
        makeLabel(QStringLiteral("settingsLabel"), QStringLiteral("导出图片设置"), this);
    settingsPanel_ = new QWidget(this);
    settingsPanel_->setObjectName(QStringLiteral("settingsPanel"));
    settingsPanel_->setAutoFillBackground(true);
    shownZoomButton_ =
        makeOption(QStringLiteral("shownZoomButton"), QStringLiteral("显示比例"), settingsPanel_);
    originalSizeButton_ = makeOption(QStringLiteral("originalSizeButton"),
                                     QStringLiteral("原文100%"), settingsPanel_);
    auto* exportZoomGroup = new QButtonGroup(this);
    exportZoomGroup->addButton(shownZoomButton_);
    exportZoomGroup->addButton(originalSizeButton_);
    originalSizeButton_->setChecked(true);
    startLabel_ = makeLabel(QStringLiteral("startLabel"), QStringLiteral("开始页"), settingsPanel_);
    endLabel_ = makeLabel(QStringLiteral("endLabel"), QStringLiteral("结束页"), settingsPanel_);
    typeLabel_ = makeLabel(QStringLiteral("typeLabel"), QStringLiteral("类型"), settingsPanel_);
    auto makeCombo = [&](const QString& name, const QString& text) {
        auto* combo = new QComboBox(settingsPanel_);
        combo->setObjectName(name);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setFont(boxFont);
        combo->setEditText(text);
        return combo;
    };
    startCombo_ = makeCombo(QStringLiteral("startCombo"), QStringLiteral("1"));
    endCombo_ = makeCombo(QStringLiteral("endCombo"), QStringLiteral("1"));
    typeCombo_ = makeCombo(QStringLiteral("typeCombo"), QStringLiteral("PNG"));

    exportButton_ = new QPushButton(kExportCaption, this);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    SetBackground(exportButton_, QPalette::Button, kLightGreen);
    exitButton_ = new QPushButton(QStringLiteral("退出"), this);
    exitButton_->setObjectName(QStringLiteral("exitButton"));
    SetBackground(exitButton_, QPalette::Button, kLightOrange);

    // The viewport takes the colour an application's empty workspace has (as in an MDI area).
    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("viewport"));
    viewport_->setAutoFillBackground(true);
    SetBackground(viewport_, QPalette::Window, QApplication::palette().color(QPalette::Dark));
    pageView_ = new widgets::CanvasView(pageCanvas_, viewport_);
    pageView_->setObjectName(QStringLiteral("pageView"));
    horizontalBar_ = makeBar(QStringLiteral("horizontalBar"), 0, 10, 1, 10, 0, viewport_);
    verticalBar_ = makeBar(QStringLiteral("verticalBar"), 0, 10, 1, 10, 0, viewport_);
    verticalBar_->setOrientation(Qt::Vertical);

    connect(zoomBar_, &QScrollBar::valueChanged, this, &ExportWindow::OnZoomChanged);
    connect(fitWidthButton_, &QRadioButton::clicked, this, &ExportWindow::OnFitClicked);
    connect(fitHeightButton_, &QRadioButton::clicked, this, &ExportWindow::OnFitClicked);
    connect(pageBar_, &QScrollBar::valueChanged, this, &ExportWindow::OnPageChanged);
    connect(horizontalBar_, &QScrollBar::valueChanged, this, &ExportWindow::OnViewportMoved);
    connect(verticalBar_, &QScrollBar::valueChanged, this, &ExportWindow::OnViewportMoved);
    // Typing (or pasting) counts as a change; choosing an entry from the list does not.
    connect(startCombo_->lineEdit(), &QLineEdit::textEdited, this, &ExportWindow::OnStartChanged);
    // Enter in the export panel exports, as the button does; Esc leaves the window.
    for (QComboBox* box : {startCombo_, endCombo_, typeCombo_})
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, &ExportWindow::OnExportClicked);
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(leave, &QShortcut::activated, this, &QWidget::close);
    connect(endCombo_->lineEdit(), &QLineEdit::textEdited, this, &ExportWindow::OnEndChanged);
    connect(exportButton_, &QPushButton::clicked, this, &ExportWindow::OnExportClicked);
    connect(exitButton_, &QPushButton::clicked, this, &QWidget::close);
}

void ExportWindow::LayoutControls() {
    const int comboHeight = startCombo_->sizeHint().height();
    const int labelHeight = fileLabel_->sizeHint().height();
    const ExportLayout l = ComputeExportLayout(size(), comboHeight, kRowHeight, labelHeight);
    fileLabel_->setGeometry(l.fileLabel);
    fileList_->setGeometry(l.fileList);
    zoomLabel_->setGeometry(l.zoomLabel);
    zoomBar_->setGeometry(l.zoomBar);
    fitWidthButton_->setGeometry(l.fitWidthButton);
    fitHeightButton_->setGeometry(l.fitHeightButton);
    pageLabel_->setGeometry(l.pageLabel);
    pageBar_->setGeometry(l.pageBar);
    settingsLabel_->setGeometry(l.settingsLabel);
    settingsPanel_->setGeometry(l.settingsPanel);
    shownZoomButton_->setGeometry(l.shownZoomButton);
    originalSizeButton_->setGeometry(l.originalSizeButton);
    startLabel_->setGeometry(l.startLabel);
    endLabel_->setGeometry(l.endLabel);
    startCombo_->setGeometry(l.startCombo);
    endCombo_->setGeometry(l.endCombo);
    typeLabel_->setGeometry(l.typeLabel);
    typeCombo_->setGeometry(l.typeCombo);
    exportButton_->setGeometry(l.exportButton);
    exitButton_->setGeometry(l.exitButton);
    // The viewport's place depends on the file list's height as it reads back once placed.
    const ExportLayout placed =
        ComputeExportLayout(size(), comboHeight, fileList_->height(), labelHeight);
    viewport_->setGeometry(placed.viewport);
    verticalBar_->setGeometry(placed.verticalBar);
    horizontalBar_->setGeometry(placed.horizontalBar);
    verticalBar_->raise();
    horizontalBar_->raise();
}

void ExportWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    LayoutControls();
    if (FileSelected()) ShowPdfPage(pageBar_->value());
}

void ExportWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Restoring keeps the size, so no resize arrives: lay out and show the page again here.
    if ((change->oldState() & Qt::WindowMinimized) && !isMinimized()) {
        LayoutControls();
        if (FileSelected()) ShowPdfPage(pageBar_->value());
    }
}

void ExportWindow::closeEvent(QCloseEvent* event) {
    if (exporting_) {
        // The export is inside this window's event handling: stop it, and leave once it ends.
        leaveAfterExport_ = true;
        exportButton_->setText(kExportCaption);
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
    const QListWidgetItem* item = fileList_->currentItem();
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
        pageBar_->setMaximum(last);
        pageBar_->setValue(1);
        OnPageChanged(pageBar_->value());  // the label even when the bar already stood at 1
    }

    QStringList pages;
    pages.reserve(last);
    for (int page = 1; page <= last; ++page)
        pages.append(QString::number(page));
    for (QComboBox* box : {startCombo_, endCombo_}) {
        box->clear();
        box->addItems(pages);
    }
    SetStartText(QString::number(pageBar_->value()));
    SetEndText(QString::number(pageBar_->maximum()));
    return count;
}

void ExportWindow::ShowPdfPage(int page) {
    if (!document_ || page < 1 || page > document_->PageCount()) return;
    const QSizeF points = document_->PagePointSize(page);
    const int requested = zoomBar_->value();
    const int zoom = RenderableZoom(points, requested);
    if (zoom <= 0) return;
    if (zoom < requested) {
        // The bar shows the zoom really used; a fit option that asked for more stays selected.
        const QScopedValueRollback quiet(quietZoom_, true);
        zoomBar_->setValue(zoom);
        if (zoom < kMinZoom) zoomLabel_->setText(QStringLiteral("比例 %1%").arg(zoom));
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
    pageView_->SyncToCanvas();
    PlacePage();
}

void ExportWindow::ClearPage() {
    pageCanvas_.SetPicture(QImage());
    shown_ = {};
    pageView_->SyncToCanvas();
}

void ExportWindow::PlacePage() {
    const QSize visible = VisibleArea(viewport_->size());
    const QSize canvas(pageCanvas_.Width(), pageCanvas_.Height());
    const PagePlacement placement = CentrePage(canvas, visible);
    pageView_->move(placement.left, placement.top);
    SetViewportBar(horizontalBar_, placement.horizontalMaximum, placement.horizontalValue,
                   visible.width());
    SetViewportBar(verticalBar_, placement.verticalMaximum, placement.verticalValue,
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
    pageView_->move(-horizontalBar_->value(), -verticalBar_->value());
}

void ExportWindow::OnZoomChanged(int zoom) {
    zoomLabel_->setText(QStringLiteral("比例 %1%").arg(zoom));
    if (quietZoom_) return;
    if (FileSelected()) ShowPdfPage(pageBar_->value());
    if (!fitZoomChange_) {
        fitGroup_->setExclusive(false);
        fitWidthButton_->setChecked(false);
        fitHeightButton_->setChecked(false);
        fitGroup_->setExclusive(true);
    }
}

void ExportWindow::OnFitClicked() {
    const QSize visible = VisibleArea(viewport_->size());
    const int zoom = zoomBar_->value();
    int fit = 0;
    if (fitWidthButton_->isChecked()) {
        fit = FitZoom(pageCanvas_.Width(), zoom, visible.width());
    } else if (fitHeightButton_->isChecked()) {
        fit = FitZoom(pageCanvas_.Height(), zoom, visible.height());
    }
    if (fit <= 0) return;  // no page on show
    const QScopedValueRollback fitting(fitZoomChange_, true);
    zoomBar_->setValue(fit);
}

void ExportWindow::OnPageChanged(int page) {
    pageLabel_->setText(QStringLiteral("页位 %1/%2").arg(page).arg(pageBar_->maximum()));
    if (!quietPage_ && FileSelected()) ShowPdfPage(page);
}

void ExportWindow::OnStartChanged() {
    if (auto end = EndAfterStartChanged(startCombo_->currentText(), endCombo_->currentText()))
        SetEndText(*end);
}

void ExportWindow::OnEndChanged() {
    if (auto start = StartAfterEndChanged(startCombo_->currentText(), endCombo_->currentText()))
        SetStartText(*start);
}

// Text set by the program counts as a change of the box, as typing does.
void ExportWindow::SetStartText(const QString& text) {
    startCombo_->setEditText(text);
    OnStartChanged();
}

void ExportWindow::SetEndText(const QString& text) {
    endCombo_->setEditText(text);
    OnEndChanged();
}

void ExportWindow::OnExportClicked() {
    if (exportButton_->text() == kStopCaption) {
        exportButton_->setText(kExportCaption);  // the running export reads this after its page
        return;
    }
    if (exporting_) return;  // a stopped export is still finishing its page
    RunExport();
    if (leaveAfterExport_) close();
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
    bool StopRequested() override { return window_.exportButton_->text() == kExportCaption; }

  private:
    ExportWindow& window_;
    const std::shared_ptr<PdfDocument> document_;
    const int zoom_;
};

void ExportWindow::RunExport() {
    const QString type = typeCombo_->currentText().trimmed();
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
        range = ReadPageRange(startCombo_->currentText(), endCombo_->currentText(), pageCount);
        if (!range.refusal.isEmpty()) {
            ShowMessage(range.refusal);
            return;
        }
        if (range.clamped) {  // show what will be written
            SetStartText(QString::number(range.first));
            SetEndText(QString::number(range.last));
        }
    }

    exporting_ = true;
    exportButton_->setText(kStopCaption);
    if (originalSizeButton_->isChecked()) zoomBar_->setValue(kDefaultZoom);
    const ExportRequest request{document,    workingFolder_, SelectedFileName(),
                                range.first, range.last,     zoomBar_->value(),
                                type};
    WindowExport watching(*this, document, request.zoom);
    const ExportSummary summary = pdfexport::RunExport(request, watching);
    ShowOutcome(ExportOutcomeText(summary, document != nullptr, request));
    // Clicks made while the last page was written (meant for the stop button) arrive now, while
    // the export still counts as running, and so start no new export.
    QCoreApplication::processEvents();
    exportButton_->setText(kExportCaption);
    exporting_ = false;
    QApplication::beep();
    if (summary.failed > 0)
        ShowMessage(QStringLiteral("有 %1 页图片未能写入，请检查目录是否可写、磁盘是否已满！")
                        .arg(summary.failed));
}

QImage ExportWindow::ExportPicture(const std::shared_ptr<PdfDocument>& document, int page,
                                   int zoom) {
    auto followed = [&] {
        return document == document_ && zoomBar_->value() == zoom && FileSelected();
    };
    if (!followed()) return {};
    // The window still shows the export's document at its zoom: it follows page by page.
    {
        const QScopedValueRollback quiet(quietPage_, true);
        pageBar_->setValue(page);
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
