// Small PDF fixtures drawn in code, for the export tests.
#pragma once

#include <QSizeF>
#include <QString>

namespace pdftest {

// Writes a vector PDF of `pageCount` pages of `pointSize` points: a black frame 20 points inside
// the edge, a diagonal, a filled grey square and "第k页" on page k. False when it cannot be
// written.
bool WriteTestPdf(const QString& path, int pageCount, QSizeF pointSize);

// An A4 page in points.
inline QSizeF A4Points() {
    return {595.276, 841.89};
}

}  // namespace pdftest
