#include "tally/AtomicWrite.h"

namespace tally {
void WriteFileAtomically(const std::string&, std::string_view) {}
}  // namespace tally
