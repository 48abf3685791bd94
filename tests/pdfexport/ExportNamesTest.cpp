// Names of the exported pages, the type check and the list of PDF files.
#include "pdfexport/ExportNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pdfexport;

// Three digits are a minimum width and not a limit: page 7 becomes 007, while 1000 and 12345 are
// neither cut nor refused.
TEST(PdfExportNames, PagesKeepThreeDigitsUpTo999AndAreWrittenInFullAfter) {
    const QString base =
        ExportBaseName(QStringLiteral("/drawings"), QStringLiteral("设计说明.pdf"));
    EXPECT_EQ(base, QStringLiteral("/drawings/设计说明"));
    struct Case {
        int page;
        const char16_t* path;
    };
    const Case cases[] = {
        {7, u"/drawings/设计说明_页面_007.png"},     {12, u"/drawings/设计说明_页面_012.png"},
        {120, u"/drawings/设计说明_页面_120.png"},   {999, u"/drawings/设计说明_页面_999.png"},
        {1000, u"/drawings/设计说明_页面_1000.png"}, {12345, u"/drawings/设计说明_页面_12345.png"},
    };
    // The type is passed with blanks around it, and they must not reach the file name.
    for (const Case& c : cases)
        EXPECT_EQ(ExportFilePath(base, c.page, QStringLiteral(" png ")),
                  QString::fromUtf16(c.path));
    // The suffix is dropped whatever its case; a name without it, as in the next check, is kept
    // whole.
    EXPECT_EQ(ExportBaseName(QStringLiteral("/d"), QStringLiteral("A.PDF")),
              QStringLiteral("/d/A"));
    EXPECT_EQ(ExportBaseName(QStringLiteral("/d"), QStringLiteral("notes")),
              QStringLiteral("/d/notes"));
}

TEST(PdfExportNames, OnlyLettersAndDigitsOfTheEncoderTableAreAccepted) {
    struct Case {
        const char16_t* type;
        TypeCheck check;
    };
    // Empty types and those with other characters than letters and digits are Unsafe; a clean name
    // that the table lacks is Unsupported. Thus tif passes but TIFF does not, and the Chinese word
    // counts as letters.
    const Case cases[] = {
        {u"PNG", TypeCheck::Accepted},     {u"png", TypeCheck::Accepted},
        {u" Jpg ", TypeCheck::Accepted},   {u"JPEG", TypeCheck::Accepted},
        {u"bmp", TypeCheck::Accepted},     {u"GIF", TypeCheck::Accepted},
        {u"tif", TypeCheck::Accepted},     {u"", TypeCheck::Unsafe},
        {u"   ", TypeCheck::Unsafe},       {u"../x", TypeCheck::Unsafe},
        {u"..", TypeCheck::Unsafe},        {u"png/../../etc", TypeCheck::Unsafe},
        {u"a\\b", TypeCheck::Unsafe},      {u"p.ng", TypeCheck::Unsafe},
        {u"png\n", TypeCheck::Accepted},  // a trailing line feed is trimmed like a blank
        {u"p ng", TypeCheck::Unsafe},      {u"XYZ", TypeCheck::Unsupported},
        {u"TIFF", TypeCheck::Unsupported}, {u"图片", TypeCheck::Unsupported},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromUtf16(c.type);
        EXPECT_EQ(CheckExportType(type), c.check) << type.toStdString();
        // A message must exist exactly when the type is refused.
        EXPECT_EQ(TypeRefusalMessage(c.check, type).isEmpty(), c.check == TypeCheck::Accepted);
    }
}

TEST(PdfExportNames, PdfListHoldsPdfFilesInAnyCaseSorted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A.pdf and a.pdf need a file system that tells case apart. The name "pdf" has no dot, and
    // e.pdf.txt only contains the suffix.
    for (const char* name : {"b.PDF", "A.pdf", "c.Pdf", "a.pdf", "d.png", "pdf", "e.pdf.txt"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder with a matching name must stay out of the list.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.pdf")));
    EXPECT_EQ(ListPdfFiles(dir.path()),
              QStringList({QStringLiteral("A.pdf"), QStringLiteral("a.pdf"),
                           QStringLiteral("b.PDF"), QStringLiteral("c.Pdf")}));
    // A folder that doesn't exist gives an empty list.
    EXPECT_TRUE(ListPdfFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

}  // namespace
