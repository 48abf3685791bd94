// convert IN OUT: load an image file and write it again, in the format OUT's ending selects.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"

namespace cli {

int RunConvert(const Invocation& invocation) {
    const QStringList args = invocation.Arguments();
    imaging::Canvas canvas;
    if (const imaging::FileStatus read = imaging::LoadImageFile(canvas, args[0]); !read) {
        Warn(invocation.Command(),
             QStringLiteral("cannot read %1: %2").arg(args[0], read.Reason()));
        return kExitFailed;
    }
    if (const imaging::FileStatus written = imaging::SaveImageFile(canvas.Image(), args[1]);
        !written) {
        Warn(invocation.Command(),
             QStringLiteral("cannot write %1: %2").arg(args[1], written.Reason()));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace cli
