// convert IN OUT: load an image file and write it again, in the format OUT's ending selects.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"

#include <cstdio>

namespace cli {

int RunConvert(const QStringList& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: morvane-cli convert IN OUT\n");
        return kExitBadArguments;
    }
    imaging::Canvas canvas;
    if (!imaging::LoadImageFile(canvas, args[0])) {
        std::fprintf(stderr, "morvane-cli: cannot read an image from %s\n", qPrintable(args[0]));
        return kExitFailed;
    }
    if (!imaging::SaveImageFile(canvas.Image(), args[1])) {
        std::fprintf(stderr,
                     "morvane-cli: cannot write %s (the ending must be .png, .jpg, jpeg, .bmp, "
                     ".gif or .tif, and the folder must exist and be writable)\n",
                     qPrintable(args[1]));
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace cli
