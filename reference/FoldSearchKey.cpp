#include "reference/FoldSearchKey.h"

#include <array>

namespace reference {

namespace {

// Result for each byte 0xC0..0xFF (capitals 0xC0..0xDF, small letters 0xE0..0xFF).
constexpr std::array<unsigned char, 64> MakeFoldTable() {
  std::array<unsigned char, 64> table{};
  for (int i = 0; i < 64; ++i) {
    const int capital = 0xC0 + (i & 0x1F);
    const bool neverChanged = capital == 0xC9 || capital == 0xDA || capital == 0xDC;  // Й Ъ Ь
    table[static_cast<std::size_t>(i)] = static_cast<unsigned char>(neverChanged ? 0xC0 + i : capital);
  }
  constexpr std::pair<int, char> latinTwins[] = {
      {0xC0, 'A'}, {0xC2, 'B'}, {0xC5, 'E'}, {0xCA, 'K'}, {0xCC, 'M'}, {0xCD, 'H'},
      {0xCE, 'O'}, {0xD0, 'P'}, {0xD1, 'C'}, {0xD2, 'T'}, {0xD5, 'X'},
  };
  for (const auto& [capital, latin] : latinTwins) {
    table[static_cast<std::size_t>(capital - 0xC0)] = static_cast<unsigned char>(latin);
    table[static_cast<std::size_t>(capital - 0xC0 + 0x20)] = static_cast<unsigned char>(latin);
  }
  return table;
}

constexpr auto kFold = MakeFoldTable();

}  // namespace

void FoldSearchKey(AnsiString& key) {
  const std::size_t length = key.size();
  if (length == 0) return;
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(key[i]);
    if (b >= 0xC0) key[i] = static_cast<char>(kFold[b - 0xC0]);
  }
}

}  // namespace reference
