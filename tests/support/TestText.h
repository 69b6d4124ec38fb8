#pragma once
// Test texts: CP1251 bytes as a person sees them and back, and bytes for Qt Test data tables.
// Built on rtl's conversions, not the control layer's, so a fault there cannot hide in the tests.
#include <QByteArray>
#include <QString>
#include <string_view>

#include "rtl/Cp1251.h"
#include "rtl/System.h"

inline QString Utf(std::string_view cp1251) { return QString::fromStdU16String(rtl::Cp1251ToUtf16(cp1251)); }
inline AnsiString Ansi(const QString& text) { return rtl::Utf16ToCp1251(text.toStdU16String()); }

inline QByteArray Bytes(const AnsiString& bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }
inline AnsiString FromBytes(const QByteArray& bytes) { return AnsiString(bytes.constData(), std::size_t(bytes.size())); }
