#pragma once
// Single-byte text of the program: Windows-1251 bytes, compared byte by byte.
#include <string>

using AnsiString = std::string;
