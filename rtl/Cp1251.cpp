/*
 * Converts CP1251 bytes to UTF-16 and UTF-8 through Cp1251ToUnicode, and back through
 * UnicodeToCp1251. EncodeOne writes '?' for each code point the code page lacks and clears the
 * caller's lossless flag.
 */
#include "rtl/Cp1251.h"

namespace rtl {

std::string UpperCp1251(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Cp1251Upper[static_cast<unsigned char>(c)]);
  return out;
}

// Encodes by range: U+0416 gives 0xD0 0x96, its top five bits after 0xC0 and its low six after
// 0x80.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string Cp1251ToUtf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = Cp1251ToUnicode(static_cast<unsigned char>(text[i]));
  return out;
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

static char EncodeOne(char32_t cp, bool& lossless) {
  const int b = UnicodeToCp1251(cp);
  if (b >= 0) return static_cast<char>(b);
  lossless = false;
  return '?';
}

std::string Utf16ToCp1251(std::u16string_view text, bool* lossless) {
  bool ok = true;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate with a unit after it consumes that unit and becomes 0x10000, which
    // UnicodeToCp1251 rejects, so the pair yields a single '?'.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) ++i, cp = 0x10000;  // no astral in CP1251
    out += EncodeOne(cp, ok);
  }
  if (lossless) *lossless = ok;
  return out;
}

std::string Utf8ToCp1251(std::string_view text, bool* lossless) {
  bool ok = true;
  std::string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    char32_t cp = 0xFFFD;
    const int n = Utf8Sequence(p, end, &cp);
    // A byte starting no well-formed sequence is skipped alone and encoded as U+FFFD, which gives
    // '?' and clears lossless.
    p += n ? n : 1;
    out += EncodeOne(n ? cp : 0xFFFD, ok);
  }
  if (lossless) *lossless = ok;
  return out;
}

}  // namespace rtl
