/*
 * Folds CP1251 text byte by byte so that spellings of a name compare equal, and searches folded
 * text for a folded key. A constant table built at compile time gives the fold of each byte.
 * FoldSearchKey applies it in place. FoldedSearch folds its key once and keeps, for the key's
 * first two bytes, every raw byte that folds to each. FoundIn uses these to pick candidate places
 * in raw text, then confirms each place by folding it.
 */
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
  // Small letters 0xE0..0xFF share their low five bits with their capitals, so 0xE5 first becomes
  // 0xC5. Й, Ъ and Ь keep their own byte in either case.
  for (int b = 0xC0; b < 0x100; ++b) {
    const int capital = 0xC0 + (b & 0x1F);
    const bool neverChanged = capital == 0xC9 || capital == 0xDA || capital == 0xDC;  // Й Ъ Ь
    table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(neverChanged ? b : capital);
  }
  constexpr std::pair<int, char> latinTwins[] = {
      {0xC0, 'A'}, {0xC2, 'B'}, {0xC5, 'E'}, {0xCA, 'K'}, {0xCC, 'M'}, {0xCD, 'H'},
      {0xCE, 'O'}, {0xD0, 'P'}, {0xD1, 'C'}, {0xD2, 'T'}, {0xD5, 'X'},
  };
  // Both cases of a twin go to the Latin capital, so 0xC5 and 0xE5 both end as 'E'.
  for (const auto& [capital, latin] : latinTwins) {
    table[static_cast<std::size_t>(capital)] = static_cast<unsigned char>(latin);
    table[static_cast<std::size_t>(capital + 0x20)] = static_cast<unsigned char>(latin);
  }
  return table;
}

constexpr auto kFold = MakeFoldTable();

unsigned char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }

}  // namespace

void FoldSearchKey(AnsiString& key) {
  const std::size_t length = key.size();
  if (length == 0) return;
  for (std::size_t i = 0; i < length; ++i) key[i] = static_cast<char>(Fold(key[i]));
}

FoldedSearch::FoldedSearch(std::string_view key) : key_(key) {
  FoldSearchKey(key_);
  // Collects the raw bytes whose fold is `folded`, for example 'E', 0xC5 and 0xE5 for 'E'. Fewer
  // than three are padded with the first, so the scan can always compare three bytes.
  const auto spellings = [](unsigned char folded, unsigned char(&out)[3]) {
    int n = 0;
    for (int b = 0; b < 256; ++b)
      if (kFold[static_cast<std::size_t>(b)] == folded) out[n++] = static_cast<unsigned char>(b);
    for (; n < 3; ++n) out[n] = out[0];
  };
  if (key_.empty()) return;
  spellings(static_cast<unsigned char>(key_[0]), first_);
  // A one-byte key looks for its only byte twice; `next` is 0 then, so both loads read the same
  // place.
  spellings(static_cast<unsigned char>(key_.size() > 1 ? key_[1] : key_[0]), second_);
}

bool FoldedSearch::FoundIn(std::string_view text) const {
  const std::size_t n = key_.size();
  if (n == 0 || text.size() < n) return false;
  const char* const t = text.data();
  const std::size_t last = text.size() - n;  // the last place the key can start
  const auto matchesAt = [&](std::size_t at) {
    for (std::size_t k = 0; k < n; ++k)
      if (Fold(t[at + k]) != static_cast<unsigned char>(key_[k])) return false;
    return true;
  };
  const std::size_t next = n > 1 ? 1 : 0;  // where the second byte looked for stands
  std::size_t i = 0;
#if defined(__SSE2__)
  const auto is = [](__m128i v, const unsigned char(&s)[3]) {
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(s[0]))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(s[1])))),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(s[2]))));
  };
  // Sixteen places at a time (the loads end at place + 15 + next <= last + next < size); the
  // places left over are the last sixteen again, overlapping, rather than one by one.
  const auto block = [&](std::size_t at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at + next));
    // A bit is set where the byte at a place and the byte after it could both fold to the key's
    // first two bytes; only these places get the full comparison.
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(is(a, first_), is(b, second_)))); mask != 0;
         mask &= mask - 1)
      if (matchesAt(at + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
    return false;
  };
  // Needs at least sixteen start places. With a 40-byte text and a 3-byte key, last is 37: blocks
  // at 0 and 16, then i is 32 and the last block starts at 22.
  if (last >= 15) {
    for (; i + 15 <= last; i += 16)
      if (block(i)) return true;
    return i <= last && block(last - 15);
  }
#endif
  // Reached only when fewer than sixteen places exist, or when there is no SSE2.
  for (; i <= last; ++i)
    if (matchesAt(i)) return true;
  return false;
}

}  // namespace reference
