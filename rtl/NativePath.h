#pragma once
#include <string>
#include <string_view>

namespace rtl {

// The program names files the classic way: CP1251 bytes with '\' between folders. The file system
// here wants UTF-8 with '/'. Relative names stay relative (to the current directory), case is kept.
std::string NativePath(std::string_view ansiPath);

}  // namespace rtl
