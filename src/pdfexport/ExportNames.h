// Names of the exported page images, and the check of the type the user typed.
//
// A page image is named after its PDF: "<folder>/<name without .pdf>_页面_<page>.<type>", the page
// in three digits up to 999 ("_页面_007") and in full from 1000 on ("_页面_1000"), so that no page
// overwrites another's file. The type also picks the image format (imaging/ImageFile.h: the last
// four characters of the path). Paths use '/'.
#pragma once

#include <QString>
#include <QStringList>

namespace pdfexport {

// The PDF files of a folder: plain files directly in it whose names end in .pdf in any letter
// case, as names without folder, sorted case-insensitively (ties by exact text).
QStringList ListPdfFiles(const QString& folder);

// "<folder>/<pdf name>" without its last four characters (the ".pdf"); a name that does not end
// in ".pdf" (any case) is kept whole.
QString ExportBaseName(const QString& folder, const QString& pdfFileName);

// The page field of the name: "007" for 7, "120" for 120, "1000" for 1000.
QString PageNumberField(int page);

// base + "_页面_" + page field + "." + the type without leading and trailing blanks.
QString ExportFilePath(const QString& base, int page, const QString& type);

enum class TypeCheck {
    Accepted,     // a type the encoder table writes (PNG, JPG, JPEG, BMP, GIF, TIF in any case)
    Unsafe,       // empty, or holding a character other than letters and digits ("/", "\", ".")
    Unsupported,  // letters and digits, but no format of the encoder table
};

// Checks the trimmed type text before anything is written.
TypeCheck CheckExportType(const QString& type);

// The message that tells the user why nothing was written; empty for Accepted.
QString TypeRefusalMessage(TypeCheck check, const QString& type);

}  // namespace pdfexport
