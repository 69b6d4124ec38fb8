// Search-key folding: length kept, idempotent, bytes below 0xC0 untouched, every result a byte a
// stored name can hold (a Latin capital or a Cyrillic capital, or Й/Ъ/Ь/й/ъ/ь unchanged); and the
// folded search (a key up to the first NUL, the text after it) against a plain fold and find.
#include <cstdint>
#include <string>

#include "Models.h"

#include "reference/FoldSearchKey.h"

using namespace reference;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  std::string once = in;
  FoldSearchKey(once);
  if (once.size() != in.size()) __builtin_trap();
  std::string twice = once;
  FoldSearchKey(twice);
  if (twice != once) __builtin_trap();
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto a = static_cast<unsigned char>(in[i]);
    const auto b = static_cast<unsigned char>(once[i]);
    if (a < 0xC0) {
      if (a != b) __builtin_trap();
      continue;
    }
    const bool keeps = a == 0xC9 || a == 0xDA || a == 0xDC || a == 0xE9 || a == 0xFA || a == 0xFC;
    if (keeps ? b != a : !((b >= 'A' && b <= 'X') || (b >= 0xC0 && b <= 0xDF))) __builtin_trap();
  }
  if (once != fuzz::ModelFold(in)) __builtin_trap();
  const std::size_t cut = in.find('\0');
  if (cut != std::string::npos) {
    const std::string key = in.substr(0, cut), text = in.substr(cut + 1);
    const bool want = !key.empty() && fuzz::ModelFold(text).find(fuzz::ModelFold(key)) != std::string::npos;
    if (FoldedSearch(key).FoundIn(text) != want) __builtin_trap();
  }
  return 0;
}
