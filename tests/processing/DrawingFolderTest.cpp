// The drawing list of a working folder: which files are listed, in which order.
#include "processing/DrawingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exercises the folder functions on real temporary folders, which QTemporaryDir removes when a
// test ends. Touch makes empty files, so what is listed here depends on names and places, not on
// picture content. The tests follow a folder from listing its sources to getting its OK folder and
// the paths inside it, and then to the cases where OK is refused. A failed assertion in Touch
// leaves Touch alone; the calling test runs on.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(DrawingFolder, ListsImageEndingsInAnyCaseSortedWithoutCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Near misses stand among the sources: "png" has no dot, ".hidden.png" is a hidden file, and
    // the endings .jpeg, .tif and .txt are not taken.
    const QStringList files = {
        QStringLiteral("b.PNG"),
        QStringLiteral("A.jpg"),
        QStringLiteral("page 10.png"),
        QStringLiteral("page 2.png"),
        QStringLiteral("c.Bmp"),
        QStringLiteral("竣工图框.png"),
        QStringLiteral("设计说明 一.png"),
        QStringLiteral("notes.txt"),
        QStringLiteral("d.jpeg"),
        QStringLiteral("e.tif"),
        QStringLiteral("png"),
        QStringLiteral(".hidden.png"),
    };
    for (const QString& name : files)
        Touch(dir.filePath(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));  // a folder is not a file
    // OK has to exist before the next line, since opening a file for writing does not create its
    // folder.
    ASSERT_TRUE(processing::EnsureOutputFolder(dir.path()));
    Touch(processing::ResultPath(dir.path(), QStringLiteral("a.png")));  // results are not sources

    // Names compare character by character, not by numeric value: "page 10.png" comes before "page
    // 2.png" because '1' sorts before '2'. The Chinese names follow the Latin ones.
    const QStringList expected = {
        QStringLiteral("A.jpg"),           QStringLiteral("b.PNG"),
        QStringLiteral("c.Bmp"),           QStringLiteral("page 10.png"),
        QStringLiteral("page 2.png"),      QStringLiteral("竣工图框.png"),
        QStringLiteral("设计说明 一.png"),
    };
    EXPECT_EQ(processing::ListDrawings(dir.path()), expected);
}

TEST(DrawingFolder, EmptyOrMissingFolderGivesEmptyList) {
    QTemporaryDir dir;
    EXPECT_TRUE(processing::ListDrawings(dir.path()).isEmpty());
    // A folder that does not exist is no error to the caller, just an empty list.
    EXPECT_TRUE(processing::ListDrawings(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(DrawingFolder, OutputFolderIsCreatedOnceAndResultsKeepTheSourceName) {
    QTemporaryDir dir;
    EXPECT_TRUE(processing::EnsureOutputFolder(dir.path()));
    EXPECT_TRUE(processing::EnsureOutputFolder(dir.path()));  // a second start finds it there
    EXPECT_EQ(processing::ResultPath(dir.path(), QStringLiteral("S-01 总图.png")),
              dir.path() + QStringLiteral("/OK/S-01 总图.png"));
    EXPECT_EQ(processing::SourcePath(dir.path(), QStringLiteral("S-01 总图.png")),
              dir.path() + QStringLiteral("/S-01 总图.png"));
}

TEST(DrawingFolder, UnwritableFolderGetsNoOutputFolder) {
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("OK")));  // a file where the folder should go
    EXPECT_FALSE(processing::EnsureOutputFolder(dir.path()));
}

TEST(DrawingFolder, WhyNoResultCanBeWrittenIntoAFolder) {
    using imaging::FileError;
    QTemporaryDir writable, okIsAFile;
    Touch(okIsAFile.filePath(QStringLiteral("OK")));
    struct Case {
        QString folder;
        FileError problem;
    };
    // Each way of failing has its own FileError, so a file named OK is told apart from a folder
    // that is missing.
    const Case cases[] = {
        {writable.path(), FileError::None},
        {okIsAFile.path(), FileError::NotAFile},
        {writable.filePath(QStringLiteral("missing")), FileError::FolderMissing},
        // Never OK in a folder of the system, whoever may write there.
        {QStringLiteral("/usr/bin"), FileError::NoPermission},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processing::OutputFolderProblem(c.folder), c.problem) << c.folder.toStdString();
    // Nothing was made on the way.
    EXPECT_FALSE(QFileInfo::exists(processing::OutputFolderOf(writable.path())));
}

}  // namespace

namespace {

TEST(DrawingFolder, SystemFoldersGetNoOutputFolder) {
    struct Case {
        const char* folder;
        bool system;
    };
    // A path that does not exist counts as a system folder too, so the answer for an unknown place
    // is the refusing one.
    const Case cases[] = {
        {"/", true},
        {"/usr/bin", true},
        {"/etc", true},
        {"/usr/share/doc", true},
        {"/no/such/folder", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processing::IsSystemFolder(QString::fromLatin1(c.folder)), c.system) << c.folder;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The rows above all expect true; this is the case that a function refusing everything would
    // fail.
    EXPECT_FALSE(processing::IsSystemFolder(dir.path()));
    EXPECT_FALSE(processing::EnsureOutputFolder(QStringLiteral("/usr/bin")));
    EXPECT_FALSE(QDir(QStringLiteral("/usr/bin/OK")).exists());
}

}  // namespace
