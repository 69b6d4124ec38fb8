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

}  // namespace opis
