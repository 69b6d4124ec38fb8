// The metal-figure parser against a model that works on the digits as text: digits with at most
// one ',' or '.', spaces and tabs around; empty is no figure; a negative figure, more than nine
// decimals, more than 1,000,000 mg or anything else is a bad figure, each with its reason. A number
// prints back as the model's plain digits and holds the model's exact value; a bad figure that is a
// number all the same keeps that value.
#include <cstdint>
#include <string>
#include <string_view>

#include "Models.h"
#include "tally/Decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const fuzz::ModelNumber expected = fuzz::ModelFigure(in);
  const tally::Figure f = tally::ParseFigure(in);
  if (static_cast<int>(f.kind) != static_cast<int>(expected.kind)) __builtin_trap();
  if (static_cast<int>(f.problem) != static_cast<int>(expected.problem)) __builtin_trap();
  if (f.kind == tally::Figure::Number && f.value.ToString('.') != expected.plain) __builtin_trap();
  if (f.value.Units() != expected.units) __builtin_trap();
  if (f.IsBad() == tally::FigureProblemText(f.problem).empty()) __builtin_trap();
  // Whatever the text, a number parses back to itself.
  if (f.kind == tally::Figure::Number && tally::ParseFigure(f.value.ToString(',')) != f) __builtin_trap();
  return 0;
}
