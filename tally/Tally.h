#pragma once
// Totals of a list against the catalogue. Every line keeps its fate and the reason; totals come from
// matched lines only; arithmetic is exact and checked.
#include <optional>
#include <string>
#include <vector>

#include "rtl/BigAlloc.h"
#include "tally/Catalogue.h"
#include "tally/Decimal.h"
#include "tally/ListParse.h"
#include "tally/Metal.h"

namespace tally {

enum class Fate { Matched, Ambiguous, Unmatched, Invalid };
const char* FateName(Fate f);  // "matched", "ambiguous", "unmatched", "invalid"

// How a name meets the catalogue.
struct Match {
  Fate fate = Fate::Unmatched;
  const Entry* entry = nullptr;           // Matched, or Invalid because of a bad figure
  std::vector<const Entry*> candidates;   // Ambiguous: the first MaxCandidates entries of the key
  std::size_t candidateCount = 0;         // Ambiguous: how many entries have the key
  std::vector<const Entry*> suggestions;  // Unmatched: up to five near keys, nearest first
  std::string reason;                     // Russian (UTF-8); empty when matched
};

inline constexpr std::size_t MaxSuggestions = 5;
// A key held by thousands of entries would otherwise list them all on every line that names it.
inline constexpr std::size_t MaxCandidates = 10;

// A name matches when exactly one entry has its key, or several with equal figures (as numbers;
// the first then stands for them); several with different figures are ambiguous; none is
// unmatched, with up to five suggestions: the entries whose key is a few edits from the name's
// (Catalogue::Nearest), nearest first, then those whose key contains it or is contained in it.
// `group` 1..8 looks only there. A match whose entry has a bad figure is invalid.
Match MatchName(const Catalogue& catalogue, std::string_view cp1251Name, int group = 0);
// The same for a name already keyed (Key).
Match MatchKey(const Catalogue& catalogue, std::string_view key, int group = 0);

struct TallyLine {
  int Line = 0;
  std::string Input;  // CP1251
  std::string Name;   // the name as written, spaces around removed (CP1251); empty when the line has none
  std::optional<std::int64_t> Quantity;  // none when the line itself is invalid
  std::string QuantityText;              // the quantity field as written, invalid ones too (CP1251)
  Match match;
  bool Example = false;         // the matched entry is an example
  PerMetal<Figure> PerPiece{};  // matched lines: the entry's figures
  PerMetal<Decimal> TotalMg{};  // matched lines: figure × quantity
};

struct TallyResult {
  std::vector<TallyLine, rtl::BigAllocator<TallyLine>>
      Lines;  // item lines and invalid lines; blank and comment lines are not
  PerMetal<Decimal> TotalMg{};
  PerMetal<Decimal> TotalG{};
  int LeftOut = 0;                // lines not matched
  bool IncludesExamples = false;  // a matched line is an example
};

// Throws DecimalOverflow only past the 128-bit range, which the limits keep far away, and
// std::bad_alloc when memory runs out (the catalogue builds its indexes on the first look-up).
TallyResult Tally(const Catalogue& catalogue, const std::vector<ListLine>& list);
// The lines as Tally gives them, each left out (Invalid) for `reason` (UTF-8), nothing counted:
// for a front end whose tally could not be made, so that no line goes from view.
TallyResult Uncounted(const std::vector<ListLine>& list, const std::string& reason);

}  // namespace tally
