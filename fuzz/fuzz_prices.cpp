// Price files as text: "metal;price" lines parse to the model's prices, or the file is an error —
// never a partial list. The reader's rules for price files (Ctrl-Z a byte like any other, UTF-16
// after its byte order mark); any kind of space between thousands; no price below zero or above
// 10^9. The file read through the reader (served from memory) gives the same answer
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

// The length of a space of any kind at s[i]: ' ', a tab, the code page's no-break space, and the
// UTF-8 of U+00A0, U+2000..U+200A, U+202F, U+205F, U+3000 as they stand.
std::size_t Space(std::string_view s, std::size_t i) {
  static const char* const kSpaces[] = {" ", "\t", "\xA0", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (const char* sp : kSpaces)
    if (s.substr(i).rfind(sp, 0) == 0) return std::string_view(sp).size();
  if (s.substr(i, 2) == "\xE2\x80" && i + 2 < s.size() && static_cast<unsigned char>(s[i + 2]) <= 0x8A &&
      static_cast<unsigned char>(s[i + 2]) >= 0x80)
    return 3;
  return 0;
}

// A price: spaces of any kind around; between groups of three digits of the whole part, one space
// each; a number of up to 12 decimals, not below zero, not above 10^9.
std::optional<fuzz::Units> ModelPrice(std::string_view s) {
  while (std::size_t n = Space(s, 0)) s.remove_prefix(n);
  for (bool cut = true; cut;) {
    cut = false;
    for (std::size_t n = 3; n >= 1; --n)
      if (n <= s.size() && Space(s, s.size() - n) == n) {
        s.remove_suffix(n);
        cut = true;
        break;
      }
  }
  // The whole part's groups as written, then the rest.
  std::vector<std::string> groups(1);
  std::string rest;
  bool inWhole = true;
  for (std::size_t i = 0; i < s.size();) {
    if (const std::size_t n = Space(s, i)) {
      if (!inWhole) return std::nullopt;
      groups.emplace_back();
      i += n;
      continue;
    }
    if (s[i] == ',' || s[i] == '.') inWhole = false;
    (inWhole ? groups.back() : rest) += s[i++];
  }
  if (groups.size() > 1) {
    std::string first = groups[0];
    if (!first.empty() && first[0] == '-') first.erase(0, 1);
    if (first.empty() || first.size() > 3 || first.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    for (std::size_t g = 1; g < groups.size(); ++g)
      if (groups[g].size() != 3 || groups[g].find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  }
  std::string compact;
  for (const std::string& g : groups) compact += g;
  const fuzz::ModelNumber price = fuzz::ModelDecimal(compact + rest, 12);
  const fuzz::Units limit = fuzz::Units(1'000'000'000) * 1'000'000'000'000;
  if (price.kind != fuzz::ModelNumber::Number || price.units < 0 || price.units > limit) return std::nullopt;
  return price.units;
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
    const auto price = ModelPrice(line.substr(semi + 1));
    if (!price || out[static_cast<std::size_t>(m)]) return std::nullopt;
    out[static_cast<std::size_t>(m)] = *price;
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

  // Text lines after the reader's rules for price files; a stray byte spoils the file.
  std::vector<int> strays;
  std::vector<std::string> lines = fuzz::ModelTextLines(in, &strays);
  for (const int stray : strays)
    if (stray > 0) {
      if (got) __builtin_trap();
      return 0;
    }
  bool xml = false;
  for (const std::string& l : lines)
    if (const std::string_view t = fuzz::ModelTrim(l); !t.empty()) {
      xml = t.front() == '<';
      break;
    }
  if (xml) {  // the Bank of Russia's form: its own target checks the values
    if (!got) return 0;
    if (!got->FromBank || got->Quotes.empty()) __builtin_trap();
    for (std::size_t m = 0; m < 6; ++m)
      if (got->PerGram[m].has_value() != (got->Dates[m].size() == 10)) __builtin_trap();
    return 0;
  }
  const std::optional<Prices> want = Model(lines);
  if (want.has_value() != got.has_value()) __builtin_trap();
  if (!got) return 0;
  if (got->FromBank || !got->CommonDate().empty() || !got->Quotes.empty()) __builtin_trap();
  for (std::size_t m = 0; m < 6; ++m) {
    const auto& p = got->PerGram[m];
    if (p.has_value() != (*want)[m].has_value() || (p && p->Units() != *(*want)[m])) __builtin_trap();
  }
  return 0;
}
