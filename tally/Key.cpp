#include "tally/Key.h"

#include "reference/FoldSearchKey.h"
#include "rtl/Cp1251.h"

namespace tally {
namespace {

// Spaces, tabs, the no-break space, hyphen, en and em dash, soft hyphen: spelling, not the name.
bool Ignored(unsigned char b) {
  return b == ' ' || b == '\t' || b == 0xA0 || b == '-' || b == 0x96 || b == 0x97 || b == 0xAD;
}

}  // namespace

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
    unsigned char u = rtl::Cp1251Upper[b];
    if (u == 0xA8) u = 0xC5;  // Ё as Е
    if (u == '.') u = ',';    // "МЛТ-0.25" is "МЛТ-0,25": people type either decimal mark
    key += static_cast<char>(u);
  }
  reference::FoldSearchKey(key);
}

}  // namespace tally
