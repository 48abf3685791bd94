// Takes the pictures of the windows that README.md shows besides the main window's own (which
// `morvane --screenshot` takes): the main window with its usage text shown, the PDF export window
// as it opens, a batch in progress, the batch's opening question, the question before a result in
// OK is replaced, and a folder without drawings. scripts/screenshot runs it under Xvfb on a sample
// folder:
//
//   morvane-window-pictures FOLDER OUT_FOLDER
//
// writes usage-text.png, export-window.png, batch-in-progress.png (a frame-swap batch caught at
// its fifth page, its button reading 停止 and the status line "5 / 10"), batch-start-message.png,
// replace-question.png and empty-folder.png. The questions are pictured as they stand over the
// window, from the screen.
#include "mainwindow/Dialogs.h"
#include "mainwindow/DrawingList.h"
#include "mainwindow/MainWindow.h"
#include "processing/Session.h"
#include "pdfexport/ExportWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Lets the window system show and paint what was just shown.
void LetPaint() {
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Save(QWidget& window, const QString& path) {
    QApplication::processEvents();
    if (window.grab().save(path)) return true;
    std::fprintf(stderr, "morvane-window-pictures: cannot write %s\n", qPrintable(path));
    return false;
}

// Boxes that answer at once; a question may be pictured first, standing over `window` as the
// user sees it.
class PictureDialogs final : public mainwindow::Dialogs {
  public:
    QWidget* window = nullptr;
    QString pictureOfNextQuestion;  // where to save it; empty: none
    bool answer = true;
    bool saved = true;  // every picture asked for was written

    void ShowMessage(const QString&, const QString&) override {}
    bool Ask(const QString& title, const QString& text, bool okIsDefault) override {
        if (pictureOfNextQuestion.isEmpty()) return answer;
        const std::unique_ptr<QMessageBox> box =
            mainwindow::MakeQuestionBox(window, title, text, okIsDefault);
        box->show();
        LetPaint();
        const QRect area = window->frameGeometry().united(box->frameGeometry());
        const QPixmap shot =
            window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        saved = saved && shot.save(std::exchange(pictureOfNextQuestion, QString()));
        box->close();
        return answer;
    }
    std::optional<QString> AskText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> AskFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
    void Beep() override {}
};

void SelectByName(mainwindow::MainWindow& window, const QString& name) {
    window.controls().drawingList->setCurrentRow(
        static_cast<int>(window.session().Drawings().indexOf(name)));
    window.session().WaitUntilIdle();
    QApplication::processEvents();
}

void WaitForBatch(mainwindow::MainWindow& window) {
    while (window.session().BatchRunning()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        window.session().WaitUntilIdle();
    }
    QApplication::processEvents();
}

// The batch's opening question (the standard frame selected, results in OK to replace), then the
// question before a batch's result is replaced by a pass in another mode.
bool TakeQuestions(const QString& folder, const QDir& out) {
    PictureDialogs dialogs;
    mainwindow::MainWindow window(folder, &dialogs);
    dialogs.window = &window;
    window.show();
    LetPaint();
    const mainwindow::Controls& c = window.controls();
    SelectByName(window, QStringLiteral("竣工图框.png"));
    c.designateButton->click();
    window.session().WaitUntilIdle();
    c.applyStandardFrameBox->click();
    c.autoSaveBox->click();
    window.session().WaitUntilIdle();
    SelectByName(window, QStringLiteral("竣工图框.png"));
    c.batchButton->click();  // a first batch writes the results
    WaitForBatch(window);
    SelectByName(window, QStringLiteral("竣工图框.png"));
    dialogs.pictureOfNextQuestion = out.filePath(QStringLiteral("batch-start-message.png"));
    dialogs.answer = false;
    c.batchButton->click();
    // Looking at a page in another mode with saving off asks nothing; saving on would replace
    // the batch's result.
    const QString page = window.session().Drawings().filter(QStringLiteral("S-04")).value(0);
    c.autoSaveBox->click();
    SelectByName(window, page);
    c.contentModeButton->click();
    window.session().WaitUntilIdle();
    dialogs.pictureOfNextQuestion = out.filePath(QStringLiteral("replace-question.png"));
    c.autoSaveBox->click();
    window.session().WaitUntilIdle();
    return dialogs.saved && dialogs.pictureOfNextQuestion.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 || !QDir(args[1]).exists()) {
        std::fprintf(stderr, "usage: morvane-window-pictures FOLDER OUT_FOLDER\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const QDir out(args[2]);

    mainwindow::MainWindow window(folder);
    window.show();
    window.controls().usageButton->click();
    if (!Save(window, out.filePath(QStringLiteral("usage-text.png")))) return 1;

    // The export window deletes itself only when the user leaves it.
    const auto exportWindow = std::make_unique<pdfexport::ExportWindow>(folder);
    exportWindow->show();
    if (!Save(*exportWindow, out.filePath(QStringLiteral("export-window.png")))) return 1;
    exportWindow->hide();

    // A batch in progress, on a window whose boxes do not wait.
    PictureDialogs silent;
    mainwindow::MainWindow batchWindow(folder, &silent);
    batchWindow.show();
    const mainwindow::Controls& c = batchWindow.controls();
    const int standard = batchWindow.session().Drawings().indexOf(QStringLiteral("竣工图框.png"));
    if (standard < 0) {
        std::fprintf(stderr, "morvane-window-pictures: no 竣工图框.png in %s\n", qPrintable(folder));
        return 1;
    }
    c.drawingList->setCurrentRow(standard);
    c.designateButton->click();
    c.applyStandardFrameBox->click();
    c.drawingList->setCurrentRow(0);
    bool saved = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (saved || c.drawingList->currentRow() < 4) return;
        saved = Save(batchWindow, out.filePath(QStringLiteral("batch-in-progress.png")));
        c.batchButton->click();  // stop here
    });
    watch.start();
    c.batchButton->click();  // the batch runs on workers; the window shows its reports
    while (!saved && batchWindow.session().BatchRunning())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    watch.stop();
    WaitForBatch(batchWindow);
    if (!saved) return 1;
    batchWindow.hide();

    if (!TakeQuestions(folder, out)) {
        std::fprintf(stderr, "morvane-window-pictures: a question was not pictured\n");
        return 1;
    }

    // A folder without drawings.
    QTemporaryDir empty;
    mainwindow::MainWindow emptyWindow(empty.path(), &silent);
    emptyWindow.show();
    LetPaint();
    return Save(emptyWindow, out.filePath(QStringLiteral("empty-folder.png"))) ? 0 : 1;
}
