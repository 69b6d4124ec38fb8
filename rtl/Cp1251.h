#pragma once
// Windows-1251 <-> Unicode. Everything inside the program is CP1251 bytes; only the edges
// (the screen, the file system) see Unicode.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace rtl {

// The upper half of the code page. 0x98 is unassigned in CP1251; it maps to U+0098 so every
// byte survives a round trip.
inline constexpr std::array<char16_t, 128> Cp1251High = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021', u'\u20AC', u'\u2030',
    u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F', u'\u0452', u'\u2018', u'\u2019', u'\u201C',
    u'\u201D', u'\u2022', u'\u2013', u'\u2014', u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C',
    u'\u045B', u'\u045F', u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407', u'\u00B0', u'\u00B1',
    u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7', u'\u0451', u'\u2116', u'\u0454', u'\u00BB',
    u'\u0458', u'\u0405', u'\u0455', u'\u0457', u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415',
    u'\u0416', u'\u0417', u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F',
    u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427', u'\u0428', u'\u0429',
    u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F', u'\u0430', u'\u0431', u'\u0432', u'\u0433',
    u'\u0434', u'\u0435', u'\u0436', u'\u0437', u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D',
    u'\u043E', u'\u043F', u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444', u'\u0445', u'\u0446', u'\u0447',
    u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D', u'\u044E', u'\u044F',
};

constexpr char16_t Cp1251ToUnicode(unsigned char b) { return b < 0x80 ? char16_t(b) : Cp1251High[b - 0x80]; }

// Whether a code point is one of the spaces the code page lacks: en and em spaces, figure, thin and
// hair spaces, the narrow no-break space (a thousands separator), the ideographic space.
constexpr bool IsOtherSpace(char32_t u) {
  return (u >= 0x2000 && u <= 0x200A) || u == 0x202F || u == 0x205F || u == 0x3000;
}

// The CP1251 byte for a code point, or -1 when the code page cannot write it. The spaces it lacks
// become its no-break space: a number keeps its thousands separator, a name its gap.
constexpr int UnicodeToCp1251(char32_t u) {
  if (u < 0x80) return int(u);
  if (u >= 0x0410 && u <= 0x044F) return int(u - 0x0410 + 0xC0);
  if (IsOtherSpace(u)) return 0xA0;
  for (std::size_t i = 0; i < 0x40; ++i)
    if (Cp1251High[i] == u) return int(0x80 + i);
  return -1;
}

namespace detail {
constexpr std::array<unsigned char, 256> MakeCp1251Upper() {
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
}  // namespace detail

// The capital of each CP1251 byte: Latin and Cyrillic letters (ё as Ё); any other byte as it is.
inline constexpr std::array<unsigned char, 256> Cp1251Upper = detail::MakeCp1251Upper();
// Upper case of CP1251 text, byte by byte with Cp1251Upper; for comparing captions and units.
std::string UpperCp1251(std::string_view text);

// The one UTF-8 codec of the program. A well-formed sequence at the start of [p, end) (no overlong
// form, no surrogate, at most U+10FFFF): its length, 1 to 4, and its code point; 0 when there is none.
constexpr int Utf8Sequence(const char* p, const char* end, char32_t* cp) {
  const auto left = end - p;
  if (left <= 0) return 0;
  const auto byte = [p](int k) { return static_cast<unsigned char>(p[k]); };
  const unsigned char b = byte(0);
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  int extra;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (left <= extra || byte(1) < lo || byte(1) > hi) return 0;
  char32_t c = b & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (k > 1 && (byte(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(k) & 0x3Fu);
  }
  *cp = c;
  return extra + 1;
}
void AppendUtf8(std::string& out, char32_t cp);
// The characters of a UTF-8 text, counted by the bytes that start them (a stray byte is one).
constexpr std::size_t Utf8Length(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::u16string Cp1251ToUtf16(std::string_view text);
std::string Cp1251ToUtf8(std::string_view text);
// Characters the code page cannot write become '?'; *lossless (when given) tells whether any did.
std::string Utf16ToCp1251(std::u16string_view text, bool* lossless = nullptr);
// A byte that starts no well-formed sequence counts as one character the code page lacks.
std::string Utf8ToCp1251(std::string_view text, bool* lossless = nullptr);

// A UTF-8 string literal turned into CP1251 bytes while compiling, so the source stays readable:
// "Идёт обзор"_cp. A character outside the code page does not compile.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <std::size_t N>
struct AnsiLiteral {
  char bytes[N]{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  friend constexpr bool operator==(const AnsiLiteral& a, std::string_view b) { return a.view() == b; }
};

template <std::size_t N>
consteval AnsiLiteral<N> EncodeLiteral(const Utf8Literal<N>& s) {
  AnsiLiteral<N> out;
  const char* p = s.bytes;
  const char* const end = s.bytes + N - 1;  // the last byte is the terminating zero
  while (p != end) {
    char32_t cp = 0;
    const int n = Utf8Sequence(p, end, &cp);
    if (n == 0) throw "not UTF-8";
    p += n;
    const int b = UnicodeToCp1251(cp);
    if (b < 0) throw "character outside CP1251";
    out.bytes[out.size++] = static_cast<char>(b);
  }
  return out;
}

namespace literals {
template <Utf8Literal S>
consteval auto operator""_cp() {
  return EncodeLiteral(S);
}
}  // namespace literals

}  // namespace rtl
