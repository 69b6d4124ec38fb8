#include "tally/Formats.h"

namespace tally {
std::optional<TallyFormat> ParseTallyFormat(std::string_view) { return {}; }
std::optional<FindFormat> ParseFindFormat(std::string_view) { return {}; }
std::optional<CheckFormat> ParseCheckFormat(std::string_view) { return {}; }
std::string FormatTally(TallyFormat, const TallyResult&, const TallyOutputContext&, std::vector<std::string>*) { return {}; }
std::string FormatTallyText(const TallyResult&, const TallyOutputContext&) { return {}; }
std::string FormatTallyJson(const TallyResult&, const TallyOutputContext&) { return {}; }
std::string FormatTallyCsv(const TallyResult&, const TallyOutputContext&, bool) { return {}; }
std::string FormatTally1C(const TallyResult&, std::vector<std::string>*) { return {}; }
std::string FormatTallyGost(const TallyResult&) { return {}; }
std::string FormatFind(FindFormat, const std::vector<const Entry*>&) { return {}; }
std::string FormatFindings(CheckFormat, const std::vector<Finding>&) { return {}; }
std::size_t DisplayWidth(std::string_view) { return 0; }
}  // namespace tally
