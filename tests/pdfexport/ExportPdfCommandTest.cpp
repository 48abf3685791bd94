// morvane-cli export-pdf as a black box, on an A4 fixture drawn in code.
#include "pdfexport/PageGeometry.h"
#include "support/TestSupport.h"

#include "TestPdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::RunCli;

class PdfExportCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        pdf_ = dir_.filePath(QStringLiteral("设计说明.pdf"));
        ASSERT_TRUE(pdftest::WriteTestPdf(pdf_, 3, pdftest::A4Points()));
    }
    QStringList Files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    QTemporaryDir dir_;
    QString pdf_;
};

TEST_F(PdfExportCommand, WritesNamedPagesAndPrintsOneLinePerPage) {
    const testsupport::CliResult all = RunCli({QStringLiteral("export-pdf"), pdf_});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList pages = {QStringLiteral("设计说明_页面_001.PNG"),
                               QStringLiteral("设计说明_页面_002.PNG"),
                               QStringLiteral("设计说明_页面_003.PNG")};
    EXPECT_EQ(Files(dir_.path()), QStringList({QStringLiteral("设计说明.pdf")}) + pages);
    EXPECT_EQ(all.out.trimmed().split(QLatin1Char('\n')).size(), 3);
    EXPECT_TRUE(all.out.contains(dir_.filePath(pages[1])));
    EXPECT_EQ(QImage(dir_.filePath(pages[0])).size(), QSize(1653, 2339));  // zoom 100

    const QString out = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(out));
    const testsupport::CliResult some = RunCli(
        {QStringLiteral("export-pdf"), pdf_, QStringLiteral("--zoom"), QStringLiteral("50"),
         QStringLiteral("--from"), QStringLiteral("2"), QStringLiteral("--to"), QStringLiteral("9"),
         QStringLiteral("--type"), QStringLiteral("jpg"), QStringLiteral("--out"), out});
    EXPECT_EQ(some.exitCode, 0) << some.err.toStdString();
    EXPECT_TRUE(some.err.contains(QStringLiteral("writing 2 to 3")));  // the end was clamped
    EXPECT_EQ(Files(out), QStringList({QStringLiteral("设计说明_页面_002.jpg"),
                                       QStringLiteral("设计说明_页面_003.jpg")}));
    EXPECT_EQ(QImage(out + QStringLiteral("/设计说明_页面_002.jpg")).size(),
              pdfexport::PageCanvasSize(pdftest::A4Points(), 50));
}

TEST_F(PdfExportCommand, RefusesWhatItCannotUseAndWritesNothing) {
    struct Case {
        QStringList args;  // after "export-pdf FILE"
        int exitCode;
        const char* inError;
    };
    const QString missing = dir_.filePath(QStringLiteral("missing"));
    const Case cases[] = {
        {{QStringLiteral("--type"), QStringLiteral("../x")}, 2, "letters and digits"},
        {{QStringLiteral("--type"), QStringLiteral("png/..")}, 2, "letters and digits"},
        {{QStringLiteral("--type"), QStringLiteral("XYZ")}, 2, "no image format"},
        {{QStringLiteral("--zoom"), QStringLiteral("10")}, 2, "25 to 600"},
        {{QStringLiteral("--zoom"), QStringLiteral("big")}, 2, "25 to 600"},
        {{QStringLiteral("--from"), QStringLiteral("x")}, 2, "not within"},
        {{QStringLiteral("--from"), QStringLiteral("5"), QStringLiteral("--to"),
          QStringLiteral("9")},
         2,
         "not within"},
        {{QStringLiteral("--from"), QStringLiteral("3"), QStringLiteral("--to"),
          QStringLiteral("2")},
         1,
         "nothing written"},
        {{QStringLiteral("--out"), missing}, 2, "not a folder"},
        {{QStringLiteral("--colour"), QStringLiteral("red")}, 2, "Unknown option"},
        {{QStringLiteral("--to")}, 2, "Missing value"},
    };
    for (const Case& c : cases) {
        const testsupport::CliResult result =
            RunCli(QStringList({QStringLiteral("export-pdf"), pdf_}) + c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.inError)))
            << c.args.join(' ').toStdString() << ": " << result.err.toStdString();
        EXPECT_EQ(Files(dir_.path()), QStringList({QStringLiteral("设计说明.pdf")}));
    }
    EXPECT_EQ(RunCli({QStringLiteral("export-pdf")}).exitCode, 2);

    // not a PDF: the command fails
    const QString fake = dir_.filePath(QStringLiteral("fake.pdf"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a pdf");
    file.close();
    const testsupport::CliResult unreadable = RunCli({QStringLiteral("export-pdf"), fake});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.err.contains(QStringLiteral("cannot open")));
}

TEST_F(PdfExportCommand, FailsWhenNoPageCanBeWritten) {
    const QString locked = dir_.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(locked).isWritable()) GTEST_SKIP() << "running as a user who may write anywhere";
    const testsupport::CliResult unwritable =
        RunCli({QStringLiteral("export-pdf"), pdf_, QStringLiteral("--out"), locked,
                QStringLiteral("--zoom"), QStringLiteral("25")});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.out.isEmpty());
    EXPECT_EQ(unwritable.err.count(QStringLiteral("cannot write")), 3);
}

// Pages rendered on several processes are the files one process writes, byte for byte, and
// the lines come in page order.
TEST_F(PdfExportCommand, WorkerProcessesWriteWhatOneProcessWrites) {
    QStringList files[2];
    QString printed[2];
    for (int run = 0; run < 2; ++run) {
        const QString out = dir_.filePath(run == 0 ? QStringLiteral("one") : QStringLiteral("three"));
        ASSERT_TRUE(QDir().mkdir(out));
        const testsupport::CliResult result =
            RunCli({QStringLiteral("export-pdf"), pdf_, QStringLiteral("--out"), out,
                    QStringLiteral("--zoom"), QStringLiteral("40"), QStringLiteral("--jobs"),
                    run == 0 ? QStringLiteral("1") : QStringLiteral("3")});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        printed[run] = result.out;
        for (const QString& name : Files(out)) {
            QFile file(QDir(out).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            files[run] << name + QString::fromLatin1(file.readAll().toHex());
        }
    }
    EXPECT_EQ(files[0].size(), 3);
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(printed[0].count(QStringLiteral("one")), 3);
    EXPECT_EQ(QString(printed[0]).replace(QStringLiteral("one"), QStringLiteral("three")),
              printed[1]);
}

}  // namespace
