// The pack command's job runner: what it prints where, and its exit codes.
#include "PackFixtures.h"

#include "cli/ExitCodes.h"
#include "cli/PackCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace {

struct Printed {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the job with standard output and error going to files.
Printed RunPrinting(const pack::BindRequest& request) {
    QTemporaryFile out, err;
    if (!out.open() || !err.open()) return {};
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    dup2(out.handle(), STDOUT_FILENO);
    dup2(err.handle(), STDERR_FILENO);
    Printed printed;
    printed.exitCode = cli::RunPackJob(request);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    out.seek(0);
    err.seek(0);
    printed.out = QString::fromLocal8Bit(out.readAll());
    printed.err = QString::fromLocal8Bit(err.readAll());
    return printed;
}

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

    pack::BindRequest request;
    request.folder = temp.path();
    request.output = dir.filePath("竣工图.pdf");
    const Printed printed = RunPrinting(request);
    EXPECT_EQ(printed.exitCode, cli::kExitOk);
    EXPECT_EQ(printed.out, request.output + QLatin1Char('\n'));
    const QStringList warnings = printed.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(warnings.size(), 2) << printed.err.toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("S-02 损坏.jpg")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("S-03 空白.png")));
    EXPECT_TRUE(QFile::exists(request.output));
}

TEST(PackCommand, FailsWhenNothingCanBeBound) {
    QTemporaryDir temp;
    ASSERT_TRUE(WriteAll(QDir(temp.path()).filePath("a.png"), "broken"));
    pack::BindRequest request;
    request.folder = temp.path();
    const Printed printed = RunPrinting(request);
    EXPECT_EQ(printed.exitCode, cli::kExitFailed);
    EXPECT_EQ(printed.out, QString());
    const QStringList lines = printed.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << printed.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("a.png")));
    EXPECT_FALSE(QFile::exists(pack::OutputPathFor(request)));
}

}  // namespace
