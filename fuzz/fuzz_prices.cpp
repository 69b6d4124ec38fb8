// Price files as text: "metal;price" lines parse to the model's prices, or the file is an error —
// never a partial list. The file read through the reader (served from memory) gives the same answer
// as the bytes parsed in memory.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "Models.h"
#include "rtl/Encoding.h"
#include "tally/Prices.h"

namespace {

using Prices = std::array<std::optional<fuzz::Units>, 6>;

// Names a metal goes by: Russian (Windows-1251), key, Bank of Russia code for the first four.
int ModelMetal(std::string_view text) {
  static const char* const names[6][3] = {
      {"\xC7\xCE\xCB\xCE\xD2\xCE", "GOLD", "1"},          {"\xD1\xC5\xD0\xC5\xC1\xD0\xCE", "SILVER", "2"},
      {"\xCF\xCB\xC0\xD2\xC8\xCD\xC0", "PLATINUM", "3"},  {"\xCF\xC0\xCB\xCB\xC0\xC4\xC8\xC9", "PALLADIUM", "4"},
      {"\xD0\xD3\xD2\xC5\xCD\xC8\xC9", "RUTHENIUM", ""},  {"\xD2\xC0\xCD\xD2\xC0\xCB", "TANTALUM", ""}};
  const std::string upper = fuzz::ModelUpper(fuzz::ModelTrim(text));
  for (int m = 0; m < 6; ++m)
    for (const char* n : names[m])
      if (*n && upper == n) return m;
  return -1;
}

// nullopt: the file is an error.
std::optional<Prices> Model(const std::vector<std::string>& lines) {
  Prices out;
  bool any = false;
  for (const std::string& raw : lines) {
    const std::string_view line = fuzz::ModelTrim(std::string_view(raw).substr(0, raw.find('#')));
    if (line.empty()) continue;
    const std::size_t semi = line.find(';');
    if (semi == std::string_view::npos || line.find(';', semi + 1) != std::string_view::npos) return std::nullopt;
    const int m = ModelMetal(line.substr(0, semi));
    if (m < 0) return std::nullopt;
    std::string compact;
    for (char c : fuzz::ModelTrim(line.substr(semi + 1)))
      if (c != ' ' && c != '\xA0') compact += c;
    const auto price = fuzz::ModelDecimal(compact, 12);
    if (!price || price->units < 0 || out[static_cast<std::size_t>(m)]) return std::nullopt;
    out[static_cast<std::size_t>(m)] = price->units;
    any = true;
  }
  if (!any) return std::nullopt;
  return out;
}

std::optional<tally::PriceList> Parse(std::string_view bytes) {
  try {
    return tally::ParsePrices(bytes);
  } catch (const tally::PriceError& e) {
    if (!*e.what()) __builtin_trap();  // an error always says why
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::optional<tally::PriceList> got = Parse(in);

  std::optional<tally::PriceList> read;
  try {
    read = tally::ReadPricesFile(fuzz::Memory().Serve("prices.txt", in, fuzz::BlockFor(size)));
  } catch (const tally::PriceError&) {
  }
  if (got.has_value() != read.has_value() || (got && got->PerGram != read->PerGram)) __builtin_trap();

  // Text lines after the reader's rules (a Ctrl-Z ends the file).
  std::vector<std::string> lines = fuzz::ModelDecoded(fuzz::ModelLines(in));
  bool xml = false;
  for (const std::string& l : lines)
    if (const std::string_view t = fuzz::ModelTrim(l); !t.empty()) {
      xml = t.front() == '<';
      break;
    }
  if (xml) {  // the Bank of Russia's form: its own target checks the values
    if (got && (!got->FromBank || got->Date.empty())) __builtin_trap();
    return 0;
  }
  const std::optional<Prices> want = Model(lines);
  if (want.has_value() != got.has_value()) __builtin_trap();
  if (!got) return 0;
  if (got->FromBank || !got->Date.empty()) __builtin_trap();
  for (std::size_t m = 0; m < 6; ++m) {
    const auto& p = got->PerGram[m];
    if (p.has_value() != (*want)[m].has_value() || (p && p->Units() != *(*want)[m])) __builtin_trap();
  }
  return 0;
}
