// The pack command's job runner: what it prints where, and its exit codes.
#include "PackFixtures.h"

#include "pack/BindFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An open failure, a write error (-1) and a short write all give false. An empty array writes 0
// bytes and matches its size of 0, so making an empty file counts as success. The file closes on
// return, so its bytes are out before the command runs.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(PackCommand, PrintsThePdfWrittenAndAWarningPerSkippedPage) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    packtest::PngKind kind;
    ASSERT_TRUE(packtest::WriteTestPng(dir.filePath("S-01 总平面图.png"),
                                       packtest::ColourPicture(QSize(50, 40)), kind));
    ASSERT_TRUE(WriteAll(dir.filePath("S-02 损坏.jpg"), "not a picture"));
    ASSERT_TRUE(WriteAll(dir.filePath("S-03 空白.png"), ""));

    const QString output = dir.filePath("竣工图.pdf");
    const testsupport::CliResult printed =
        testsupport::RunCli({QStringLiteral("pack"), temp.path(), QStringLiteral("--out"), output});
    EXPECT_EQ(printed.exitCode, 0);
    // Compared whole, so a warning that strayed onto standard output would fail here.
    EXPECT_EQ(printed.out, output + QLatin1Char('\n'));
    const QStringList warnings = printed.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A fatal check, because the next lines index both entries. They also fix the order: the
    // warning for S-02 comes before the one for S-03.
    ASSERT_EQ(warnings.size(), 2) << printed.err.toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("S-02 损坏.jpg")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("S-03 空白.png")));
    EXPECT_TRUE(QFile::exists(output));
}

TEST(PackCommand, FailsWhenNothingCanBeBound) {
    QTemporaryDir temp;
    ASSERT_TRUE(WriteAll(QDir(temp.path()).filePath("a.png"), "broken"));
    // Only the folder is set, matching the command line below, which has no --out. OutputPathFor
    // then names the path that must not exist afterwards.
    pack::BindRequest request;
    request.folder = temp.path();
    const testsupport::CliResult printed =
        testsupport::RunCli({QStringLiteral("pack"), temp.path()});
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_EQ(printed.out, QString());
    const QStringList lines = printed.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line names the skipped page; the second is counted but its text is left open.
    ASSERT_EQ(lines.size(), 2) << printed.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("a.png")));
    EXPECT_FALSE(QFile::exists(pack::OutputPathFor(request)));
}

TEST(PackCommand, RefusesBadArgumentsBeforeWriting) {
    QTemporaryDir temp;
    // In turn: no folder, a folder that does not exist, a zero resolution, one that is not a
    // number, and --colour with nothing after it. Each must end with 2, not the 1 of a run that
    // found nothing to bind.
    const QStringList bad[] = {
        {QStringLiteral("pack")},
        {QStringLiteral("pack"), temp.filePath(QStringLiteral("none"))},
        {QStringLiteral("pack"), temp.path(), QStringLiteral("--dpi"), QStringLiteral("0")},
        {QStringLiteral("pack"), temp.path(), QStringLiteral("--dpi"), QStringLiteral("many")},
        {QStringLiteral("pack"), temp.path(), QStringLiteral("--colour")},
    };
    for (const QStringList& args : bad) {
        const testsupport::CliResult run = testsupport::RunCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // The runs share one folder, so this single check after the loop covers them all.
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

}  // namespace
