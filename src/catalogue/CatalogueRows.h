// The rows of an as-built catalogue (图纸目录) and their CSV form.
//
// The CSV is what a clerk opens in a spreadsheet: UTF-8 with a byte-order mark (without it the
// common spreadsheet programs take the file for the local code page), CRLF line ends, fields
// quoted where they hold a comma, a quote or a line break. Columns: 序号, 图号, 图名, 图幅, 文件,
// and 核对, which says "请核对" on a row whose number or title could be wrong (reading/
// ReadingCheck.h), so that the clerk checks those first, and 说明, why.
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
    // Marked by the rule of reading/ReadingCheck.h, with the reason (the number's first).
    bool numberNeedsCheck = false;
    bool titleNeedsCheck = false;
    QString checkReason;

    // True when the number or the title could be wrong: the row says 请核对.
    bool NeedsCheck() const { return numberNeedsCheck || titleNeedsCheck; }
};

QByteArray CatalogueCsv(const std::vector<CatalogueRow>& rows);

}  // namespace catalogue
