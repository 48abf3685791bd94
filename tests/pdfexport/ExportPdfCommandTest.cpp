// morvane-cli export-pdf as a black box, on an A4 fixture drawn in code.
#include "pdfexport/PageGeometry.h"
#include "support/TestSupport.h"

#include "TestPdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::RunCli;

// Writes `to` as `from` after `change`, with the encryption `encrypt` sets (if any).
bool Rewrite(const QString& from, const QString& to, const std::function<void(QPDF&)>& change,
             const std::function<void(QPDFWriter&)>& encrypt = {}) {
    try {
        QPDF pdf;
        // qpdf reads objects from the source as it needs them, so `from` must stay in place until
        // the write is done and must not be the same file as `to`.
        pdf.processFile(from.toLocal8Bit().constData());
        change(pdf);
        // Kept in a variable so that the pointer given to the writer stays valid as long as the
        // writer does.
        const QByteArray name = to.toLocal8Bit();
        QPDFWriter writer(pdf, name.constData());
        // Encryption has to be set before write(), which puts out the whole file.
        if (encrypt) encrypt(writer);
        writer.write();
        return true;
    } catch (const std::exception& e) {
        // An exception is recorded as a test failure, and the false result lets the caller's
        // ASSERT_TRUE stop the test.
        ADD_FAILURE() << e.what();
        return false;
    }
}

// Red pixels (a markup's colour) in the part `area` of the image.
int RedPixels(const QImage& image, const QRect& area) {
    // `area` must lie inside the image. QRect's bottom and right are the last row and column
    // within it, hence the <= in both loops.
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The limits leave room for small colour shifts from rendering. White paper fails on
            // green and blue, black text on red.
            if (qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80) ++red;
        }
    }
    return red;
}

// Each test gets its own temporary folder with a three-page A4 document, so the exported pages of
// one test can't be counted in another. The Chinese file name also takes every run through
// non-ASCII paths.
class PdfExportCommand : public ::testing::Test {
  protected:
    // A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        pdf_ = dir_.filePath(QStringLiteral("设计说明.pdf"));
        ASSERT_TRUE(pdftest::WriteTestPdf(pdf_, 3, pdftest::A4Points()));
    }
    // Returns files only, sorted by name: folders that a test creates beside the PDF don't disturb
    // the comparison.
    QStringList Files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    QTemporaryDir dir_;
    QString pdf_;
};

TEST_F(PdfExportCommand, WritesNamedPagesAndPrintsOneLinePerPage) {
    // No options: the pages land beside the PDF, as PNG with the suffix in capitals, at zoom 100.
    const testsupport::CliResult all = RunCli({QStringLiteral("export-pdf"), pdf_});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList pages = {QStringLiteral("设计说明_页面_001.PNG"),
                               QStringLiteral("设计说明_页面_002.PNG"),
                               QStringLiteral("设计说明_页面_003.PNG")};
    EXPECT_EQ(Files(dir_.path()), QStringList({QStringLiteral("设计说明.pdf")}) + pages);
    // Trimming removes the final line feed, which would otherwise count as a fourth, empty line.
    EXPECT_EQ(all.out.trimmed().split(QLatin1Char('\n')).size(), 3);
    EXPECT_TRUE(all.out.contains(dir_.filePath(pages[1])));
    EXPECT_EQ(QImage(dir_.filePath(pages[0])).size(), QSize(1653, 2339));  // zoom 100

    const QString out = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(out));
    // The document has three pages, so --to 9 is cut to 3. That is reported on the error stream,
    // but the run still succeeds.
    const testsupport::CliResult some = RunCli(
        {QStringLiteral("export-pdf"), pdf_, QStringLiteral("--zoom"), QStringLiteral("50"),
         QStringLiteral("--from"), QStringLiteral("2"), QStringLiteral("--to"), QStringLiteral("9"),
         QStringLiteral("--type"), QStringLiteral("jpg"), QStringLiteral("--out"), out});
    EXPECT_EQ(some.exitCode, 0) << some.err.toStdString();
    EXPECT_TRUE(some.err.contains(QStringLiteral("writing 2 to 3")));  // the end was clamped
    EXPECT_EQ(Files(out), QStringList({QStringLiteral("设计说明_页面_002.jpg"),
                                       QStringLiteral("设计说明_页面_003.jpg")}));
    // The expected size comes from the program's own formula, so this checks that the command
    // applies zoom 50, not the formula itself.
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
    // Exit code 2 stands for arguments that can't be used, 1 for a run that wrote nothing. Pages 5
    // to 9 all lie outside a three-page document and give 2; from 3 to 2 names two existing pages
    // but an empty range, and gives 1.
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
        // Without --out the pages would go to this folder, so the PDF standing alone shows that
        // nothing was written.
        EXPECT_EQ(Files(dir_.path()), QStringList({QStringLiteral("设计说明.pdf")}));
    }
    // The command without a file is an argument error as well.
    EXPECT_EQ(RunCli({QStringLiteral("export-pdf")}).exitCode, 2);

    // not a PDF: the command fails
    const QString fake = dir_.filePath(QStringLiteral("fake.pdf"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a pdf");
    // Closing flushes the text to disk before the other process opens the file.
    file.close();
    const testsupport::CliResult unreadable = RunCli({QStringLiteral("export-pdf"), fake});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.err.contains(QStringLiteral("cannot open")));
}

