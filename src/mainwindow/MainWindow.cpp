#include "mainwindow/MainWindow.h"

#include "catalogue/CatalogueJob.h"
#include "imaging/ImageFile.h"
#include "mainwindow/AsBuiltAction.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/OptionBinding.h"
#include "mainwindow/Preview.h"
#include "mainwindow/SplitterHandle.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowSessionView.h"
#include "pack/BindFolder.h"
#include "pdfexport/ExportWindow.h"
#include "processing/DrawingFolder.h"
#include "processing/FolderSettings.h"
#include "processing/PageTexts.h"
#include "processing/Session.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileSystemWatcher>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QTimer>

namespace mainwindow {

namespace {
// The window's inner size at start: an outer 1254 x 721 less a common title bar and border.
constexpr QSize kStartSize(1238, 682);
// How long a close waits for a pass in hand before it looks again, in milliseconds.
constexpr int kCloseRetryMs = 50;
// How long the working folder must rest before the list is read again, in milliseconds: an
// export writes a page every fraction of a second.
constexpr int kRereadPauseMs = 300;
}  // namespace

MainWindow::MainWindow(const QString& workingFolder, Dialogs* dialogs, QSettings* settings,
                       QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      ownDialogs_(dialogs ? nullptr : std::make_unique<QtDialogs>(this)),
      dialogs_(dialogs ? *dialogs : *ownDialogs_),
      view_(std::make_unique<WindowSessionView>(
          controls_, dialogs_, [this] { LayOut(); },
          [this](const QString& file) { emit passStarted(file); })),
      runner_(std::make_unique<processing::WorkerRunner>()),
      session_(std::make_unique<processing::Session>(workingFolder, *view_, runner_.get())),
      splitterFraction_(kStartFraction) {
    controls_ = BuildControls(this);
    session_->SetKeepPictures(true);
    view_->SetDrawingNames([this]() -> const QStringList& { return session_->Drawings(); });
    binding_ = new OptionBinding(controls_, session_->Options(), dialogs_, this);

    connect(binding_, &OptionBinding::rerunRequested, this,
            [this] { session_->ProcessSelectedFile(); });
    connect(binding_, &OptionBinding::pageTextChanged, this,
            [this] { session_->UpdatePageNumberTemplate(); });
    connect(controls_.splitter, &SplitterHandle::dragged, this, &MainWindow::SplitterDragged);
    connect(controls_.drawingList, &QListWidget::currentRowChanged, this,
            &MainWindow::DrawingSelected);
    connect(controls_.standardRegionList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) {
                EditRegionEntry(processing::RegionList::StandardFrame, item);
            });
    connect(controls_.drawingRegionList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) {
                EditRegionEntry(processing::RegionList::DrawingFrame, item);
            });
    connect(controls_.designateButton, &QPushButton::clicked, this, [this] {
        session_->DesignateStandardFrame();
        binding_->ShowRecord();  // the designation ticks 自动套用图框
    });
    connect(controls_.batchButton, &QPushButton::clicked, this, &MainWindow::BatchClicked);
    connect(controls_.exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(controls_.pdfExportButton, &QPushButton::clicked, this, &MainWindow::OpenPdfExport);
    connect(controls_.packResultsAction, &QAction::triggered, this, &MainWindow::PackResults);
    connect(controls_.catalogueResultsAction, &QAction::triggered, this,
            &MainWindow::CatalogueResults);
    asBuilt_ = new AsBuiltAction(*controls_.drawingList, *session_, *controls_.statusLine, dialogs_);
    connect(controls_.preview, &Preview::pointerReadout, controls_.pointerLabel,
            [this](const QString& text) {
                const bool had = !controls_.pointerLabel->FullText().isEmpty();
                controls_.pointerLabel->SetFullText(text);
                if (had != !text.isEmpty()) LayOut();  // the status line gives its field back
            });

    // The keys of the window as a whole: another folder, the list read again, leaving.
    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        auto* key = new QShortcut(keys, this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence::Open, [this] { AskForFolder(); });
    shortcut(QKeySequence(Qt::Key_F5), [this] { session_->RereadFileList(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    // Esc closes the usage text, which stands over the controls while it is shown.
    shortcut(QKeySequence(Qt::Key_Escape), [this] { controls_.usageButton->setChecked(false); });
    setAcceptDrops(true);

    watcher_ = new QFileSystemWatcher(this);
    rereadTimer_ = new QTimer(this);
    rereadTimer_->setSingleShot(true);
    rereadTimer_->setInterval(kRereadPauseMs);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, rereadTimer_,
            qOverload<>(&QTimer::start));
    connect(rereadTimer_, &QTimer::timeout, this, [this] {
        // A batch walks the list as it was when it began: the new one waits for its end.
        if (!session_->RereadFileList()) rereadTimer_->start();
    });

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kStartSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    LayOut();
    controls_.preview->PlacePageAtStart();
    ShowFolderInTitle();
    // The status line names the drawing number and title read on each frame-class page.
    session_->SetReadText(true);
    session_->StartUp(Recall(session_->WorkingFolder()));
    binding_->ShowRecord();
    WatchFolder();
}

void MainWindow::WatchFolder() {
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    watcher_->addPath(session_->WorkingFolder());
}

std::optional<processing::RememberedFolder> MainWindow::Recall(const QString& folder) const {
    if (!settings_) return std::nullopt;
    return processing::RecallFolder(*settings_, folder, session_->Options());
}

void MainWindow::RememberFolder() {
    if (settings_) processing::RememberFolder(*settings_, session_->WorkingFolder(), session_->Remembered());
}

bool MainWindow::Busy() const {
    return session_->PassRunning() || session_->BatchRunning() || jobRunning_ ||
           asBuilt_->Running();
}

void MainWindow::PackResults() {
    if (Busy()) return;
    const QString output = processing::OutputFolderOf(session_->WorkingFolder());
    const QString name = QFileInfo(session_->WorkingFolder()).fileName();
    pack::BindRequest request;
    request.folder = output;
    request.title = name;
    request.output = QDir(output).filePath(name + QStringLiteral(".pdf"));
    request.bookmarkName = processing::NumberAndTitleOfPages(output);
    auto result = std::make_shared<pack::BindResult>();
    RunJob(
        [this, request, result] {
            *result = pack::BindFolder(request, [this](const pack::BoundPage& page, int index,
                                                       int count) {
                const QString text =
                    QStringLiteral("  合成PDF %1 / %2  %3").arg(index + 1).arg(count).arg(page.file);
                runner_->Post([this, text] { controls_.statusLine->SetFullText(text); });
            });
        },
        [this, result] {
            QString text;
            if (result->written) {
                text = QStringLiteral("已合成PDF：%1\r\n共 %2 页")
                           .arg(QDir::toNativeSeparators(result->output))
                           .arg(result->BoundCount());
            } else {
                text = QStringLiteral("未能合成PDF：%1").arg(result->error);
            }
            for (const pack::BoundPage& page : result->pages) {
                if (!page.bound)
                    text += QStringLiteral("\r\n跳过 %1：%2").arg(page.file, page.reason);
            }
            controls_.statusLine->SetFullText(QStringLiteral("  ") +
                                          text.section(QStringLiteral("\r\n"), 0, 0));
            dialogs_.ShowMessage(QStringLiteral("Morvane"), text);
        });
}

void MainWindow::CatalogueResults() {
    if (Busy()) return;
    const QString output = processing::OutputFolderOf(session_->WorkingFolder());
    auto result = std::make_shared<catalogue::CatalogueResult>();
    RunJob(
        [this, output, result] {
            *result = catalogue::MakeCatalogue(
                catalogue::DefaultRequest(output),
                [this](const catalogue::CatalogueRow* row, int index, int count) {
                    const QString text = QStringLiteral("  图纸目录 %1 / %2  %3")
                                             .arg(index + 1)
                                             .arg(count)
                                             .arg(row ? row->file : QString());
                    runner_->Post([this, text] { controls_.statusLine->SetFullText(text); });
                });
        },
        [this, result] {
            QString text;
            if (result->error.isEmpty()) {
                int toCheck = 0;
                for (const catalogue::CatalogueRow& row : result->rows)
                    toCheck += row.NeedsCheck();
                text = QStringLiteral("已生成图纸目录（%1 张图纸，%2 张请核对）：")
                           .arg(result->rows.size())
                           .arg(toCheck);
                if (!result->duplicates.isEmpty())
                    text += QStringLiteral("\r\n图号重复：") +
                            result->duplicates.join(QStringLiteral("、"));
                for (const QString& path : result->written)
                    text += QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
                for (const QString& path : result->removed)
                    text += QStringLiteral("\r\n已删除旧目录页 ") + QDir::toNativeSeparators(path);
            } else {
                text = QStringLiteral("未能生成图纸目录：%1").arg(result->error);
            }
            for (const catalogue::SkippedPage& page : result->skipped)
                text += QStringLiteral("\r\n跳过 %1：%2").arg(page.file, page.reason);
            controls_.statusLine->SetFullText(QStringLiteral("  ") +
                                          text.section(QStringLiteral("\r\n"), 0, 0));
            dialogs_.ShowMessage(QStringLiteral("Morvane"), text);
        });
}

void MainWindow::RunJob(std::function<void()> work, std::function<void()> done) {
    jobRunning_ = true;
    runner_->Run(std::move(work), [this, done = std::move(done)] {
        jobRunning_ = false;
        done();
    });
}

bool MainWindow::OpenFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir()) return false;
    if (session_->BatchRunning()) return false;
    RememberFolder();
    const QString path = QDir(folder).absolutePath();
    if (!session_->ChangeFolder(path, Recall(path))) return false;
    binding_->ShowRecord();
    WatchFolder();
    ShowFolderInTitle();
    emit folderOpened(session_->WorkingFolder());
    return true;
}

void MainWindow::AskForFolder() {
    if (session_->BatchRunning() || jobRunning_) return;
    if (const std::optional<QString> folder =
            dialogs_.AskFolder(QStringLiteral("打开图纸目录"), session_->WorkingFolder()))
        OpenFolder(*folder);
}

void MainWindow::ShowFolderInTitle() {
    setWindowTitle(
        QStringLiteral("Morvane — %1").arg(QDir::toNativeSeparators(session_->WorkingFolder())));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls[0].isLocalFile() && QFileInfo(urls[0].toLocalFile()).isDir())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && OpenFolder(urls[0].toLocalFile())) event->acceptProposedAction();
}

