// The parts of a PDF that binding pages and the vector route both write with qpdf: an image
// XObject from a page image's stream, the outline of one bookmark per page, the Info dictionary,
// the parts PDF/A-2b asks for, and the write itself, through a temporary file renamed into place.
#pragma once

#include "pack/DocumentMetadata.h"
#include "pack/PageImage.h"

#include <QString>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <vector>

namespace pack {

// A text string (PDFDocEncoding where it suffices, else UTF-16).
QPDFObjectHandle PdfText(const QString& text);

// The image's stream as it is (no decoding, no recompression) with its dictionary.
QPDFObjectHandle ImageObject(QPDF& pdf, const PageImage& image);

// One bookmark per page, in page order, each showing its whole page; `titles` beside `pages`.
QPDFObjectHandle Outline(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages,
                         const std::vector<QString>& titles);

// The title, the producer and the dates in the Info dictionary.
void AddDocumentInfo(QPDF& pdf, const DocumentMetadata& metadata);

// The XMP metadata in step with the Info dictionary and an sRGB output intent.
void AddPdfaParts(QPDF& pdf, const DocumentMetadata& metadata);

// Writes the document to `path` (PDF 1.7 at least; streams as they are, new ones compressed)
// through a temporary file in its folder, renamed into place. With `objectStreams` the objects
// other than streams are packed into compressed object streams (a document of many small
// dictionaries gets much smaller). Empty on success, else what went wrong; on failure nothing
// is left at `path` that was not there.
QString WritePdf(QPDF& pdf, bool pdfa, const QString& path, bool objectStreams = false);

}  // namespace pack
