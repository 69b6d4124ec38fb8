#pragma once
// A group file in the real layout, for the command line's tests: a title, a heading, the rows
// (UTF-8 in, Windows-1251 out, as the files are kept).
#include <string>

#include "rtl/Cp1251.h"

inline std::string GroupText(const std::string& utf8Rows) {
  return rtl::Utf8ToCp1251("Перечень\r\n| № | Дец. номер | Наименование | Au | Ag | Pt | Pd | Ru | Ta | Примечание\r\n" +
                           utf8Rows);
}
