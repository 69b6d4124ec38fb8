#include "tally/ListParse.h"

namespace tally {
ListLine ParseListLine(std::string_view, int) { return {}; }
ListFile ReadListFile(const std::string&) { return {}; }
ListFile ParseListText(std::string_view) { return {}; }
std::string WriteList(const std::vector<ListItem>&) { return {}; }
}  // namespace tally
