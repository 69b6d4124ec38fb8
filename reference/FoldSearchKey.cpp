#include "reference/FoldSearchKey.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace reference {

namespace {

// The fold of every byte: 0xC0..0xFF as the map says (capitals 0xC0..0xDF, small letters
// 0xE0..0xFF), all others unchanged.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  for (int b = 0xC0; b < 0x100; ++b) {
    const int capital = 0xC0 + (b & 0x1F);
    const bool neverChanged = capital == 0xC9 || capital == 0xDA || capital == 0xDC;  // Й Ъ Ь
    table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(neverChanged ? b : capital);
  }
  constexpr std::pair<int, char> latinTwins[] = {
      {0xC0, 'A'}, {0xC2, 'B'}, {0xC5, 'E'}, {0xCA, 'K'}, {0xCC, 'M'}, {0xCD, 'H'},
      {0xCE, 'O'}, {0xD0, 'P'}, {0xD1, 'C'}, {0xD2, 'T'}, {0xD5, 'X'},
  };
  for (const auto& [capital, latin] : latinTwins) {
    table[static_cast<std::size_t>(capital)] = static_cast<unsigned char>(latin);
    table[static_cast<std::size_t>(capital + 0x20)] = static_cast<unsigned char>(latin);
  }
  return table;
}

constexpr auto kFold = MakeFoldTable();

unsigned char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

bool IsLetter(unsigned char folded) {
  return (folded >= 'A' && folded <= 'Z') || (folded >= 'a' && folded <= 'z') || folded >= 0xC0;
}

}  // namespace

void FoldSearchKey(AnsiString& key) {
  const std::size_t length = key.size();
  if (length == 0) return;
  for (std::size_t i = 0; i < length; ++i) key[i] = static_cast<char>(Fold(key[i]));
}

FoldedSearch::FoldedSearch(std::string_view key) : key_(key) {
  FoldSearchKey(key_);
  for (std::size_t i = 0; i < key_.size(); ++i)
    if (IsLetter(static_cast<unsigned char>(key_[i]))) {
      anchor_ = i;
      break;
    }
  if (key_.empty()) return;
  // At most three bytes fold to one: a Latin capital and the two cases of its Cyrillic twin.
  const auto target = static_cast<unsigned char>(key_[anchor_]);
  for (int b = 0; b < 256; ++b)
    if (kFold[static_cast<std::size_t>(b)] == target) spellings_[spellingCount_++] = static_cast<unsigned char>(b);
  for (int i = spellingCount_; i < 4; ++i) spellings_[i] = spellings_[0];
}

bool FoldedSearch::FoundIn(std::string_view text) const {
  const std::size_t n = key_.size();
  if (n == 0 || text.size() < n) return false;
  const char* const t = text.data();
  // Candidate places p hold the anchor's byte at p + anchor_; p runs from 0 to size - n.
  const std::size_t first = anchor_, end = text.size() - n + anchor_ + 1;
  const auto matchesAt = [&](std::size_t at) {
    const char* p = t + (at - anchor_);
    for (std::size_t k = 0; k < n; ++k)
      if (Fold(p[k]) != static_cast<unsigned char>(key_[k])) return false;
    return true;
  };
  std::size_t i = first;
#if defined(__SSE2__)
  const __m128i s0 = _mm_set1_epi8(static_cast<char>(spellings_[0]));
  const __m128i s1 = _mm_set1_epi8(static_cast<char>(spellings_[1]));
  const __m128i s2 = _mm_set1_epi8(static_cast<char>(spellings_[2]));
  for (; i + 16 <= end; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, s0), _mm_cmpeq_epi8(v, s1)), _mm_cmpeq_epi8(v, s2));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0; mask &= mask - 1)
      if (matchesAt(i + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
  }
#endif
  for (; i < end; ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if ((b == spellings_[0] || b == spellings_[1] || b == spellings_[2]) && matchesAt(i)) return true;
  }
  return false;
}

}  // namespace reference