MainWindow::~MainWindow() {
    // The work in hand ends first: what it hands back is applied to widgets that still exist.
    session_->StopBatch();
    session_->WaitUntilIdle();
    runner_->WaitUntilIdle();
    delete exportWindow_;
    // The binding and the widgets refer to the session's options and canvases: they go first.
    delete binding_;
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void MainWindow::LayOut() {
    if (isMinimized()) return;
    LayOutControls(controls_, size(), splitterFraction_);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) LayOut();
}

void MainWindow::BatchClicked() {
    // While a batch runs, its button stops it after the page in hand.
    if (session_->BatchRunning()) {
        session_->StopBatch();
        return;
    }
    if (jobRunning_) return;
    RememberFolder();
    const int jobs = std::max(1, QThread::idealThreadCount());
    // After a stop the button reads 继续: the stopped batch again from where it began.
    if (session_->ContinueBatch(jobs)) return;
    // Any batch keeps the pages whose finished result matches the options: a batch that was
    // killed goes on where it was, and its start message says how many are done.
    processing::BatchScope scope;
    scope.resume = true;
    session_->RunBatch(jobs, scope);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Leaving while work runs: a batch or an as-built set stops after the pages in hand, and the
    // window closes once the work has ended and its reports were applied.
    if (Busy()) {
        asBuilt_->Stop();
        session_->StopBatch();
        event->ignore();
        QTimer::singleShot(kCloseRetryMs, this, &QWidget::close);
        return;
    }
    RememberFolder();
    QWidget::closeEvent(event);
}

