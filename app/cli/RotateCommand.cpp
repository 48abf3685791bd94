// rotate IN ANGLE OUT: turn a page by ANGLE degrees (positive: clockwise) and write it.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"

#include <cmath>
#include <cstdio>

namespace cli {

int RunRotate(const QStringList& args) {
    bool numeric = false;
    const double angle = args.size() == 3 ? args[1].toDouble(&numeric) : 0.0;
    if (args.size() != 3 || !numeric || !std::isfinite(angle)) {
        std::fprintf(stderr, "usage: morvane-cli rotate IN ANGLE OUT   (ANGLE in degrees)\n");
        return kExitBadArguments;
    }
    imaging::Canvas source, rotated;
    if (!imaging::LoadImageFile(source, args[0])) {
        std::fprintf(stderr, "morvane-cli: cannot read an image from %s\n", qPrintable(args[0]));
        return kExitFailed;
    }
    imaging::RotateCanvas(source, angle, rotated);
    if (!imaging::SaveImageFile(rotated.Image(), args[2])) {
        std::fprintf(stderr, "morvane-cli: cannot write %s\n", qPrintable(args[2]));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace cli
