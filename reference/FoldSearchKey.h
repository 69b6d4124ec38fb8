#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "rtl/System.h"

namespace reference {

// Folds a search text in place so that it matches names as the data files write them: the eleven
// Cyrillic letters with a Latin look-alike (А В Е К М Н О Р С Т Х, either case) become the Latin
// capital, every other Cyrillic letter its capital; Й, Ъ, Ь, Ё and all bytes below 0xC0 stay.
// The length never changes.
void FoldSearchKey(AnsiString& key);

// A search text looked for in names compared in the same folded form: a name the user wrote with
// Cyrillic look-alikes, or in small letters, is found as well as one written with the Latin twins.
// Folding works byte by byte, so every place where the text occurs as it is still matches.
class FoldedSearch {
 public:
  explicit FoldedSearch(std::string_view key);
  bool Empty() const { return key_.empty(); }
  // True when the folded key occurs in the folded text (an empty key occurs nowhere).
  bool FoundIn(std::string_view text) const;

 private:
  std::string key_;  // folded
  // The scan looks for the key's first two bytes together, each in every spelling that folds to
  // it (at most three: a Latin capital and both cases of its Cyrillic twin); one for a one-byte key.
  unsigned char first_[3] = {};
  unsigned char second_[3] = {};
};

}  // namespace reference
