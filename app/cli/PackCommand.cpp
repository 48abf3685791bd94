#include "cli/PackCommand.h"

#include "cli/ExitCodes.h"

#include <QDir>

#include <cstdio>

namespace cli {

int RunPackJob(const pack::BindRequest& request) {
    const auto warnSkipped = [](const pack::BoundPage& page, int, int) {
        if (page.bound) return;
        std::fprintf(stderr, "morvane-cli pack: skipped %s: %s\n", qPrintable(page.file),
                     qPrintable(page.reason));
        std::fflush(stderr);
    };
    const pack::BindResult result = pack::BindFolder(request, warnSkipped);
    if (!result.written) {
        std::fprintf(stderr, "morvane-cli pack: %s\n", qPrintable(result.error));
        return kExitFailed;
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(result.output)));
    std::fflush(stdout);
    return kExitOk;
}

}  // namespace cli
