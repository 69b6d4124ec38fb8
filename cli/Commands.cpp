#include "cli/Commands.h"

namespace cli {

int RunCommand(const Request&) { return kExitOk; }

}  // namespace cli
