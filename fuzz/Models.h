#pragma once
// Plain models shared by the опись targets: numbers as digit strings, exact sums in whole 10^-12
// units, and the case folding of Windows-1251 text.
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

__extension__ typedef __int128 Units;  // 10^-12

struct ModelNumber {
  enum Kind { None, Number, Bad };
  enum Problem { Fine, NotANumber, Negative, TooManyDecimals, TooLarge };
  Kind kind = None;
  std::string plain;  // Number: "-12.5", "0" (no leading or trailing zeros)
  Units units = 0;    // Number, and a bad figure that is a number all the same (negative, too large)
  Problem problem = Fine;
};

// Digits with at most one ',' or '.', an optional leading minus, at most `maxDecimals` decimals,
// in 128 bits of 10^-12 units; else the first thing wrong: not a number, then too large, then too
// many decimals.
inline ModelNumber ModelDecimal(std::string_view s, std::size_t maxDecimals) {
  const ModelNumber bad{ModelNumber::Bad, "", 0, ModelNumber::NotANumber};
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  std::string whole, fraction;
  int separators = 0;
  for (char c : s) {
    if (c == ',' || c == '.') ++separators;
    else if (c >= '0' && c <= '9') (separators ? fraction : whole) += c;
    else return bad;
  }
  if (separators > 1 || whole.size() + fraction.size() == 0) return bad;
  const bool tooMany = fraction.size() > maxDecimals;
  if (tooMany) fraction.resize(maxDecimals);
  whole.erase(0, whole.find_first_not_of('0'));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  ModelNumber n{ModelNumber::Number, (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction), 0};
  // Whole 10^-12 units in 128 bits, as the program keeps them; a number past that is refused.
  for (char c : whole + fraction + std::string(12 - fraction.size(), '0'))
    if (__builtin_mul_overflow(n.units, 10, &n.units) || __builtin_add_overflow(n.units, c - '0', &n.units))
      return {ModelNumber::Bad, "", 0, ModelNumber::TooLarge};
  if (tooMany) return {ModelNumber::Bad, "", 0, ModelNumber::TooManyDecimals};
  if (negative && n.plain != "0") {
    n.plain = "-" + n.plain;
    n.units = -n.units;
  }
  return n;
}

// A metal figure: spaces and tabs around; empty is none; up to 9 decimals and 1,000,000 mg, not
// below zero.
inline ModelNumber ModelFigure(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  if (s.empty()) return {};
  ModelNumber n = ModelDecimal(s, 9);
  if (n.kind == ModelNumber::Bad) return n;
  const Units limit = Units(1'000'000) * 1'000'000'000'000;
  if (n.units > limit || n.units < -limit) return {ModelNumber::Bad, "", n.units, ModelNumber::TooLarge};
  if (n.units < 0) return {ModelNumber::Bad, "", n.units, ModelNumber::Negative};
  return n;
}

// Upper case of Windows-1251 letters: Latin, Cyrillic А..я, ё as Ё.
inline std::string ModelUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || b >= 0xE0) c = static_cast<char>(b - 0x20);
    else if (b == 0xB8) c = static_cast<char>(0xA8);
  }
  return out;
}

inline std::string_view ModelTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace fuzz
