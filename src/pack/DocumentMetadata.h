// The document's metadata in its two forms, which PDF/A requires to agree: the Info dictionary's
// strings and the XMP packet, plus the colour profile of the PDF/A output intent.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace pack {

struct DocumentMetadata {
    QString title;
    QString producer;
    QDateTime created;  // also the modification and metadata date; whole seconds are used
};

// "D:20250301093005+08'00'": a date of the Info dictionary, in the time's own offset from UTC.
QString PdfDate(const QDateTime& time);

// "2025-03-01T09:30:05+08:00": the same moment as an XMP date.
QString XmpDate(const QDateTime& time);

// The XMP packet (UTF-8) naming the document PDF/A-2b, with the title, the producer and the
// dates of the Info dictionary.
QByteArray PdfaXmpPacket(const DocumentMetadata& metadata);

// An sRGB ICC profile (version 2.4, display class) for the output intent, as Qt generates it.
QByteArray SrgbProfile();

}  // namespace pack
