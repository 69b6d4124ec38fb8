#include "tally/Metal.h"

namespace tally {
const MetalInfo& Info(Metal) { static MetalInfo i{}; return i; }
}  // namespace tally
