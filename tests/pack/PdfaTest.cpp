// PDF/A-2b: the identification and the metadata in the XMP packet in step with the Info
// dictionary, the sRGB output intent, the document ID; and the date forms both use.
#include "PackFixtures.h"

#include "pack/BindFolder.h"
#include "pack/DocumentMetadata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <map>

namespace {

// The clock time stays as given and the offset is written beside it, not converted to UTC. The
// sign belongs to hours and minutes together: -12600 seconds is -03:30. An offset of zero is
// spelled out as +00:00 rather than Z.
TEST(DocumentMetadata, DatesInBothFormsKeepTheOffsetFromUtc) {
    const QDate date(2025, 3, 1);
    const QTime time(9, 30, 5);
    struct DateCase {
        int offsetSeconds;
        const char* pdf;
        const char* xmp;
    };
    // clang-format off
    const DateCase cases[] = {
        {8 * 3600,           "D:20250301093005+08'00'", "2025-03-01T09:30:05+08:00"},
        {-(3 * 3600 + 1800), "D:20250301093005-03'30'", "2025-03-01T09:30:05-03:30"},
        {0,                  "D:20250301093005+00'00'", "2025-03-01T09:30:05+00:00"},
    };
    // clang-format on
    for (const DateCase& c : cases) {
        // A zone made from seconds is a fixed offset, so the result doesn't depend on the time
        // zone of the machine.
        const QDateTime moment(date, time, QTimeZone(c.offsetSeconds));
        EXPECT_EQ(pack::PdfDate(moment).toStdString(), c.pdf);
        EXPECT_EQ(pack::XmpDate(moment).toStdString(), c.xmp);
    }
}

// The text of every element of the XMP packet, by qualified name; empty when it is not
// well-formed XML.
std::map<QString, QString> XmpElements(const QByteArray& packet) {
    std::map<QString, QString> elements;
    QXmlStreamReader reader(packet);
    // Holds the element opened last and is not reset when one closes. That suits a packet whose
    // text sits in leaf elements; text following a child would be filed under the child.
    QString current;
    // atEnd is also true after a parse error, so malformed input ends the loop.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) current = reader.qualifiedName().toString();
        // The text is appended because the reader may deliver it in pieces. Elements of the same
        // name are joined as well: two rdf:li entries would give one string. Indentation between
        // elements is skipped.
        if (reader.isCharacters() && !reader.isWhitespace()) elements[current] += reader.text();
    }
    // Drops what was collected before the error, so a broken packet can't pass for a short one.
    if (reader.hasError()) return {};
    return elements;
}

// Reads by fixed position and doesn't check the form. For D:20250301093005-03'30' the sign is at
// 16, the hours at 17 and the minutes at 20, past the apostrophe: -(3 * 3600 + 30 * 60) = -12600.
QDateTime FromPdfDate(const std::string& text) {
    // D:YYYYMMDDHHmmSS+HH'mm'
    const QString s = QString::fromStdString(text);
    const QDateTime local = QDateTime::fromString(s.mid(2, 14), QStringLiteral("yyyyMMddHHmmss"));
    const int sign = s[16] == QLatin1Char('-') ? -1 : 1;
    const int offset = sign * (s.mid(17, 2).toInt() * 3600 + s.mid(20, 2).toInt() * 60);
    // `local` was parsed without a zone; its date and time are kept and the offset from the text
    // is attached.
    return QDateTime(local.date(), local.time(), QTimeZone(offset));
}

