#pragma once
#include <string>
#include <string_view>

namespace rtl {

// The program names files the classic way: CP1251 bytes with '\' between folders. The file system
// here wants UTF-8 with '/'. Relative names stay relative (to the current directory), case is kept.
std::string NativePath(std::string_view ansiPath);

// Relative names whose first folder is `ansiFolder` (CP1251) resolve inside `nativeDir` from now on,
// as names on a substituted drive did: the data folder may lie anywhere and be named anything, and
// its path never passes through CP1251. An empty nativeDir ends the substitution.
void SubstituteFolder(std::string_view ansiFolder, std::string nativeDir);

}  // namespace rtl
