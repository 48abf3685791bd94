// catalogue DIR [--out NAME]: the as-built catalogue of the result pages in DIR, as NAME.csv and
// the table pages NAME.png, NAME-2.png, ... (default NAME: 图纸目录, in DIR).
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "catalogue/CatalogueJob.h"

#include <QFileInfo>

#include <cstdio>

namespace cli {

int RunCatalogueJob(const QString& dir, const QString& outName) {
    if (!QFileInfo(dir).isDir()) {
        std::fprintf(stderr, "morvane-cli catalogue: %s is not a folder\n", qPrintable(dir));
        return kExitBadArguments;
    }
    const catalogue::CatalogueResult result = catalogue::MakeCatalogue(
        catalogue::DefaultRequest(dir, outName), [](const catalogue::CatalogueRow* row, int, int) {
            if (!row) return;
            std::printf("%d\t%s\t%s\t%s\t%s%s\n", row->serial, qPrintable(row->number),
                        qPrintable(row->title), qPrintable(row->sheet), qPrintable(row->file),
                        row->NeedsCheck() ? "\t请核对" : "");
            std::fflush(stdout);
        });
    for (const catalogue::SkippedPage& page : result.skipped) {
        std::fprintf(stderr, "morvane-cli catalogue: skipped %s: %s\n", qPrintable(page.file),
                     qPrintable(page.reason));
    }
    if (!result.error.isEmpty()) {
        std::fprintf(stderr, "morvane-cli catalogue: %s\n", qPrintable(result.error));
        return kExitFailed;
    }
    int toCheck = 0;
    for (const catalogue::CatalogueRow& row : result.rows)
        toCheck += row.NeedsCheck();
    std::printf("%d drawings, %d to check%s\n", static_cast<int>(result.rows.size()), toCheck,
                result.projectName.isEmpty()
                    ? ""
                    : qPrintable(QStringLiteral("; project %1").arg(result.projectName)));
    for (const QString& path : result.written)
        std::printf("wrote %s\n", qPrintable(path));
    return kExitOk;
}

}  // namespace cli
