// The encoding detector and the UTF-8 decoding, line by line through the one reader, against a
// plain model of the rule, with the code page taken from the C library's iconv rather than our own
// table; ordinary Windows-1251 text made of Russian words, digits and punctuation is never taken
// for UTF-8; every Windows-1251 character survives a trip through UTF-8.
#include <algorithm>
#include <cstdint>
#include <iconv.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Encoding.h"
#include "ReadLines.h"
#include "rtl/TextFile.h"

namespace {

// Code point of each Windows-1251 byte above 127, from iconv. The one byte the code page leaves
// unassigned, 0x98, is U+0098 to the program so that every byte survives a round trip; the model
// follows that rule (U+0098 in a UTF-8 text is the byte 0x98, not a lost character).
const std::vector<char32_t>& CodePage() {
  static const std::vector<char32_t> table = [] {
    std::vector<char32_t> t(256, 0);
    iconv_t cd = ::iconv_open("UTF-32LE", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) __builtin_trap();
    for (int b = 0x80; b < 0x100; ++b) {
      char in = static_cast<char>(b);
      unsigned char out[4] = {};
      char* ip = &in;
      char* op = reinterpret_cast<char*>(out);
      std::size_t il = 1, ol = 4;
      if (::iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && ol == 0)
        t[static_cast<std::size_t>(b)] = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(cd);
    if (t[0x98] != 0) __builtin_trap();
    t[0x98] = 0x98;
    return t;
  }();
  return table;
}

std::string ToUtf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// UTF-8 decoded the long way: each code point must re-encode to exactly the bytes it came from,
// which rules out overlong forms; surrogates and values past U+10FFFF are refused by value.
bool ModelDecode(std::string_view s, std::vector<char32_t>& cps) {
  cps.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 2) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (ToUtf8(cp) != s.substr(i, len)) return false;
    cps.push_back(cp);
    i += len;
  }
  return true;
}

char ModelToCp1251(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  // The spaces the code page lacks are its no-break space: a number keeps its thousands separator.
  if ((cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000) return '\xA0';
  const auto& t = CodePage();
  for (int b = 0x80; b < 0x100; ++b)
    if (t[static_cast<std::size_t>(b)] == cp) return static_cast<char>(b);
  return '?';
}

// The rule, line by line: a line with bytes above 127 is UTF-8 when its well-formed sequences hold
// more Russian letters (А..я, Ё, ё) than it has bytes that start none (as many, in a text that is
// UTF-8 already), and a line of well-formed UTF-8 without a Russian letter only in a UTF-8 text; a
// UTF-8 line's stray bytes become '?'. The text is UTF-8 after a byte order mark, else as its first
// line that settles one. Lines end at CR, CR LF or LF; an empty text is one empty line.
std::vector<std::string> ModelDecodeText(std::string_view text, rtl::TextEncoding& encoding) {
  encoding = rtl::TextEncoding::Undecided;
  std::vector<std::string> out;
  std::vector<char32_t> cps;
  std::size_t i = 0;
  for (bool first = true;; first = false) {
    std::size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(i, end - i);
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF") {
      line.remove_prefix(3);
      encoding = rtl::TextEncoding::Utf8;
    }
    // The line's sequences, each a code point or a stray byte (U+FFFFFFFF).
    int letters = 0, stray = 0;
    bool high = false;
    cps.clear();
    for (std::size_t k = 0; k < line.size();) {
      const auto b = static_cast<unsigned char>(line[k]);
      high = high || b >= 0x80;
      std::size_t len = 0;
      for (std::size_t n = 1; n <= 4 && k + n <= line.size() && !len; ++n)
        if (std::vector<char32_t> one; ModelDecode(line.substr(k, n), one) && one.size() == 1) {
          len = n;
          cps.push_back(one[0]);
          letters += (one[0] >= 0x410 && one[0] <= 0x44F) || one[0] == 0x401 || one[0] == 0x451;
        }
      if (!len) {
        len = 1;
        ++stray;
        cps.push_back(0xFFFFFFFF);
      }
      k += len;
    }
    bool utf8 = false;
    if (high) {
      if (letters == 0 && stray == 0) {
        utf8 = encoding == rtl::TextEncoding::Utf8;
      } else {
        utf8 = letters > stray || (encoding == rtl::TextEncoding::Utf8 && letters > 0 && letters == stray);
        if (encoding == rtl::TextEncoding::Undecided) encoding = utf8 ? rtl::TextEncoding::Utf8 : rtl::TextEncoding::Cp1251;
      }
    }
    std::string decoded;
    if (utf8)
      for (char32_t cp : cps) decoded += cp == 0xFFFFFFFF ? '?' : ModelToCp1251(cp);
    else
      decoded = line;
    out.push_back(decoded);
    if (end == text.size()) return out;
    end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    if (end == text.size()) return out;
    i = end;
  }
}

// The text's lines through the one reader, from memory, with Ctrl-Z and UTF-16 left alone.
std::vector<std::string> ReadText(std::string_view text, rtl::TextEncoding& encoding) {
  rtl::TextFile f;
  f.Rules = {false, false, 0, 0};
  rtl::AssignText(f, text);
  std::vector<std::string> lines = ::ReadLines(f);
  encoding = rtl::DetectedEncoding(f);
  return lines;
}