TEST(Pdfa, MetadataOutputIntentAndIdAreThereAndAgree) {
    QTemporaryDir temp;
    packtest::PngKind kind;
    ASSERT_TRUE(packtest::WriteTestPng(QDir(temp.path()).filePath("page.png"),
                                       packtest::ColourPicture(QSize(60, 40)), kind));
    pack::BindRequest request;
    request.folder = temp.path();
    // The angle brackets and the ampersand need escaping in XML, and the Chinese characters need
    // Unicode in the Info dictionary.
    request.title = QStringLiteral("竣工图 <第1册> & 附图");
    request.pdfa = true;
    const pack::BindResult result = pack::BindFolder(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_EQ(packtest::QpdfCheckFindings(result.output), QString());

    QPDF pdf;
    pdf.processFile(QFile::encodeName(result.output).constData());
    EXPECT_EQ(pdf.getPDFVersion(), "1.7");
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle trailer = pdf.getTrailer();

    QPDFObjectHandle id = trailer.getKey("/ID");
    ASSERT_TRUE(id.isArray());
    ASSERT_EQ(id.getArrayNItems(), 2);
    EXPECT_EQ(id.getArrayItem(0).getStringValue().size(), 16u);

    QPDFObjectHandle metadata = root.getKey("/Metadata");
    ASSERT_TRUE(metadata.isStream());
    EXPECT_TRUE(metadata.getDict().getKey("/Type").isNameAndEquals("/Metadata"));
    EXPECT_TRUE(metadata.getDict().getKey("/Subtype").isNameAndEquals("/XML"));
    EXPECT_FALSE(metadata.getDict().hasKey("/Filter"));  // readable without decoding
    // Raw data is the stream as stored, so the parse below relies on the absence of a filter
    // checked just above.
    const std::shared_ptr<Buffer> raw = metadata.getRawStreamData();
    const QByteArray packet(reinterpret_cast<const char*>(raw->getBuffer()),
                            static_cast<qsizetype>(raw->getSize()));
    // Not const, because operator[] adds an empty string for a missing name; a missing element
    // then fails its comparison.
    std::map<QString, QString> xmp = XmpElements(packet);
    ASSERT_FALSE(xmp.empty()) << packet.toStdString();
    EXPECT_EQ(xmp["pdfaid:part"], QStringLiteral("2"));
    EXPECT_EQ(xmp["pdfaid:conformance"], QStringLiteral("B"));

    QPDFObjectHandle info = trailer.getKey("/Info");
    ASSERT_TRUE(info.isDictionary());
    // Holds only while the title is the packet's single rdf:li text, since XmpElements joins them.
    EXPECT_EQ(xmp["rdf:li"], request.title);
    EXPECT_EQ(QString::fromStdString(info.getKey("/Title").getUTF8Value()), request.title);
    EXPECT_EQ(xmp["pdf:Producer"], QString::fromStdString(info.getKey("/Producer").getUTF8Value()));
    const QDateTime created = FromPdfDate(info.getKey("/CreationDate").getUTF8Value());
    // Must come before the comparisons, so that two unreadable dates can't count as equal.
    ASSERT_TRUE(created.isValid());
    EXPECT_EQ(FromPdfDate(info.getKey("/ModDate").getUTF8Value()), created);
    for (const char* name : {"xmp:CreateDate", "xmp:ModifyDate", "xmp:MetadataDate"}) {
        SCOPED_TRACE(name);
        // QDateTime compares moments, so the XMP and Info dates may differ in form but not in the
        // instant they name.
        EXPECT_EQ(QDateTime::fromString(xmp[QString::fromLatin1(name)], Qt::ISODate), created);
    }

    QPDFObjectHandle intents = root.getKey("/OutputIntents");
    ASSERT_TRUE(intents.isArray());
    ASSERT_EQ(intents.getArrayNItems(), 1);
    QPDFObjectHandle intent = intents.getArrayItem(0);
    // PDF/A-2 keeps the output intent name of PDF/A-1.
    EXPECT_TRUE(intent.getKey("/S").isNameAndEquals("/GTS_PDFA1"));
    EXPECT_TRUE(intent.getKey("/OutputConditionIdentifier").isString());
    QPDFObjectHandle profile = intent.getKey("/DestOutputProfile");
    ASSERT_TRUE(profile.isStream());
    // Three components, matching the RGB colour space that the profile's own header names below.
    EXPECT_EQ(profile.getDict().getKey("/N").getIntValue(), 3);
    const std::shared_ptr<Buffer> icc = profile.getStreamData();
    // An ICC header is 128 bytes long; the copy and the offsets below need them all.
    ASSERT_GE(icc->getSize(), 128u);
    const std::string header(reinterpret_cast<const char*>(icc->getBuffer()), 128);
    EXPECT_EQ(header.substr(16, 4), "RGB ");  // the profile's colour space
    EXPECT_EQ(header.substr(36, 4), "acsp");  // the ICC signature
    EXPECT_LT(header[8], 5);                  // a version PDF/A-2 accepts (2 or 4)
}

TEST(Pdfa, APlainPdfClaimsNoConformance) {
    QTemporaryDir temp;
    packtest::PngKind kind;
    ASSERT_TRUE(packtest::WriteTestPng(QDir(temp.path()).filePath("page.png"),
                                       packtest::ColourPicture(QSize(60, 40)), kind));
    // Only the folder is set, so this checks the default of `pdfa` as well: neither of the two
    // entries may appear.
    pack::BindRequest request;
    request.folder = temp.path();
    const pack::BindResult result = pack::BindFolder(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    QPDF pdf;
    pdf.processFile(QFile::encodeName(result.output).constData());
    EXPECT_FALSE(pdf.getRoot().hasKey("/Metadata"));
    EXPECT_FALSE(pdf.getRoot().hasKey("/OutputIntents"));
}

}  // namespace