TEST_F(PdfExportCommand, FailsWhenNoPageCanBeWritten) {
    const QString locked = dir_.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // The folder can still be listed and entered, but no file can be created in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // An administrator may write despite the permissions, and the pages would then succeed, so the
    // test is skipped.
    if (QFileInfo(locked).isWritable()) GTEST_SKIP() << "running as a user who may write anywhere";
    const testsupport::CliResult unwritable =
        RunCli({QStringLiteral("export-pdf"), pdf_, QStringLiteral("--out"), locked,
                QStringLiteral("--zoom"), QStringLiteral("25")});
    EXPECT_EQ(unwritable.exitCode, 1);
    // Standard output names written pages only, so it stays empty here.
    EXPECT_TRUE(unwritable.out.isEmpty());
    // One message for each of the three pages: the command goes on after the first failure.
    EXPECT_EQ(unwritable.err.count(QStringLiteral("cannot write")), 3);
}

// Pages rendered on several processes are the files one process writes, byte for byte, and
// the lines come in page order.
TEST_F(PdfExportCommand, WorkerProcessesWriteWhatOneProcessWrites) {
    // Index 0 holds the run with one job, index 1 the run with three. The output folders are named
    // after them, which the comparison of the printed lines relies on.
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
            // Name and content go into one string, so a single list comparison covers both. Hex
            // keeps binary bytes intact in a QString.
            files[run] << name + QString::fromLatin1(file.readAll().toHex());
        }
    }
    // Without this, two empty folders would count as equal.
    EXPECT_EQ(files[0].size(), 3);
    EXPECT_EQ(files[0], files[1]);
    // Exactly one "one" per printed line shows that the word occurs only as the folder name, which
    // makes the replacement below exact.
    EXPECT_EQ(printed[0].count(QStringLiteral("one")), 3);
    // With the folder name exchanged, the first run's lines must equal the second's, order
    // included, even if the workers finish out of turn.
    EXPECT_EQ(QString(printed[0]).replace(QStringLiteral("one"), QStringLiteral("three")),
              printed[1]);
}

// A file that only restricts opens as it is; one with a user password opens with it, and a
// missing or wrong one is said as such, with nothing written.
TEST_F(PdfExportCommand, OpensWithThePasswordAndSaysWhenItIsMissingOrWrong) {
    const QString restricted = dir_.filePath(QStringLiteral("限制.pdf"));
    const QString locked = dir_.filePath(QStringLiteral("加密.pdf"));
    // Returns the function that Rewrite calls on its writer. It captures the bare pointer `user`,
    // so it needs strings that outlive it, as literals do. The flags deny extraction, other
    // changes and printing; an empty user password lets the file open without asking.
    const auto restrict = [](const char* user) {
        return [user](QPDFWriter& writer) {
            writer.setR6EncryptionParameters(user, "owner", true, false, true, true, true, false,
                                             qpdf_r3p_none, true);
        };
    };
    ASSERT_TRUE(Rewrite(pdf_, restricted, [](QPDF&) {}, restrict("")));
    ASSERT_TRUE(Rewrite(pdf_, locked, [](QPDF&) {}, restrict("秘密")));
    struct Case {
        QString pdf;
        QStringList password;
        int exitCode;
        const char* says;
    };
    // An empty `says` is contained in any text, so for the successful runs only the exit code and
    // the files count.
    const Case cases[] = {
        {restricted, {}, 0, ""},
        {locked, {QStringLiteral("--password"), QStringLiteral("秘密")}, 0, ""},
        {locked, {}, 1, "needs a password"},
        {locked, {QStringLiteral("--password"), QStringLiteral("别的")}, 1, "is wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdf.toStdString() + " " + c.password.join(u' ').toStdString());
        const QString out = dir_.filePath(QStringLiteral("out"));
        // The folder is used again by each case. Left in place, it would make mkdir fail, and its
        // old pages would be counted. Removing it when it isn't there yet does no harm.
        QDir(out).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(out));
        const testsupport::CliResult run =
            RunCli(QStringList{QStringLiteral("export-pdf"), c.pdf, QStringLiteral("--out"), out} +
                   c.password);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        // All three pages or none: a refused password must not leave part of the export behind.
        EXPECT_EQ(Files(out).size(), c.exitCode == 0 ? 3 : 0);
    }
}

