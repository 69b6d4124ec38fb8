#include "tally/Tally.h"

namespace tally {
const char* FateName(Fate) { return ""; }
Match MatchName(const Catalogue&, std::string_view, int) { return {}; }
TallyResult Tally(const Catalogue&, const std::vector<ListLine>&) { return {}; }
}  // namespace tally
