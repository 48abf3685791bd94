// morvane-cli as a black box: usage, exit codes, convert and rotate.
#include "support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::RunCli;

// Runs the command-line program through RunCli and judges it from outside, by its exit code, its
// text and the image files it leaves. The cases keep three codes apart: 0 for success, 2 for a
// command line that is wrong in itself, and 1 for a well-formed command whose file work fails. The
// tests share no state; the one that needs files makes its own folder.
TEST(CliImageCommands, UsageAndExitCodes) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* inOutput;  // expected in standard output or standard error
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "usage: morvane-cli"},
        {{QStringLiteral("--version")}, 0, "morvane-cli "},
        {{}, 2, "usage: morvane-cli"},
        {{QStringLiteral("frobnicate")}, 2, "unknown command"},
        {{QStringLiteral("convert"), QStringLiteral("only-one")}, 2, "usage: morvane-cli convert"},
        {{QStringLiteral("rotate"), QStringLiteral("a.png"), QStringLiteral("x"),
          QStringLiteral("b.png")},
         2,
         "usage: morvane-cli rotate"},
    };
    for (const Case& c : cases) {
        // Both streams are searched together below, so a case does not fix which of them carries
        // the text.
        const testsupport::CliResult result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE((result.out + result.err).contains(QString::fromLatin1(c.inOutput)))
            << c.args.join(' ').toStdString();
    }
}

// Every line of every help fits a terminal of 100 columns, Chinese characters taking two.
TEST(CliImageCommands, HelpLinesFitOneHundredColumns) {
    const QStringList commands = {QString(),
                                  QStringLiteral("convert"),
                                  QStringLiteral("rotate"),
                                  QStringLiteral("export-pdf"),
                                  QStringLiteral("process"),
                                  QStringLiteral("report-merge"),
                                  QStringLiteral("analyze"),
                                  QStringLiteral("make-samples"),
                                  QStringLiteral("pack"),
                                  QStringLiteral("catalogue")};
    for (const QString& command : commands) {
        // The empty entry stands for the program's general help: no command is added, so --help is
        // the sole argument.
        QStringList args;
        if (!command.isEmpty()) args << command;
        const testsupport::CliResult result = RunCli(args << QStringLiteral("--help"));
        ASSERT_EQ(result.exitCode, 0) << command.toStdString();
        for (const QString& line : result.out.split(u'\n')) {
            int columns = 0;
            for (const QChar c : line) {
                const char16_t u = c.unicode();
                // Counts UTF-16 units, so a line of 40 characters such as 页 (U+9875) and 20 Latin
                // letters comes to 40 * 2 + 20 = 100 and still passes.
                columns += (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFF60) ? 2 : 1;
            }
            EXPECT_LE(columns, 100) << command.toStdString() << ": " << line.toStdString();
        }
    }
}

TEST(CliImageCommands, ConvertAndRotateWriteTheirResults) {
    QTemporaryDir dir;
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setPixel(0, 0, qRgb(0, 0, 0));
    // The file name has a Chinese character and a space, so the path must survive the passing of
    // arguments unchanged.
    const QString source = dir.filePath(QStringLiteral("页 1.png"));
    ASSERT_TRUE(page.save(source));

    const QString bmp = dir.filePath(QStringLiteral("out.BMP"));
    EXPECT_EQ(RunCli({QStringLiteral("convert"), source, bmp}).exitCode, 0);
    EXPECT_EQ(QImage(bmp).size(), QSize(300, 200));

    const QString turned = dir.filePath(QStringLiteral("turned.png"));
    EXPECT_EQ(RunCli({QStringLiteral("rotate"), source, QStringLiteral("90"), turned}).exitCode, 0);
    // A quarter turn swaps 300 x 200 to 200 x 300, and the rotated page is one pixel larger each
    // way.
    EXPECT_EQ(QImage(turned).size(), QSize(201, 301));

    // Failures: unreadable input, unknown ending, missing folder.
    const testsupport::CliResult missing =
        RunCli({QStringLiteral("convert"), dir.filePath(QStringLiteral("none.png")), bmp});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("cannot read")));
    EXPECT_EQ(RunCli({QStringLiteral("convert"), source, dir.filePath(QStringLiteral("x.tiff"))})
                  .exitCode,
              1);
    // Exit code 1 and not 2 shows that the angle was accepted and that the missing folder is what
    // stops the command.
    EXPECT_EQ(RunCli({QStringLiteral("rotate"), source, QStringLiteral("2"),
                      dir.filePath(QStringLiteral("no/such/x.png"))})
                  .exitCode,
              1);
}

}  // namespace
