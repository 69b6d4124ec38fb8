#include "tally/Checker.h"

namespace tally {
std::vector<Finding> Check(const std::string&) { return {}; }
}  // namespace tally
