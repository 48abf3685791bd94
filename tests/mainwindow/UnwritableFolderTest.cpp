// A drawing folder the user may not write to, as an ordinary user meets it: the window says so
// once when it opens the folder, every page that would be saved gives "no permission" as its
// reason (not "the folder does not exist"), and the command line says the same.
//
// Root may write anywhere, so run as root the program takes the identity of the user "nobody"
// before anything else: the folders are then made by, and closed to, that user.
#include "WindowTestSupport.h"

#include "imaging/FileError.h"
#include "mainwindow/DrawingList.h"
#include "processing/DrawingFolder.h"
#include "processing/StatusTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <grp.h>
#include <unistd.h>

using mainwindow::MainWindow;

namespace {

constexpr uid_t kNobody = 65534;

// A folder of two pages, closed for writing once they are in it.
struct LockedFolder {
    QTemporaryDir dir;
    bool Make() {
        if (!dir.isValid()) return false;
        if (!windowtest::WriteBlankPages(dir.path(), {{QStringLiteral("a.png"), QSize(300, 200)},
                                                      {QStringLiteral("b.png"), QSize(300, 200)}}))
            return false;
        return QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                     QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    ~LockedFolder() {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }
};

}  // namespace

class UnwritableFolderTest final : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        LockedFolder probe;
        QVERIFY(probe.Make());
        QVERIFY2(!QFileInfo(probe.dir.path()).isWritable(), "the folder is still writable");
    }

    void theWindowSaysItOnceAndEveryPageGivesTheReason() {
        LockedFolder folder;
        QVERIFY(folder.Make());
        windowtest::ScriptedDialogs dialogs;
        MainWindow window(folder.dir.path(), &dialogs);
        window.show();
        windowtest::Settle(window);
        const mainwindow::Controls& c = window.controls();
        const QString note = processing::FolderNotWritableText(
            imaging::FileErrorTextChinese(imaging::FileError::NoPermission));
        QVERIFY2(c.statusLine->FullText().contains(note), qPrintable(c.statusLine->FullText()));
        QCOMPARE(dialogs.beeps, 1);

        // Saving on (in a mode that finishes a blank page): the page's own reason is the
        // permission, and the note is not repeated.
        c.pageNumberModeButton->click();
        c.autoSaveBox->click();
        windowtest::Settle(window);
        const QString status = c.statusLine->FullText();
        QVERIFY2(status.contains(QStringLiteral("结果无法写入：没有权限")), qPrintable(status));
        QVERIFY(!status.contains(QStringLiteral("目录不存在")));
        QVERIFY(!status.contains(note));
        c.drawingList->setCurrentRow(1);
        windowtest::Settle(window);
        QVERIFY(!c.statusLine->FullText().contains(note));
        QCOMPARE(dialogs.beeps, 1);
        QVERIFY(!QFileInfo::exists(processing::OutputFolderOf(folder.dir.path())));
    }

    void theCommandLineGivesTheSameReason() {
        LockedFolder folder;
        QVERIFY(folder.Make());
        QProcess cli;
        cli.start(QStringLiteral(MORVANE_CLI_PATH),
                  {QStringLiteral("process"), folder.dir.path(), QStringLiteral("--mode"),
                   QStringLiteral("pages"), QStringLiteral("--set"), QStringLiteral("autoSave=on")});
        QVERIFY(cli.waitForFinished(120'000));
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        QCOMPARE(out.count(QStringLiteral("〓〓〓  结果无法写入：没有权限")), 2);
        QVERIFY(!out.contains(QStringLiteral("目录不存在")));
        QVERIFY(!QFileInfo::exists(processing::OutputFolderOf(folder.dir.path())));
    }
};

int main(int argc, char** argv) {
    if (geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            std::perror("unwritable folder test: cannot take the identity of nobody");
            return 1;
        }
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UnwritableFolderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UnwritableFolderTest.moc"
