// Totals of a list against a catalogue built once per process (the sample data plus a few entries
// made to be ambiguous, equal twins and bad figures): every line's fate agrees with a plain model of
// the matching rule, and the totals equal the model's exact sum, in whole 10^-12 units, of figure ×
// quantity over the lines that matched.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "Models.h"
#include "reference/DataFolder.h"
#include "tally/Catalogue.h"
#include "tally/Key.h"
#include "tally/ListParse.h"
#include "tally/Tally.h"

namespace {

// Lines added to every sample group file: twins with equal figures, a key with different figures in
// two groups and twice in one, a bad figure, examples, the limits.
const char* const kExtra =
    "|901||TWIN-1|1,5|2||||\r\n"
    "|902||TWIN 1|1.50|2,0||||\r\n"
    "|903||AMBI-9|1|||||\r\n"
    "|904||BAD-7|1x|||||\r\n"
    "|905||MAX-1|1000000|1000000|1000000|1000000|1000000|1000000|\r\n"
    "|906||FINE-1|0,000000001|-0,5|||||\xEF\xF0\xE8\xEC\xE5\xF0\r\n";  // «пример»

// A catalogue entry with its six figures read by the model (once, not per input).
struct Known {
  const tally::Entry* entry;
  std::array<fuzz::ModelNumber, 6> figure;
};

struct Files {
  std::vector<std::string> bytes;  // kept alive: the catalogue reads them through the seam
  tally::Catalogue catalogue;
  std::map<std::string, std::vector<Known>, std::less<>> byKey;
};

const Files& Data() {
  static const Files files = [] {
    Files f;
    f.bytes.resize(8);
    for (int g = 1; g <= 8; ++g) {
      const std::filesystem::path p =
          std::filesystem::path(DRAGMET_SOURCE_DIR) / "sample" / "данные" / reference::GroupFileName(g);
      std::ifstream in(p, std::ios::binary);
      std::string& b = f.bytes[static_cast<std::size_t>(g - 1)];
      b.assign(std::istreambuf_iterator<char>(in), {});
      b += kExtra;
      if (g == 3) b += "|907||AMBI-9|2|||||\r\n|908||TWIN1|1,5|2|||||\r\n";
      if (g == 5) b += "|909||AMBI-9|3|||||\r\n|910||AMBI9|4|||||\r\n";
      const std::string path = reference::GroupFilePath(fuzz::Memory().Folder(), g);
      fuzz::Memory().Serve(path.substr(fuzz::Memory().Folder().size() + 1), b);
    }
    f.catalogue = tally::Catalogue::Load(fuzz::Memory().Folder());
    if (f.catalogue.Entries().size() < 80 || !f.catalogue.Warnings().empty()) __builtin_trap();
    for (const tally::Entry& e : f.catalogue.Entries()) {
      Known& k = f.byKey[tally::Key(e.Name())].emplace_back(Known{&e, {}});
      for (std::size_t m = 0; m < 6; ++m) k.figure[m] = fuzz::ModelFigure(e.Field(reference::FirstMetalField + m));
    }
    return f;
  }();
  return files;
}

bool SameFigures(const Known& a, const Known& b) {
  for (std::size_t m = 0; m < 6; ++m) {
    const fuzz::ModelNumber &fa = a.figure[m], &fb = b.figure[m];
    if (fa.kind == fuzz::ModelNumber::Bad || fb.kind == fuzz::ModelNumber::Bad) {
      if (!(fa.kind == fb.kind && a.entry->Field(reference::FirstMetalField + m) == b.entry->Field(reference::FirstMetalField + m))) return false;
    } else if (fa.units != fb.units) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Files& files = Data();
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const tally::ListFile list = tally::ParseListText(in);
  const tally::TallyResult result = tally::Tally(files.catalogue, list.Lines);

  fuzz::Units sum[6] = {};
  int leftOut = 0;
  std::size_t k = 0;
  for (const tally::ListLine& line : list.Lines) {
    if (line.kind == tally::ListLine::Blank || line.kind == tally::ListLine::Comment) continue;
    if (k >= result.Lines.size()) __builtin_trap();
    const tally::TallyLine& got = result.Lines[k++];
    if (got.Line != line.Line) __builtin_trap();
    tally::Fate want = tally::Fate::Invalid;
    const Known* entry = nullptr;
    if (line.kind == tally::ListLine::Item) {
      const std::string key = tally::Key(line.Name);
      std::vector<const Known*> found;
      if (const auto it = files.byKey.find(key); it != files.byKey.end())
        for (const Known& e : it->second)
          if (line.Group == 0 || e.entry->Group == line.Group) found.push_back(&e);
      bool same = !found.empty();
      for (const Known* e : found) same = same && SameFigures(*found.front(), *e);
      if (key.empty()) want = tally::Fate::Invalid;
      else if (found.empty()) want = tally::Fate::Unmatched;
      else if (!same) want = tally::Fate::Ambiguous;
      else {
        entry = found.front();
        bool bad = false;
        for (std::size_t m = 0; m < 6; ++m) bad = bad || entry->figure[m].kind == fuzz::ModelNumber::Bad;
        want = bad ? tally::Fate::Invalid : tally::Fate::Matched;
      }
    }
    if (got.match.fate != want) __builtin_trap();
    if (want != tally::Fate::Matched) {
      ++leftOut;
      if (got.match.reason.empty()) __builtin_trap();
      continue;
    }
    if (got.Example != entry->entry->Example) __builtin_trap();
    for (std::size_t m = 0; m < 6; ++m) {
      const fuzz::Units part = entry->figure[m].units * line.Quantity;
      if (got.TotalMg[m].Units() != part) __builtin_trap();
      sum[m] += part;
    }
  }
  if (k != result.Lines.size() || result.LeftOut != leftOut) __builtin_trap();
  for (std::size_t m = 0; m < 6; ++m) {
    if (result.TotalMg[m].Units() != sum[m]) __builtin_trap();
    if (result.TotalG[m].Units() * 1000 != sum[m]) __builtin_trap();
  }
  return 0;
}
