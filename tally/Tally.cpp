/*
 * Matches the names of a parsed list against a catalogue and adds up each metal's content. Tally
 * walks the list and makes a TallyLine for each counted line through AddLine, then resolves its
 * name with MatchKey. For a match, it multiplies the entry's per-piece figures by the quantity
 * into per-line and overall sums. MatchKey picks the Fate: an empty key is Invalid, no entry is
 * Unmatched with suggestions, disagreeing entries are Ambiguous, and a bad figure is Invalid.
 * Uncounted builds the same lines with nothing matched.
 */
#include "tally/Tally.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"
#include "tally/Key.h"

namespace tally {
namespace {

// Two entries agree only if every metal's figure and its text pass SameFigure. Entries that agree
// count as one, so a name listed twice with the same figures still matches.
bool SameFigures(const Entry& a, const Entry& b) {
  return std::all_of(AllMetals.begin(), AllMetals.end(), [&](Metal m) {
    return SameFigure(a.FigureOf(m), a.FigureText(m), b.FigureOf(m), b.FigureText(m));
  });
}

std::string BadFigureReason(const Entry& e) {
  std::string metals;
  for (const Metal m : AllMetals)
    if (const Figure f = e.FigureOf(m); f.IsBad()) {
      if (!metals.empty()) metals += ", ";
      metals += std::string(Info(m).Russian) + " «" + rtl::Cp1251ToUtf8(e.FigureText(m)) + "» — " +
                FigureProblemText(f.problem);
    }
  return "цифры записи " + SourceOf(e) + ": " + metals;
}

// The result's line for a list line; none for a blank or comment line.
TallyLine* AddLine(TallyResult& result, const ListLine& item) {
  // Blank and comment lines get no TallyLine, so result.Lines holds only the lines that were
  // counted or left out. The pointer returned points into result.Lines, and callers use it before
  // the next line is added.
  if (item.kind == ListLine::Blank || item.kind == ListLine::Comment) return nullptr;
  TallyLine& line = result.Lines.emplace_back();
  line.Line = item.Line;
  line.Input = item.Input;
  line.Name = item.Name;
  line.QuantityText = item.QuantityText;
  return &line;
}

}  // namespace

const char* FateName(Fate f) {
  switch (f) {
    case Fate::Matched: return "matched";
    case Fate::Ambiguous: return "ambiguous";
    case Fate::Unmatched: return "unmatched";
    case Fate::Invalid: return "invalid";
  }
  // Reached only for a value outside the four named fates.
  return "";
}

Match MatchName(const Catalogue& catalogue, std::string_view cp1251Name, int group) {
  return MatchKey(catalogue, Key(cp1251Name), group);
}

Match MatchKey(const Catalogue& catalogue, std::string_view key, int group) {
  Match out;
  // An empty key is Invalid at once, without a catalogue look-up.
  if (key.empty()) {
    out.fate = Fate::Invalid;
    out.reason = "нет наименования";
    return out;
  }
  std::vector<const Entry*> found = catalogue.WithKey(key);
  // A group above zero keeps only that group's entries; zero or below keeps entries of every
  // group.
  if (group > 0) std::erase_if(found, [group](const Entry* e) { return e->Group != group; });

  if (found.empty()) {
    out.fate = Fate::Unmatched;
    out.reason = group > 0 ? "нет в группе «" + GroupCaption(group) + "»" : "нет в справочнике";
    // The nearest spellings first (a typo), then names holding the name or held in it (a part typed).
    out.suggestions = catalogue.Nearest(key, MaxSuggestions);
    for (const Entry* e : catalogue.Near(key, MaxSuggestions)) {
      // Nearest's picks come first. Near only adds entries not already suggested, and stops once
      // the list holds MaxSuggestions.
      if (out.suggestions.size() == MaxSuggestions) break;
      if (std::find(out.suggestions.begin(), out.suggestions.end(), e) == out.suggestions.end())
        out.suggestions.push_back(e);
    }
    return out;
  }

  bool allSame = true;
  // Each entry is compared with the first one only, and the loop stops at the first that differs.
  for (std::size_t i = 1; i < found.size() && allSame; ++i) allSame = SameFigures(*found[0], *found[i]);
  if (!allSame) {
    out.fate = Fate::Ambiguous;
    // Two entries of one group that differ: only mending the data settles it.
    std::array<const Entry*, reference::GroupCount + 1> firstOfGroup{};  // by tab index
    bool sameGroupTwice = false;
    for (const Entry* e : found) {
      // firstOfGroup keeps the first entry seen in each group, indexed by group number. A later
      // entry of the same group that differs from it means the catalogue disagrees with itself.
      // That selects the message asking for the data to be mended, not for a group field.
      const Entry*& first = firstOfGroup[static_cast<std::size_t>(e->Group)];
      if (!first) first = e;
      else if (!sameGroupTwice && !SameFigures(*first, *e)) sameGroupTwice = true;
    }
    out.reason = sameGroupTwice ? "в одной группе несколько записей с разными цифрами: данные нужно исправить"
                                : "записи в разных группах с разными цифрами: укажите группу третьим полем";
    // candidateCount keeps how many entries were found, before the candidates are cut to
    // MaxCandidates.
    out.candidateCount = found.size();
    if (found.size() > MaxCandidates) found.resize(MaxCandidates);
    out.candidates = std::move(found);
    return out;
  }

  out.entry = found.front();
  // A found entry with a bad figure stays in out.entry, so Tally can still copy its Example flag.
  if (out.entry->HasBadFigure()) {
    out.fate = Fate::Invalid;
    out.reason = BadFigureReason(*out.entry);
    return out;
  }
  out.fate = Fate::Matched;
  return out;
}

// Every counted line becomes Invalid and is counted in LeftOut. A line the list already found
// invalid keeps its own reason; every other line takes the shared reason. No metal totals are
// added.
TallyResult Uncounted(const std::vector<ListLine>& list, const std::string& reason) {
  TallyResult result;
  result.Lines.reserve(list.size());
  for (const ListLine& item : list)
    if (TallyLine* line = AddLine(result, item)) {
      line->match.fate = Fate::Invalid;
      line->match.reason = item.kind == ListLine::Invalid ? item.Reason : reason;
      ++result.LeftOut;
    }
  return result;
}

TallyResult Tally(const Catalogue& catalogue, const std::vector<ListLine>& list) {
  TallyResult result;
  result.Lines.reserve(list.size());
  // Lists repeat names; an unmatched name costs a look for its suggestions. A match costs one
  // look-up, no more than the memo would, so only the others are kept.
  std::unordered_map<std::string, Match> seen;
  std::string key;
  for (const ListLine& item : list) {
    TallyLine* added = AddLine(result, item);
    if (!added) continue;
    TallyLine& line = *added;
    if (item.kind == ListLine::Invalid) {
      line.match.fate = Fate::Invalid;
      line.match.reason = item.Reason;
    } else {
      line.Quantity = item.Quantity;
      // KeyInto refills one buffer for every line. The memo key appends '\0' and a character for
      // the group, so one name asked for in different groups is memoised separately. MatchKey gets
      // only the part before the '\0'.
      KeyInto(item.Name, key);
      const std::size_t keySize = key.size();
      key += '\0';
      key += static_cast<char>('0' + item.Group);
      if (const auto it = seen.find(key); it != seen.end()) {
        line.match = it->second;
      } else {
        line.match = MatchKey(catalogue, std::string_view(key).substr(0, keySize), item.Group);
        // Only non-matches are stored, with their suggestions; a matched name is looked up again
        // each time.
        if (line.match.fate != Fate::Matched) seen.emplace(key, line.match);
      }
    }
    if (line.match.fate == Fate::Matched) {
      const Entry& e = *line.match.entry;
      line.Example = e.Example;
      result.IncludesExamples = result.IncludesExamples || e.Example;
      for (const Metal m : AllMetals) {
        const std::size_t i = Index(m);
        line.PerPiece[i] = e.FigureOf(m);
        // A line's total is its per-piece figure times its quantity, and it is also added to the
        // list's total for that metal.
        line.TotalMg[i] = line.PerPiece[i].Mg() * item.Quantity;
        result.TotalMg[i] += line.TotalMg[i];
      }
    } else {
      ++result.LeftOut;
      // A left-out line still carries the Example flag of an entry rejected for a bad figure, but
      // IncludesExamples is raised by matched lines only.
      if (line.match.entry) line.Example = line.match.entry->Example;
    }
  }
  // The gram totals are derived once, after every line, from the summed TotalMg by
  // DividedByPow10(3); no line's amount is scaled on its own.
  for (std::size_t i = 0; i < MetalCount; ++i) result.TotalG[i] = result.TotalMg[i].DividedByPow10(3);
  return result;
}

}  // namespace tally
