/*
 * Builds the CSV in memory: CatalogueCsv joins a header and one line for each row, passing the
 * free texts through CsvField, and encodes the whole at the end.
 */
#include "catalogue/CatalogueRows.h"

#include <QStringList>

namespace catalogue {

namespace {

QString CsvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones go on, so that 3"A becomes "3""A".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace

QByteArray CatalogueCsv(const std::vector<CatalogueRow>& rows) {
    QString text = QStringLiteral("序号,图号,图名,图幅,文件,核对,说明\r\n");
    for (const CatalogueRow& row : rows) {
        // The order here must stay that of the header line above.
        const QStringList fields = {
            QString::number(row.serial), CsvField(row.number),
            CsvField(row.title),         CsvField(row.sheet),
            CsvField(row.file),          row.NeedsCheck() ? QStringLiteral("请核对") : QString(),
            CsvField(row.NeedsCheck() ? row.checkReason : QString())};
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace catalogue
