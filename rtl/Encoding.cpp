#include "rtl/Encoding.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/Cp1251.h"

namespace rtl {
namespace {

// А..я, Ё, ё. Other code points of the Cyrillic block do not count: Windows-1251 text makes them
// from a capital followed by a sign ("У" and a non-breaking space reads as U+04E0).
bool IsRussianLetter(char32_t cp) { return (cp >= 0x410 && cp <= 0x44F) || cp == 0x401 || cp == 0x451; }

}  // namespace

bool LineDecoder::HasHighByte(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool LineDecoder::MayHoldRussianLetter(std::string_view line) {
  const char* const p = line.data();
  const std::size_t size = line.size();
#if defined(__SSE2__)
  // Every line of a large Windows-1251 file comes through here: sixteen bytes at a time, the last
  // sixteen read ending at the line's end (overlapping the ones before) rather than byte by byte.
  if (size >= 16) {
    const __m128i mask = _mm_set1_epi8(static_cast<char>(0xFE)), lead = _mm_set1_epi8(static_cast<char>(0xD0));
    const auto hit = [&](std::size_t at) {
      const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), mask);
      return _mm_movemask_epi8(_mm_cmpeq_epi8(v, lead)) != 0;
    };
    for (std::size_t at = 0; at + 16 < size; at += 16)
      if (hit(at)) return true;
    return hit(size - 16);
  }
#endif
  for (std::size_t i = 0; i < size; ++i)
    if ((static_cast<unsigned char>(p[i]) & 0xFE) == 0xD0) return true;
  return false;
}

bool IsValidUtf8(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  char32_t cp;
  while (p != end) {
    const int n = Utf8Sequence(p, end, &cp);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

void LineDecoder::DecodeSlow(std::string& line) {
  if (lines_ == 1 && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    line.erase(0, 3);
    StartAsUtf8();
  }
  // The line's evidence: Russian letters in well-formed sequences against bytes that start none.
  int letters = 0, stray = 0;
  bool multiByte = false;
  const char* const end = line.data() + line.size();
  for (const char* p = line.data(); p != end;) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    char32_t cp;
    const int n = Utf8Sequence(p, end, &cp);
    if (n == 0) {
      ++stray;
      ++p;
      continue;
    }
    multiByte = true;
    letters += IsRussianLetter(cp);
    p += n;
  }
  if (!multiByte && stray == 0) return;  // ASCII: both readings agree
  const bool utf8Text = state_ == TextEncoding::Utf8;
  bool utf8;
  if (letters == 0 && stray == 0) {
    utf8 = utf8Text;  // well-formed, but "5 µF" is Windows-1251 text as well: the text decides
    if (!utf8Text) return;
  } else {
    utf8 = letters > stray || (utf8Text && letters > 0 && letters == stray);
  }
  if (state_ == TextEncoding::Undecided) {
    state_ = utf8 ? TextEncoding::Utf8 : TextEncoding::Cp1251;
    decidingLine_ = lines_;
  }
  if (!utf8) return;
  // UTF-8 into CP1251 in the same buffer (never longer).
  std::size_t out = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto b0 = static_cast<unsigned char>(line[i]);
    if (b0 < 0x80) {
      line[out++] = line[i++];
      continue;
    }
    char32_t cp = 0;
    const int n = Utf8Sequence(line.data() + i, line.data() + line.size(), &cp);
    if (n == 0) {
      ++stray_;
      ++i;
      line[out++] = '?';
      continue;
    }
    i += static_cast<std::size_t>(n);
    const int b = UnicodeToCp1251(cp);
    line[out++] = static_cast<char>(b < 0 ? '?' : b);
  }
  line.resize(out);
}

}  // namespace rtl
