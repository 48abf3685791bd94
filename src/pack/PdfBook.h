// Writing the bound pages as one PDF with qpdf's object model and writer.
//
// Each page is one image XObject filling the page's media box; its stream is written exactly as
// PageImage holds it (qpdf is told not to decode or recompress any stream). One bookmark per
// page, opened in the outline pane; the title and producer in the Info dictionary. With `pdfa`,
// the parts PDF/A-2b asks for: the XMP metadata in step with the Info dictionary, an sRGB output
// intent, PDF 1.7; qpdf always writes the document ID. The file is written to a temporary file
// in the target folder and renamed into place, so that a failed write leaves no file behind.
#pragma once

#include "pack/DocumentMetadata.h"
#include "pack/PageImage.h"

#include <QSizeF>
#include <QString>

#include <vector>

namespace pack {

struct BookPage {
    const PageImage* image = nullptr;
    QSizeF mm;  // paper size
    QString bookmark;
};

// The largest page side PDF readers handle in default units (1/72 inch), and that PDF/A allows;
// a larger page is written in bigger units (/UserUnit).
constexpr double kMaxPageSideUnits = 14'400;

// Writes the pages to `path`. Empty on success, else what went wrong.
QString WritePdfBook(const std::vector<BookPage>& pages, const DocumentMetadata& metadata,
                     bool pdfa, const QString& path);

}  // namespace pack
