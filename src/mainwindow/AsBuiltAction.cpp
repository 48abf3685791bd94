/*
 * Lets the user turn one PDF of the working folder into an as-built PDF, with a single action that
 * both starts and stops the job. Triggered settles every question first (which file, no standard
 * frame, an existing result) and hands the path to Run, which builds the request, calls RunAsBuilt
 * and reports the outcome. Run stays on the stack for the whole job; WindowProgress pumps events
 * between pages, so a second click re-enters Triggered while running_ is set. running_ and stop_
 * are the state that joins the two.
 */
#include "mainwindow/AsBuiltAction.h"

#include "mainwindow/Dialogs.h"
#include "mainwindow/ElidedLabel.h"
#include "pdfexport/WorkerPool.h"
#include "processing/DrawingFolder.h"
#include "processing/Session.h"
#include "vector/AsBuiltJob.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>

#include <thread>

namespace mainwindow {

namespace {

const QString kCaption = QStringLiteral("PDF图纸生成竣工图（矢量，结果在OK子目录）");
const QString kStopCaption = QStringLiteral("停止生成竣工图PDF");

// Progress in the status line, the window kept alive between pages, the stop asked for.
class WindowProgress final : public vector::AsBuiltObserver {
  public:
    WindowProgress(ElidedLabel& statusLine, const std::atomic<bool>& stop)
        : statusLine_(statusLine), stop_(stop) {}
    void PageFinished(const vector::PageRecord& page, int done, int count) override {
        // A skipped page shows its reason, any other its scale note; trimmed() drops the trailing
        // space when that note is empty.
        statusLine_.SetFullText(QStringLiteral("  竣工图PDF %1 / %2  第%3页 %4")
                                .arg(done)
                                .arg(count)
                                .arg(page.page)
                                .arg(page.outcome == processing::PassOutcome::Skipped
                                         ? QStringLiteral("跳过：") + page.reason.TextChinese()
                                         : (QStringLiteral("完成 ") + vector::ScaleNote(page))
                                               .trimmed()));
        // Run does not return to the event loop until the job ends, so without this call a click
        // on the stop caption would not be handled in time. Handlers run from here can re-enter
        // the action's own code.
        QCoreApplication::processEvents();
    }
    // Reads the action's own flag through the reference, so a stop asked for after the job began
    // is seen at the next call.
    bool StopRequested() override { return stop_; }

