// pack DIR [--out FILE.pdf] [--dpi D] [--pdfa] [--title TEXT]: binds the page images of a folder
// into one PDF, a page per image, in the drawing list's order.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "pack/BindFolder.h"
#include "processing/PageTexts.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

// Runs the binding: a warning for each page skipped (as it is met), the PDF's path once written.
int RunPackJob(const CommandSpec& command, const pack::BindRequest& request) {
    const auto warnSkipped = [&](const pack::BoundPage& page, int, int) {
        if (!page.bound)
            Warn(command, QStringLiteral("skipped %1: %2").arg(page.file, page.reason));
    };
    const pack::BindResult result = pack::BindFolder(request, warnSkipped);
    if (!result.written) {
        Warn(command, result.error);
        return kExitFailed;
    }
    PrintLine(QDir::toNativeSeparators(result.output));
    return kExitOk;
}

}  // namespace

int RunPack(const Invocation& invocation) {
    const CommandSpec& command = invocation.Command();
    pack::BindRequest request;
    request.folder = invocation.Arguments()[0];
    if (!QFileInfo(request.folder).isDir())
        return BadArguments(command, QStringLiteral("%1 is not a folder").arg(request.folder));
    request.output = invocation.Value(QStringLiteral("out"));
    if (invocation.IsSet(QStringLiteral("dpi"))) {
        bool ok = false;
        const int dpi = invocation.Value(QStringLiteral("dpi")).toInt(&ok);
        if (!ok || dpi < pack::kMinDpi || dpi > pack::kMaxDpi) {
            return BadArguments(command, QStringLiteral("--dpi takes %1 to %2, not '%3'")
                                             .arg(pack::kMinDpi)
                                             .arg(pack::kMaxDpi)
                                             .arg(invocation.Value(QStringLiteral("dpi"))));
        }
        request.dpi = dpi;
    }
    request.pdfa = invocation.IsSet(QStringLiteral("pdfa"));
    request.title = invocation.Value(QStringLiteral("title"));
    // Bookmarks read "number title" where the page can be read; reading costs a decode and the
    // reading of two cells per page, which --file-bookmarks saves.
    if (!invocation.IsSet(QStringLiteral("file-bookmarks")))
        request.bookmarkName = processing::NumberAndTitleOfPages(request.folder);
    return RunPackJob(command, request);
}

}  // namespace cli
