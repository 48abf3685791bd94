/*
 * Turns one metadata record into the strings and byte streams that a PDF needs. Both date writers
 * take the sign, hours and minutes of the offset from one helper, so the two forms always name the
 * same offset. The XMP packet uses the XMP form and passes the title and producer through an
 * escaping step before placing them in a fixed template.
 */
#include "pack/DocumentMetadata.h"

#include <QColorSpace>

namespace pack {

namespace {

struct Offset {
    QChar sign;
    int hours;
    int minutes;
};

// The sign is kept apart from the size, so a negative offset gives no negative hours or minutes.
// For -12600 seconds the magnitude is 210 minutes, which gives '-', 3 and 30.
Offset OffsetOf(const QDateTime& time) {
    const int seconds = time.offsetFromUtc();
    const int magnitude = std::abs(seconds) / 60;
    return {seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'), magnitude / 60, magnitude % 60};
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Text for an XML element: markup characters escaped, and the control characters that XML 1.0
// does not allow left out.
QString XmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The loop walks UTF-16 units, and the two halves of a surrogate pair pass through
        // unchanged, so characters beyond the basic plane survive.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString PdfDate(const QDateTime& time) {
    const Offset offset = OffsetOf(time);
    return QStringLiteral("D:") + time.toString(QStringLiteral("yyyyMMddHHmmss")) + offset.sign +
           TwoDigits(offset.hours) + QLatin1Char('\'') + TwoDigits(offset.minutes) +
           QLatin1Char('\'');
}

QString XmpDate(const QDateTime& time) {
    const Offset offset = OffsetOf(time);
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + offset.sign +
           TwoDigits(offset.hours) + QLatin1Char(':') + TwoDigits(offset.minutes);
}

// One arg call with three strings fills the template in a single pass, so a title that itself
// contains "%2" is not expanded again. All the dates come from `created`, as in the Info
// dictionary.
QByteArray PdfaXmpPacket(const DocumentMetadata& metadata) {
    const QString date = XmpDate(metadata.created);
    const QString body =
        QStringLiteral(
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "  <rdf:Description rdf:about=\"\"\n"
            "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
            "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
            "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
            "   <dc:format>application/pdf</dc:format>\n"
            "   <dc:title><rdf:Alt><rdf:li "
            "xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
            "   <xmp:CreateDate>%2</xmp:CreateDate>\n"
            "   <xmp:ModifyDate>%2</xmp:ModifyDate>\n"
            "   <xmp:MetadataDate>%2</xmp:MetadataDate>\n"
            "   <pdf:Producer>%3</pdf:Producer>\n"
            "   <pdfaid:part>2</pdfaid:part>\n"
            "   <pdfaid:conformance>B</pdfaid:conformance>\n"
            "  </rdf:Description>\n"
            " </rdf:RDF>\n"
            "</x:xmpmeta>\n")
            .arg(XmlText(metadata.title), date, XmlText(metadata.producer));
    // The packet header's begin attribute is a byte order mark, as XMP requires.
    return QByteArrayLiteral(
               "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n") +
           body.toUtf8() + QByteArrayLiteral("<?xpacket end=\"w\"?>");
}

QByteArray SrgbProfile() {
    return QColorSpace(QColorSpace::SRgb).iccProfile();
}

}  // namespace pack
