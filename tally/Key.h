#pragma once
// One lookup key for a part name, blind to alphabet and spelling, for names typed and names in the
// data files alike: "кт 315б", "KT315Б" and "КТ-315Б" have one key.
//
// Latin and Cyrillic letters in upper case, Ё as Е, a point as a comma, then FoldSearchKey (Cyrillic
// look-alikes become Latin), then spaces, tabs, non-breaking spaces, hyphens and dashes removed.
// Text is CP1251.
#include <string>
#include <string_view>

namespace tally {

std::string Key(std::string_view cp1251Name);
// The same into `key`, whose buffer is reused: no allocation per name when keying a whole file.
void KeyInto(std::string_view cp1251Name, std::string& key);

}  // namespace tally
