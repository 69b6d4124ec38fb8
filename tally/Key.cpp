#include "tally/Key.h"

namespace tally {
std::string Key(std::string_view) { return {}; }
std::string UpperCp1251(std::string_view) { return {}; }
int GroupFromText(std::string_view) { return 0; }
}  // namespace tally
