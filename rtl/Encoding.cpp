#include "rtl/Encoding.h"

#include <algorithm>

#include "rtl/Cp1251.h"

namespace rtl {
namespace {

bool HasHighByte(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A Russian letter (А..я, Ё, ё) in valid UTF-8: D0 81, D0 90..BF, D1 80..8F, D1 91. Other code
// points of the Cyrillic block do not count: Windows-1251 text makes them from a capital followed
// by a sign ("У" and a non-breaking space reads as U+04E0). Р or С with certain signs right after
// them ("С…") is a Russian letter either way and reads as UTF-8: a UTF-8 line may hold no more
// than one letter ("С2-23"), so one must be enough.
bool HasRussianLetter(std::string_view line) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const auto b = static_cast<unsigned char>(line[i]);
    const auto n = static_cast<unsigned char>(line[i + 1]);
    if ((b == 0xD0 && (n == 0x81 || n >= 0x90)) || (b == 0xD1 && (n <= 0x8F || n == 0x91))) return true;
  }
  return false;
}

// Valid UTF-8 turned into CP1251 in the same buffer (never longer); true when nothing was lost.
bool Utf8ToCp1251InPlace(std::string& line) {
  bool lossless = true;
  std::size_t out = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto b0 = static_cast<unsigned char>(line[i]);
    if (b0 < 0x80) {
      line[out++] = line[i++];
      continue;
    }
    const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
    char32_t cp = b0 & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3Fu);
    i += static_cast<std::size_t>(extra) + 1;
    const int b = UnicodeToCp1251(cp);
    if (b < 0) lossless = false;
    line[out++] = static_cast<char>(b < 0 ? '?' : b);
  }
  line.resize(out);
  return lossless;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p != end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      ++p;
      continue;
    }
    int extra;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      if (b == 0xE0) lo = 0xA0;          // overlong
      if (b == 0xED) hi = 0x9F;          // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      if (b == 0xF0) lo = 0x90;          // overlong
      if (b == 0xF4) hi = 0x8F;          // above U+10FFFF
    } else {
      return false;
    }
    if (end - p <= extra) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int k = 2; k <= extra; ++k)
      if ((p[k] & 0xC0) != 0x80) return false;
    p += extra + 1;
  }
  return true;
}

void LineDecoder::DecodeSlow(std::string& line) {
  ++lines_;
  if (first_) {
    first_ = false;
    if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      line.erase(0, 3);
      bom_ = true;
      state_ = TextEncoding::Utf8;
      decidingLine_ = 1;
    }
  }
  if (!HasHighByte(line)) return;
  const bool valid = IsValidUtf8(line);
  if (state_ == TextEncoding::Undecided) {
    decidingLine_ = lines_;
    if (!valid || !HasRussianLetter(line)) {
      state_ = TextEncoding::Cp1251;
      return;
    }
    state_ = TextEncoding::Utf8;
  }
  if (!valid) {
    ++fallbackLines_;
    return;
  }
  if (!Utf8ToCp1251InPlace(line)) ++lossyLines_;
}

std::string DecodeToCp1251(std::string_view text, TextEncoding* detected) {
  LineDecoder decoder;
  std::string out;
  out.reserve(text.size());
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t stop = text.find_first_of("\r\n", i);
    const std::size_t lineEnd = stop == std::string_view::npos ? text.size() : stop;
    line.assign(text.substr(i, lineEnd - i));
    decoder.Decode(line);
    out += line;
    i = lineEnd;
    if (i < text.size()) {
      const std::size_t endLength = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
      out.append(text.substr(i, endLength));
      i += endLength;
    }
  }
  if (detected) *detected = decoder.Encoding();
  return out;
}

const char* EncodingName(TextEncoding e) {
  switch (e) {
    case TextEncoding::Undecided: return "undecided";
    case TextEncoding::Cp1251: return "windows-1251";
    case TextEncoding::Utf8: return "utf-8";
  }
  return "";
}

}  // namespace rtl
