// The processing options as a command takes them: `--set FIELD=VALUE` for any option, and the
// flags that the option table declares as another name of an option for this command
// (`process --mode edit`, `analyze --exact`).
#pragma once

#include "cli/CommandLine.h"
#include "processing/ProcessingOptions.h"

#include <optional>
#include <vector>

namespace cli {

// The alias flags of `command`, for its table entry (help and parser).
std::vector<OptionSpec> OptionAliasFlags(const char* command);

// Sets the options from the command's alias flags, then from its `--set` assignments in order.
// The first error, when an assignment or a flag's value cannot be taken.
std::optional<QString> ReadOptionFlags(const Invocation& invocation,
                                       processing::ProcessingOptions& options);

}  // namespace cli