// The same line rule as ModelDecodeText, on the bytes as they stand.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t i = 0;;) {
    std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
    lines.emplace_back(text.substr(i, end - i));
    if (end == text.size()) return lines;
    end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
    if (end == text.size()) return lines;
    i = end;
  }
}

// Ordinary Windows-1251 text: every input byte picks the next token.
std::string Cp1251Text(std::string_view picks) {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    for (const char* u8 : {"в", "с", "к", "у", "о", "и", "а", "я", "на", "по", "из", "до", "от", "её", "ещё",
                           "всё", "моё", "твоё", "объём", "лёгкий", "счёт", "шт", "мг", "г", "т", "золото",
                           "серебро", "платина", "палладий", "рутений", "тантал", "резистор", "конденсатор",
                           "микросхема", "транзистор", "диод", "ёмкость", "съёмный", "подъём", "элемент",
                           "щуп", "чип", "фильтр", "реле", "разъём", "гнездо", "цоколь", "эмаль", "юбка",
                           "ящик", "КТ", "КМ", "МЛТ", "ОМЛТ", "СП", "К", "С", "У", "Я"}) {
      std::vector<char32_t> cps;
      ModelDecode(u8, cps);
      std::string cp;
      for (char32_t c : cps) cp += ModelToCp1251(c);
      w.push_back(cp);
    }
    return w;
  }();
  // Punctuation as Russian text uses it: « » — – … № and the non-breaking space included.
  static const std::vector<std::string> punctuation = {
      ",", ".", ":", ";", "!", "?", "\x85", "(", ")", "-", "/", "%", "\"",
  };
  std::string out;
  bool capital = true;
  // No sign right after a one-letter word: "С…" is also UTF-8 for «х», text either reading fits.
  bool oneLetter = false;
  for (const char c : picks) {
    const auto p = static_cast<unsigned char>(c);
    const unsigned kind = p >> 5;  // 0..7
    const unsigned v = p & 0x1F;
    switch (kind) {
      case 0: case 1: case 2: {  // a word, capitalised at the start of a sentence or by choice
        std::string w = words[(v + (kind << 5)) % words.size()];
        if ((capital || (v & 1)) && !w.empty()) {
          auto& f = reinterpret_cast<unsigned char&>(w[0]);
          if (f >= 0xE0) f = static_cast<unsigned char>(f - 0x20);
          else if (f == 0xB8) f = 0xA8;
        }
        if (!out.empty() && out.back() != '\n' && out.back() != '(' && out.back() != '\xAB') out += ' ';
        out += w;
        capital = false;
        oneLetter = w.size() == 1;
        continue;
      }
      case 3: {  // a number, maybe with a decimal comma
        if (!out.empty() && out.back() != '\n' && out.back() != '\xA0' && out.back() != '\xB9') out += ' ';
        out += std::to_string(v * 37 % 1000);
        if (v & 1) out += "," + std::to_string(v % 10);
        break;
      }
      case 4:
        if (oneLetter) continue;  // and the word stays the last token: no sign after it at all
        out += punctuation[v % punctuation.size()];
        capital = v % punctuation.size() <= 1;
        break;
      case 5:  // quotes around what follows, dashes between spaces
        out += v < 8 ? " \xAB" : v < 16 ? "\xBB" : v < 24 ? " \x97" : " \x96";
        break;
      case 6:  // the number sign and a non-breaking space before a number or a unit
        out += v < 16 ? " \xB9" : "\xA0";
        break;
      default:
        out += v < 16 ? "\r\n" : "\n";
        capital = true;
        break;
    }
    oneLetter = false;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);

  // 1. The detector and the conversion agree with the model on any bytes.
  rtl::TextEncoding modelEncoding, realEncoding;
  const std::vector<std::string> expected = ModelDecodeText(in, modelEncoding);
  if (ReadText(in, realEncoding) != expected || realEncoding != modelEncoding) __builtin_trap();
  std::vector<char32_t> cps;
  if (rtl::IsValidUtf8(in) != ModelDecode(in, cps)) __builtin_trap();

  // 2. Ordinary Windows-1251 text stays Windows-1251, byte for byte, every line of it.
  const std::string text = Cp1251Text(in);
  rtl::TextEncoding detected;
  if (ReadText(text, detected) != Lines(text) || detected == rtl::TextEncoding::Utf8) __builtin_trap();

  // 3. Any Windows-1251 characters written as UTF-8 (after a Cyrillic word, so the line is UTF-8)
  //    come back as the same bytes; a character the code page lacks comes back as '?'.
  std::string original = "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 ";  // «текст »
  std::string back = "\xF2\xE5\xEA\xF1\xF2 ";
  for (const char c : in) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\r' || b == '\n') continue;
    if (b < 0x80) {
      original += c;
      back += c;
    } else if (const char32_t cp = CodePage()[b]) {
      original += ToUtf8(cp);
      back += c;
    } else {
      original += "\xE2\x82\xBD";  // the rouble sign, which the code page lacks
      back += '?';
    }
  }
  if (ReadText(original, detected) != std::vector<std::string>{back} || detected != rtl::TextEncoding::Utf8) __builtin_trap();
  return 0;
}