  private:
    ElidedLabel& statusLine_;
    const std::atomic<bool>& stop_;
};

}  // namespace

// The widget is the parent of both this object and the QAction, so it deletes them. The session,
// status line and dialogs are held by reference and must outlive this object.
AsBuiltAction::AsBuiltAction(QWidget& list, processing::Session& session, ElidedLabel& statusLine,
                             Dialogs& dialogs)
    : QObject(&list), session_(session), statusLine_(statusLine), dialogs_(dialogs) {
    action_ = new QAction(kCaption, &list);
    action_->setObjectName(QStringLiteral("asBuiltAction"));
    list.addAction(action_);
    connect(action_, &QAction::triggered, this, &AsBuiltAction::Triggered);
}

void AsBuiltAction::Triggered() {
    // Must come first: during a job the same action means stop, and none of the start checks below
    // apply.
    if (running_) return Stop();
    if (session_.PassRunning() || session_.BatchRunning()) return dialogs_.Beep();
    const QStringList pdfs = QDir(session_.WorkingFolder())
                                 .entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")},
                                            QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (pdfs.isEmpty()) {
        dialogs_.ShowMessage(QStringLiteral("Morvane"), QStringLiteral("工作目录中没有PDF图纸"));
        return;
    }
    // The first name in case-insensitive order is taken as it is when it is the only one,
    // otherwise offered as the default answer.
    QString chosen = pdfs.front();
    if (pdfs.size() > 1) {
        const std::optional<QString> answer = dialogs_.AskText(
            QStringLiteral("输入提示"),
            QStringLiteral("生成哪个PDF图纸的竣工图？\r\n") + pdfs.join(QStringLiteral("\r\n")),
            chosen);
        if (!answer) return;
        // After trimming, the answer must equal a listed name, including its case; anything else
        // beeps and starts nothing.
        if (!pdfs.contains(answer->trimmed())) return dialogs_.Beep();
        chosen = answer->trimmed();
    }
    const QString pdf = QDir(session_.WorkingFolder()).filePath(chosen);
    // Without a frame every frame-class page would go in as it is: the user decides first.
    if (session_.Options().mode == processing::ProcessingMode::SwapFrame &&
        session_.Standard().fileName.isEmpty() &&
        !dialogs_.Ask(QStringLiteral("Morvane"),
                      QStringLiteral("未指定标准图框：图框类的页将原样保留。\r\n\r\n"
                                     "请先在左边选中标准图框图片，点“指定为标准图框”。\r\n"
                                     "仍要生成竣工图PDF吗？"),
                      false))
        return;
    // A result in OK is replaced only when the user says so, as an image result is.
    const QString output = vector::AsBuiltOutputPath(pdf);
    if (QFileInfo::exists(output) &&
        !dialogs_.Ask(QStringLiteral("Morvane"),
                      QStringLiteral("OK 中已有竣工图PDF，替换吗？\r\n\r\n%1")
                          .arg(QDir::toNativeSeparators(output)),
                      false)) {
        statusLine_.SetFullText(QStringLiteral("  已取消生成竣工图PDF"));
        return;
    }
    Run(pdf);
}

void AsBuiltAction::Run(const QString& pdf) {
    vector::AsBuiltRequest request;
    request.pdfPath = pdf;
    request.options = session_.Options();
    // Changes the request's copy of the options; the session's own settings stay as they are.
    request.options.pageOffset = 0;
    // The same defaults as morvane-cli asbuilt: composing on the frame is what this is for.
    request.options.applyStandardFrame = true;
    if (!session_.Standard().fileName.isEmpty())
        request.standardFrame =
            processing::SourcePath(session_.WorkingFolder(), session_.Standard().fileName);
    // hardware_concurrency() may return 0 when the count is unknown; the lower bound keeps at
    // least one job.
    request.jobs = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    request.workerProgram = pdfexport::WorkerProgram();

    // Set before RunAsBuilt, since its progress calls can already deliver the next click. stop_ is
    // cleared here once, not before each password attempt, so a stop left from an earlier job does
    // not end this one and a stop during this one also ends the password loop.
    running_ = true;
    stop_ = false;
    action_->setText(kStopCaption);
    WindowProgress progress(statusLine_, stop_);
    vector::AsBuiltResult result = vector::RunAsBuilt(request, progress);
    // A set with a password: asked for, and asked again while the one given is wrong.
    for (bool wrong = false; result.passwordRefused && !stop_; wrong = true) {
        const QString file = QFileInfo(pdf).fileName();
        const std::optional<QString> password = dialogs_.AskText(
            QStringLiteral("输入提示"),
            wrong ? QStringLiteral("密码不对。请重新输入 %1 的打开密码：").arg(file)
                  : QStringLiteral("%1 设有打开密码，请输入密码：").arg(file),
            QString());
        // Cancelling keeps the last refused result, and the report below is made from it.
        if (!password) break;
        request.password = *password;
        // Only the password differs from the previous attempt; the same request and progress
        // object are used again.
        result = vector::RunAsBuilt(request, progress);
    }
    // Caption and flag go back before the closing message is shown, so a click from then on counts
    // as a start and not a stop.
    action_->setText(kCaption);
    running_ = false;

    QString text;
    // The order matters: a written file is reported as success whatever the other flags say, and
    // the error text is the fallback when no flag applies.
    if (result.written) {
        text = QStringLiteral("已生成竣工图PDF：%1\r\n共 %2 页")
                   .arg(QDir::toNativeSeparators(result.output))
                   .arg(result.pages.size());
    } else if (result.stopped) {
        text = QStringLiteral("已停止，未生成竣工图PDF");
    } else if (result.noneConverted) {
        text = vector::NoneConvertedText(request.options.mode);
    } else {
        text = QStringLiteral("未能生成竣工图PDF：%1").arg(result.error);
    }
    // Skipped pages are listed after whichever message was chosen, one line each. They are also
    // part of the page count given above.
    for (const vector::PageRecord& page : result.pages) {
        if (page.outcome == processing::PassOutcome::Skipped)
            text += QStringLiteral("\r\n第%1页 原样保留：%2").arg(page.page).arg(page.reason.TextChinese());
    }
    // The status line has room for one line, so it gets the text up to the first line break; the
    // dialog shows all of it.
    statusLine_.SetFullText(QStringLiteral("  ") + text.section(QStringLiteral("\r\n"), 0, 0));
    dialogs_.ShowMessage(QStringLiteral("Morvane"), text);
}

}  // namespace mainwindow
