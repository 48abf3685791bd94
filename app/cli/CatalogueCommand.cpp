// catalogue DIR [--out NAME]: the as-built catalogue of the result pages in DIR, as NAME.csv and
// the table pages NAME.png, NAME-2.png, ... (default NAME: 图纸目录, in DIR).
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "catalogue/CatalogueJob.h"

#include <QFileInfo>

namespace cli {

int RunCatalogue(const Invocation& invocation) {
    const CommandSpec& command = invocation.Command();
    const QString dir = invocation.Arguments()[0];
    // A missing folder counts as a bad argument and gives exit status 2, not the status of a
    // catalogue that failed.
    if (!QFileInfo(dir).isDir())
        return BadArguments(command, QStringLiteral("%1 is not a folder").arg(dir));
    const catalogue::CatalogueResult result = catalogue::MakeCatalogue(
        catalogue::DefaultRequest(dir, invocation.Value(QStringLiteral("out"))),
        [](const catalogue::CatalogueRow* row, int, int) {
            // The callback can come without a row, and then there is nothing to print.
            if (!row) return;
            // The columns are separated by tabs, and a row to be checked gets one more at its end.
            // The texts fill their places in a single arg() call, so a "%2" in a title is not
            // taken for a placeholder.
            PrintLine(QStringLiteral("%1\t%2\t%3\t%4\t%5%6")
                          .arg(row->serial)
                          .arg(row->number, row->title, row->sheet, row->file,
                               row->NeedsCheck() ? QStringLiteral("\t请核对") : QString()));
        });
    // Comes before the error is looked at, so the skipped pages are named even when the catalogue
    // fails. Skipped pages alone do not change the exit status.
    for (const catalogue::SkippedPage& page : result.skipped)
        Warn(command, QStringLiteral("skipped %1: %2").arg(page.file, page.reason));
    if (!result.error.isEmpty()) {
        Warn(command, result.error);
        return kExitFailed;
    }
    int toCheck = 0;
    // NeedsCheck() adds 1 for each row it is true for.
    for (const catalogue::CatalogueRow& row : result.rows)
        toCheck += row.NeedsCheck();
    PrintLine(QStringLiteral("%1 drawings, %2 to check%3")
                  .arg(result.rows.size())
                  .arg(toCheck)
                  .arg(result.projectName.isEmpty()
                           ? QString()
                           : QStringLiteral("; project %1").arg(result.projectName)));
    for (const QString& number : result.duplicates)
        PrintLine(QStringLiteral("the same drawing number on several rows: %1").arg(number));
    for (const QString& path : result.written)
        PrintLine(QStringLiteral("wrote %1").arg(path));
    for (const QString& path : result.removed)
        PrintLine(QStringLiteral("removed %1 (a page of an earlier, longer catalogue)").arg(path));
    return kExitOk;
}

}  // namespace cli
