// pack DIR [--out FILE.pdf] [--dpi D] [--pdfa] [--title TEXT]: binds the page images of a folder
// into one PDF. The arguments are parsed into a pack::BindRequest by the command table.
#pragma once

#include "pack/BindFolder.h"

namespace cli {

// Runs the binding: a warning line on standard error for each page skipped (as it is met), the
// PDF's path on standard output once written. kExitOk when the PDF was written, kExitFailed when
// nothing could be bound or the write failed (the reason on standard error).
int RunPackJob(const pack::BindRequest& request);

}  // namespace cli