void MainWindow::SplitterDragged(double offset) {
    if (const auto fraction = DraggedFraction(width(), controls_.splitter->x(), offset)) {
        splitterFraction_ = *fraction;
        LayOut();
    }
}

void MainWindow::DrawingSelected(int row) {
    session_->Select(row);
    if (!session_->BatchRunning() || row < 0 || row >= session_->Drawings().size()) return;
    // While a batch runs the page is only looked at: its result when it has one, else the page.
    const QString name = session_->Drawings()[row];
    const QString result = processing::ResultPath(session_->WorkingFolder(), name);
    QImage picture;
    if (!QFileInfo::exists(result) || !imaging::ReadImageFile(result, picture))
        imaging::ReadImageFile(processing::SourcePath(session_->WorkingFolder(), name), picture);
    view_->LookAtDuringBatch(picture);
}

void MainWindow::EditRegionEntry(processing::RegionList which, QListWidgetItem* item) {
    const QListWidget* list = item->listWidget();
    const int row = list->row(item);
    const QString label = (list == controls_.standardRegionList ? StandardRegionLabels()
                                                                 : DrawingRegionLabels())
                              .value(row);
    const QString prompt =
        QStringLiteral("    图框下方两行表格行列号定位\n\n请输入用“,”号分隔的") + label;
    const std::optional<QString> answer = dialogs_.AskText(QStringLiteral("输入提示"), prompt,
                                                           item->text().mid(label.size()));
    // A cancelled box reads as an empty answer, which changes nothing.
    if (session_->EditRegionEntry(which, row, answer.value_or(QString())))
        binding_->ShowRegionEntries();
}

void MainWindow::OpenPdfExport() {
    if (exportWindow_) return;
    // A window of its own (it deletes itself when left); this one waits hidden meanwhile.
    exportWindow_ = new pdfexport::ExportWindow(session_->WorkingFolder());
    auto exported = std::make_shared<QString>();
    connect(exportWindow_, &pdfexport::ExportWindow::outcome, this,
            [exported](const QString& text) { *exported = text; });
    connect(exportWindow_, &pdfexport::ExportWindow::left, this, [this, exported] {
        show();
        raise();
        activateWindow();
        // The pages just exported are listed (the folder is watched; this reads it at once),
        // and the page the user left selected stays so.
        session_->RereadFileList();
        // What the last export did, now that the user is back where the status line is.
        if (!exported->isEmpty()) controls_.statusLine->SetFullText(QStringLiteral("  ") + *exported);
    });
    exportWindow_->show();
    hide();
    exportWindow_->raise();
    exportWindow_->activateWindow();
}

}  // namespace mainwindow
