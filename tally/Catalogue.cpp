#include "tally/Catalogue.h"

namespace tally {
bool Entry::HasBadFigure() const { return false; }
Catalogue Catalogue::Load(const std::string&) { return {}; }
std::vector<const Entry*> Catalogue::WithKey(std::string_view) const { return {}; }
std::string SourceOf(const Entry&) { return {}; }
std::string GroupCaption(int) { return {}; }
std::vector<const Entry*> Find(const Catalogue&, std::string_view, int) { return {}; }
}  // namespace tally
