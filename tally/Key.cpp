#include "tally/Key.h"

#include <array>

#include "reference/FoldSearchKey.h"
#include "reference/GroupCatalogue.h"

namespace tally {
namespace {

constexpr std::array<unsigned char, 256> MakeUpper() {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b - 32);
  for (int b = 0xE0; b <= 0xFF; ++b) t[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b - 32);
  // The small letters of the upper half that are not in the 0xE0..0xFF run.
  constexpr std::pair<int, int> pairs[] = {{0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C},
                                           {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3},
                                           {0xB4, 0xA5}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD}};
  for (const auto& [small, capital] : pairs) t[static_cast<std::size_t>(small)] = static_cast<unsigned char>(capital);
  return t;
}

constexpr auto kUpper = MakeUpper();

// Spaces, tabs, the no-break space, hyphen, en and em dash, soft hyphen: spelling, not the name.
bool Ignored(unsigned char b) {
  return b == ' ' || b == '\t' || b == 0xA0 || b == '-' || b == 0x96 || b == 0x97 || b == 0xAD;
}

}  // namespace

std::string UpperCp1251(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
  return out;
}

std::string Key(std::string_view cp1251Name) {
  std::string key;
  KeyInto(cp1251Name, key);
  return key;
}

void KeyInto(std::string_view cp1251Name, std::string& key) {
  key.clear();
  key.reserve(cp1251Name.size());
  for (const char c : cp1251Name) {
    const auto b = static_cast<unsigned char>(c);
    if (Ignored(b)) continue;
    unsigned char u = kUpper[b];
    if (u == 0xA8) u = 0xC5;  // Ё as Е
    if (u == '.') u = ',';    // "МЛТ-0.25" is "МЛТ-0,25": people type either decimal mark
    key += static_cast<char>(u);
  }
  reference::FoldSearchKey(key);
}

int GroupFromText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '8') return text[0] - '0';
  const std::string upper = UpperCp1251(text);
  for (const reference::ComponentGroup& g : reference::GroupCatalogue)
    if (UpperCp1251(g.Caption) == upper) return g.TabIndex;
  return 0;
}

}  // namespace tally