// Markups are drawn as a viewer shows them, on one process and on several, unless left out.
TEST_F(PdfExportCommand, DrawsAnnotationsUnlessToldNotTo) {
    const QString marked = dir_.filePath(QStringLiteral("批注.pdf"));
    // A red square 100 points wide on page 2's empty lower half, as an annotation's appearance.
    ASSERT_TRUE(Rewrite(pdf_, marked, [](QPDF& pdf) {
        // The stream sets red for stroke and fill and paints a 100 x 100 square. Its BBox has the
        // same size as the annotation's Rect, so the appearance is moved to (200, 200) without
        // being scaled.
        QPDFObjectHandle look = pdf.newStream("1 0 0 RG 1 0 0 rg 0 0 100 100 re f\n");
        look.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        look.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        look.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 100 100]"));
        QPDFObjectHandle annotation = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Square /C [1 0 0] /Rect [200 200 300 300] >>"));
        QPDFObjectHandle appearance = QPDFObjectHandle::newDictionary();
        // /N is the normal appearance, the one shown when the annotation isn't being pointed at or
        // pressed.
        appearance.replaceKey("/N", look);
        annotation.replaceKey("/AP", appearance);
        QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
        annotations.appendItem(annotation);
        // The page list counts from 0, so index 1 is page 2. Any /Annots the page had would be
        // replaced.
        QPDFPageDocumentHelper(pdf).getAllPages()[1].getObjectHandle().replaceKey("/Annots",
                                                                                 annotations);
    }));
    // Points (200..300, y up on an A4 page) at zoom 50: 1.389 pixels a point, y down.
    const double k = 2.778 / 2;
    // Left is 278 + 4 = 282. The top comes from the upper edge at y 300: 541.89 * 1.389 = 753, + 4
    // = 757. The side is 139 - 8 = 131. Pulling each edge in by 4 pixels keeps blended border
    // pixels and rounding out of the count.
    const QRect square(qRound(200 * k) + 4, qRound((841.89 - 300) * k) + 4, qRound(100 * k) - 8,
                       qRound(100 * k) - 8);
    struct Case {
        QStringList args;
        bool drawn;
    };
    // The last case uses two jobs, so the option has to take effect there too and not just in a
    // run with one process.
    const Case cases[] = {
        {{QStringLiteral("--jobs"), QStringLiteral("1")}, true},
        {{QStringLiteral("--jobs"), QStringLiteral("2")}, true},
        {{QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--without-annotations")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const QString out = dir_.filePath(QStringLiteral("out"));
        QDir(out).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(out));
        const testsupport::CliResult run =
            RunCli(QStringList{QStringLiteral("export-pdf"), marked, QStringLiteral("--zoom"),
                               QStringLiteral("50"), QStringLiteral("--out"), out} +
                   c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage page2(out + QStringLiteral("/批注_页面_002.PNG"));
        const QImage page1(out + QStringLiteral("/批注_页面_001.PNG"));
        ASSERT_FALSE(page2.isNull());
        // An exact count: all 131 * 131 = 17161 pixels are red, or none is. A shifted, scaled or
        // partly covered square would fail.
        EXPECT_EQ(RedPixels(page2, square), c.drawn ? square.width() * square.height() : 0);
        // Page 1 has no annotation, so red there would mean that the markup was drawn on the wrong
        // page.
        EXPECT_EQ(RedPixels(page1, square), 0);
    }
}

}  // namespace
