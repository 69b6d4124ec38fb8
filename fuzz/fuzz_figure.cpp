// The metal-figure parser against a model that works on the digits as text: an optional minus,
// digits with at most one ',' or '.', spaces and tabs around; empty is no figure; more than nine
// decimals, more than 1,000,000 mg or anything else is a bad figure. A number must print back as
// the model's plain digits.
#include <cstdint>
#include <string>
#include <string_view>

#include "tally/Decimal.h"

namespace {

struct ModelFigure {
  tally::Figure::Kind kind;
  std::string plain;  // Number: "-12.5", "0", "1000000" (no leading or trailing zeros)
};

ModelFigure Model(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  if (s.empty()) return {tally::Figure::None, ""};
  const ModelFigure bad{tally::Figure::Bad, ""};
  bool negative = false;
  if (s.front() == '-') {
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
  if (separators > 1 || whole.size() + fraction.size() == 0 || fraction.size() > 9) return bad;
  whole.erase(0, whole.find_first_not_of('0'));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (whole.size() > 7 || (whole.size() == 7 && (whole > "1000000" || !fraction.empty()))) return bad;
  std::string plain = (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
  if (negative && plain != "0") plain = "-" + plain;
  return {tally::Figure::Number, plain};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const ModelFigure expected = Model(in);
  const tally::Figure f = tally::ParseFigure(in);
  if (f.kind != expected.kind) __builtin_trap();
  if (f.kind == tally::Figure::Number && f.value.ToString('.') != expected.plain) __builtin_trap();
  if (f.kind != tally::Figure::Number && !f.value.IsZero()) __builtin_trap();
  // Whatever the text, a number parses back to itself.
  if (f.kind == tally::Figure::Number && tally::ParseFigure(f.value.ToString(',')) != f) __builtin_trap();
  return 0;
}
