// The rows of an as-built catalogue (图纸目录) and their CSV form.
//
// The CSV is what a clerk opens in a spreadsheet: UTF-8 with a byte-order mark (without it the
// common spreadsheet programs take the file for the local code page), CRLF line ends, fields
// quoted where they hold a comma, a quote or a line break. Columns: 序号, 图号, 图名, 图幅, 文件,
// and 核对, which says "请核对" on a row whose number or title could not be read or was read with
// low confidence, so that the clerk checks those first.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace catalogue {

struct CatalogueRow {
    int serial = 0;  // from 1, in the drawing list's order
    QString number;
    QString title;
    QString sheet;  // A3, A1+1/4 ...; empty when the size is no drawing size
    QString file;   // the page's file name
    int numberConfidence = 0;
    int titleConfidence = 0;

    // True when the number or the title is missing or below the reader's low confidence.
    bool NeedsCheck() const;
};

QByteArray CatalogueCsv(const std::vector<CatalogueRow>& rows);

}  // namespace catalogue
