#pragma once
#include "rtl/System.h"

namespace reference {

// Folds a search text in place so that it matches names as the data files write them: the eleven
// Cyrillic letters with a Latin look-alike (А В Е К М Н О Р С Т Х, either case) become the Latin
// capital, every other Cyrillic letter its capital; Й, Ъ, Ь, Ё and all bytes below 0xC0 stay.
// The length never changes.
void FoldSearchKey(AnsiString& key);

}  // namespace reference
