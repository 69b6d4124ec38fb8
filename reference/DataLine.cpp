#include "reference/DataLine.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace reference {

bool IsDataLine(std::string_view line) {
  for (const char c : line)
    if (c >= '0' && c <= '9') return true;
  return false;
}

namespace {

#if defined(__SSE2__)
std::uint64_t SeparatorBlock(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('|'))));
}

// Bit b is set when text[from + b] is '|', for the up to 64 bytes from `from` on. The line must be
// at least 16 bytes long: blocks that would pass its end are read ending at the end instead,
// overlapping the ones before (the same bytes give the same bits), so there is no branch per block.
std::uint64_t SeparatorMask(const char* text, std::size_t size, std::size_t from) {
  const std::size_t last = size - 16;
  if (from > last) return SeparatorBlock(text + last) >> (from - last);
  const auto block = [&](std::size_t offset) {
    const std::size_t at = std::min(from + offset, last);
    return SeparatorBlock(text + at) << (at - from);
  };
  return block(0) | block(16) | block(32) | block(48);
}
#endif

}  // namespace

void RecordFields::Split(std::string_view line) {
  constexpr std::size_t kSeparators = Count - 1;
  const char* const text = line.data();
  const std::size_t size = line.size();
  std::size_t start = 0;  // where the current field begins
  std::size_t k = 0;      // the current field
  const auto cut = [&](std::size_t at) {
    Field[k++] = std::string_view(text + start, at - start);
    start = at + 1;
  };
  // Fields are a few bytes long: rather than a search per field, take the separators from one bit
  // mask per 64 bytes where the machine allows.
#if defined(__SSE2__)
  if (size >= 16) {
    for (std::size_t from = 0; from < size && k < kSeparators; from += 64)
      for (auto mask = SeparatorMask(text, size, from); mask != 0 && k < kSeparators; mask &= mask - 1)
        cut(from + static_cast<std::size_t>(__builtin_ctzll(mask)));
  } else
#endif
  {
    for (std::size_t i = 0; i < size && k < kSeparators; ++i)
      if (text[i] == '|') cut(i);
  }
  Field[k] = std::string_view(text + start, size - start);
  for (++k; k < Count; ++k) Field[k] = {};
}

}  // namespace reference
