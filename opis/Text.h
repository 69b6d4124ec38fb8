#pragma once
// The core speaks CP1251 bytes; the window speaks QString. These are the only crossings.
#include <QString>
#include <string>
#include <string_view>

#include "rtl/Cp1251.h"

namespace opis {

inline QString FromCp(std::string_view cp) { return QString::fromStdU16String(rtl::Cp1251ToUtf16(cp)); }
inline std::string ToCp(const QString& s) { return rtl::Utf16ToCp1251(s.toStdU16String()); }
inline QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A data file's name in the alphabet the user types in: the files write Cyrillic letters that
// have a Latin look-alike as Latin ("KT315Б", "KM-5"); someone who typed Cyrillic gets them back
// as Cyrillic ("КТ315Б"), someone who typed Latin keeps them.
inline QString InAlphabetOf(const QString& dataName, const QString& typed) {
  bool cyrillic = false;
  for (const QChar c : typed) cyrillic = cyrillic || c.script() == QChar::Script_Cyrillic;
  if (!cyrillic) return dataName;
  static const QString latin = QStringLiteral("ABCEHKMOPTXaceopxy");
  static const QString russian = QStringLiteral("АВСЕНКМОРТХасеорху");
  QString out = dataName;
  for (QChar& c : out)
    if (const qsizetype at = latin.indexOf(c); at >= 0) c = russian[at];
  return out;
}

}  // namespace opis
