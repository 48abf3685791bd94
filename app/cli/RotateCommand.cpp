// rotate IN ANGLE OUT: turn a page by ANGLE degrees (positive: clockwise) and write it.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"

#include <cmath>

namespace cli {

// Checks the angle before touching a file, then loads, turns and saves the page. The first step
// that fails ends the command with its own message, so a bad angle or an unreadable page never
// reaches the save to OUT.
int RunRotate(const Invocation& invocation) {
    const QStringList args = invocation.Arguments();
    bool numeric = false;
    const double angle = args[1].toDouble(&numeric);
    if (!numeric || !std::isfinite(angle)) {
        return BadArguments(
            invocation.Command(),
            QStringLiteral("ANGLE must be a number of degrees, not '%1'").arg(args[1]));
    }
    imaging::Canvas source, rotated;
    if (const imaging::FileStatus read = imaging::LoadImageFile(source, args[0]); !read) {
        Warn(invocation.Command(),
             QStringLiteral("cannot read %1: %2").arg(args[0], read.Reason()));
        return kExitFailed;
    }
    imaging::RotateCanvas(source, angle, rotated);
    if (const imaging::FileStatus written = imaging::SaveImageFile(rotated.Image(), args[2]);
        !written) {
        Warn(invocation.Command(),
             QStringLiteral("cannot write %1: %2").arg(args[2], written.Reason()));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace cli
