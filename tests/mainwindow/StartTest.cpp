// Starting the window program: `morvane --help` in one language and `--version` answered (with no
// display needed), the folder it starts in when none is named, the message when the user declines
// to choose one, and the folder dialog in Chinese and in the window's font.
#include "WindowTestSupport.h"

#include "mainwindow/Controls.h"
#include "mainwindow/FolderDialog.h"
#include "mainwindow/StartFolder.h"

#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// The exit code stays -1 unless the program finished in time, so a failed start or a timeout
// cannot pass for success.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs the built window program to its end and collects what it wrote. The path comes from a macro
// set by the build.
Run RunWindowProgram(const QStringList& args) {
    QProcess process;
    // No display at all: help and version must not need one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A platform chosen for the test run itself, such as offscreen, would otherwise be inherited
    // and hide a need for a display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MORVANE_GUI_PATH), args);
    Run run;
    // After a minute the default Run is returned; the QProcess destructor then kills a program
    // that is still running.
    if (!process.waitForFinished(60'000)) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace

// The cases share no state. The first runs the real program as a child process, the second calls
// the choice of folder with scripted answers, and the third inspects a folder dialog without
// opening it.
class StartTest final : public QObject {
    Q_OBJECT

  private slots:
    void helpIsInOneLanguageAndVersionIsAnswered() {
        for (const char* flag : {"--help", "-h"}) {
            const Run help = RunWindowProgram({QString::fromLatin1(flag)});
            QCOMPARE(help.exitCode, 0);
            QVERIFY(help.out.startsWith(QStringLiteral("usage: morvane [FOLDER | FILE]")));
            QVERIFY(help.out.contains(QStringLiteral("--version")));
            // English only: no Chinese character anywhere in it.
            static const QRegularExpression han(QStringLiteral("\\p{Han}"));
            QVERIFY2(!help.out.contains(han), qPrintable(help.out));
        }
        for (const char* flag : {"--version", "-v"}) {
            const Run version = RunWindowProgram({QString::fromLatin1(flag)});
            QCOMPARE(version.exitCode, 0);
            // The pattern is anchored at the start and ends in a newline, so "morvane 1.2.3" and a
            // line break pass, but a warning printed before the name fails.
            QVERIFY2(QRegularExpression(QStringLiteral("^morvane \\d+\\.\\d+\\.\\d+\\n$"))
                         .match(version.out)
                         .hasMatch(),
                     qPrintable(version.out));
        }
    }

    void theStartFolderAndADeclinedChoice() {
        // Three different folders, so the result shows which source it was taken from.
        QTemporaryDir own, last, chosen;
        const QString system = QStringLiteral("/usr/bin");
        struct Case {
            QString own, last;
            std::optional<QString> answer;  // the folder box's
            std::optional<QString> start;
            bool asked, told;
        };
        // The program's own folder comes first, then the last one used, then the user's answer.
        // /usr/bin and /etc are passed over although they exist: the second row falls back to the
        // last folder without asking, and the third has to ask. In the fourth there is no last
        // folder and the user declines, so there is no start folder and a message is shown.
        const Case cases[] = {
            {own.path(), last.path(), chosen.path(), own.path(), false, false},
            {system, last.path(), chosen.path(), last.path(), false, false},
            {system, QStringLiteral("/etc"), chosen.path(), chosen.path(), true, false},
            {system, QString(), std::nullopt, std::nullopt, true, true},
        };
        for (const Case& c : cases) {
            // New dialogs for each case, so the counts below start from zero.
            windowtest::ScriptedDialogs dialogs;
            dialogs.folderAnswer = c.answer;
            QCOMPARE(mainwindow::ChooseStartFolder(c.own, c.last, dialogs), c.start);
            // The flag becomes a count, false 0 and true 1, so a second question would fail as
            // well.
            QCOMPARE(dialogs.questions.size(), size_t{c.asked});
            QCOMPARE(dialogs.messages.size(), size_t{c.told});
            if (c.told) {
                // Index 0 is in range here: the count check above leaves the function when it
                // fails.
                QCOMPARE(dialogs.messages[0].text, mainwindow::NoFolderChosenText());
                QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("将退出")));
            }
        }
    }

    void theFolderDialogSpeaksChineseInTheWindowsFont() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("图纸")));
        const QFont font = mainwindow::WindowFont();
        // With no parent, the dialog is owned by this pointer alone.
        const std::unique_ptr<QFileDialog> dialog =
            mainwindow::MakeFolderDialog(nullptr, QStringLiteral("打开图纸目录"), dir.path(), font);
        QCOMPARE(dialog->font(), font);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("选择"));
        QCOMPARE(dialog->labelText(QFileDialog::Reject), QStringLiteral("取消"));
        QCOMPARE(dialog->labelText(QFileDialog::LookIn), QStringLiteral("查找范围："));
        // The dialog's views show the proxy model, so headings and cells are read through it and
        // not from the file system model beneath.
        QAbstractProxyModel* columns = dialog->proxyModel();
        QVERIFY(columns);
        QStringList headers;
        // The order matters further down, where column 2 is read as the type and column 3 as the
        // date.
        for (int section = 0; section < 4; ++section)
            headers << columns->headerData(section, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"名称", "大小", "类型", "修改日期"}));

        // The folder's row, once the model has read the folder.
        auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel());
        QVERIFY(files);
        const QModelIndex folder = files->index(QDir(dir.path()).filePath(QStringLiteral("图纸")));
        QTRY_VERIFY_WITH_TIMEOUT(folder.isValid(), 60'000);
        // An index belongs to one model, and the proxy may order rows differently, so the folder's
        // index is translated before its neighbouring columns are read.
        const QModelIndex row = columns->mapFromSource(folder);
        QCOMPARE(columns->index(row.row(), 2, row.parent()).data().toString(),
                 QStringLiteral("文件夹"));
        // Only the shape is checked, since the folder was made during the test: year first, then
        // month and day, then hours and minutes.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                    .match(columns->index(row.row(), 3, row.parent()).data().toString())
                    .hasMatch());
    }
};

// The test process needs a QApplication of its own because the last case builds a widget; only the
// child processes have their display settings removed.
QTEST_MAIN(StartTest)
#include "StartTest.moc"
