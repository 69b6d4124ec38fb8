#pragma once
#include "cli/CommandLine.h"

namespace cli {

// Runs the parsed command: its format on stdout (or in the -o file), warnings and errors on
// stderr. Returns the exit status.
int RunCommand(const Request& request);

}  // namespace cli
