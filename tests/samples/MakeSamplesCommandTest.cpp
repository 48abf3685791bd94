// morvane-cli make-samples, as a user runs it.
#include "samples/SampleSet.h"

#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::RunCli;

TEST(MakeSamplesCommand, WritesTheWholeSetIntoANewFolder) {
    QTemporaryDir dir;
    // Neither folder level exists yet, and both names hold a space and Chinese characters, so the
    // command must create the parent too and carry such a path through its arguments intact.
    const QString folder = dir.filePath(QStringLiteral("新 项目/样例 图纸"));
    const testsupport::CliResult result = RunCli({QStringLiteral("make-samples"), folder});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    const samples::SampleSet set = samples::DescribeSampleSet();
    for (const samples::SamplePage& page : set.pages) {
        const QString path = QDir(folder).filePath(page.fileName);
        imaging::Canvas canvas;
        ASSERT_TRUE(imaging::LoadImageFile(canvas, path)) << path.toStdString();
        EXPECT_EQ(canvas.Width(), page.width);
        EXPECT_EQ(canvas.Height(), page.height);
        EXPECT_TRUE(result.out.contains(page.fileName));
        // Only the standard frame is compared pixel by pixel with a fresh drawing. The other pages
        // are checked by size and by their name in the output.
        if (page.kind == samples::PageKind::StandardFrame) {
            EXPECT_EQ(testsupport::DifferingPixels(canvas.Image(), samples::DrawSamplePage(page)),
                      0);
        }
    }
    // QFileInfo gives size 0 for a file that does not exist, so this also fails when the PDF was
    // not written.
    EXPECT_GT(QFileInfo(QDir(folder).filePath(set.pdfFileName)).size(), 0);
    // The one extra file is the PDF: ten pages would make eleven files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(),
              static_cast<qsizetype>(set.pages.size()) + 1);  // nothing else, no leftovers
}

TEST(MakeSamplesCommand, RefusesWhatCannotBeAFolder) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("图纸"));
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    // Closing flushes the text to disk before the command meets the file.
    blocker.close();
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
    };
    // Exit code 1 stands for a folder that cannot be made, 2 for a wrong number of arguments.
    const Case cases[] = {
        {"a file where the folder should be", {QStringLiteral("make-samples"), file}, 1},
        {"a file where a parent folder should be",
         {QStringLiteral("make-samples"), file + QStringLiteral("/样例")},
         1},
        {"no folder given", {QStringLiteral("make-samples")}, 2},
        {"two folders given", {QStringLiteral("make-samples"), file, file}, 2},
    };
    for (const Case& c : cases) {
        const testsupport::CliResult result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_FALSE(result.err.isEmpty()) << c.name;
    }
    // Read back after all the runs, to show that no refused command overwrote or replaced the
    // file.
    QFile check(file);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("not a folder"));
}

}  // namespace
