#include "rtl/NativePath.h"

#include "rtl/Cp1251.h"

namespace rtl {

std::string NativePath(std::string_view ansiPath) {
  std::string path = Cp1251ToUtf8(ansiPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace rtl
