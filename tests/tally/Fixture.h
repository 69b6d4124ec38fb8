#pragma once
// Tiny data folders for the опись core: group files written from UTF-8 text as Windows-1251 (or as
// UTF-8 where a test wants that), inside a TempDir made current.
#include <string>

#include "TempDir.h"
#include "reference/DataFolder.h"
#include "rtl/Cp1251.h"

namespace fixture {

// A data line: "|n|decimal|name|au|ag|pt|pd|ru|ta|note".
inline std::string Row(int n, const std::string& decimal, const std::string& name, const std::string& au,
                       const std::string& ag = "", const std::string& pt = "", const std::string& pd = "",
                       const std::string& ru = "", const std::string& ta = "", const std::string& note = "") {
  return "|" + std::to_string(n) + "|" + decimal + "|" + name + "|" + au + "|" + ag + "|" + pt + "|" + pd + "|" +
         ru + "|" + ta + "|" + note + "\r\n";
}

inline const std::string kHeading = "Резисторы: содержание, мг\r\n| № п/п | Наименование |\r\n";

// Writes group `tab`'s file in folder "данные" (UTF-8 text in, Windows-1251 on disk unless utf8).
inline void WriteGroup(int tab, const std::string& utf8Text, bool utf8 = false, const std::string& folder = "данные") {
  TempDir::Write(reference::GroupFilePath(folder, tab), utf8 ? utf8Text : rtl::Utf8ToCp1251(utf8Text));
}

// All eight files: the given ones with their text, the rest with a heading only.
inline void WriteAllGroups(const std::string& folder = "данные") {
  for (int tab = 1; tab <= 8; ++tab) WriteGroup(tab, kHeading, false, folder);
}

}  // namespace fixture
