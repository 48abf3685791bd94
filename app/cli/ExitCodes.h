// Exit codes of morvane-cli, as documented in --help and README.md.
#pragma once

namespace cli {

constexpr int kExitOk = 0;            // the command did its work
constexpr int kExitFailed = 1;        // the command ran, but something could not be done
constexpr int kExitBadArguments = 2;  // unknown command or option, missing argument or folder

}  // namespace cli
