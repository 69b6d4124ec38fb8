#pragma once
// The layer's one conversion between its CP1251 text and Qt's strings.
#include <QString>
#include <string_view>

#include "rtl/Cp1251.h"
#include "rtl/System.h"

namespace vcl::qt {

// Byte by byte through the code page table: every byte survives, and a grid cell costs one
// allocation.
inline QString ToQString(std::string_view cp1251) {
  QString out(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
  QChar* d = out.data();
  for (const char ch : cp1251) *d++ = QChar(rtl::Cp1251ToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

// Characters the code page cannot write become '?'.
inline AnsiString FromQString(const QString& text) {
  return rtl::Utf16ToCp1251(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace vcl::qt
