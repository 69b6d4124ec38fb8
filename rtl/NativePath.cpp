#include "rtl/NativePath.h"

#include "rtl/Cp1251.h"

namespace rtl {
namespace {
std::string g_folder;     // CP1251, as the program names it
std::string g_nativeDir;  // where it lies
}  // namespace

void SubstituteFolder(std::string_view ansiFolder, std::string nativeDir) {
  g_folder = nativeDir.empty() ? std::string() : std::string(ansiFolder);
  g_nativeDir = std::move(nativeDir);
  while (g_nativeDir.size() > 1 && g_nativeDir.back() == '/') g_nativeDir.pop_back();
}

std::string NativePath(std::string_view ansiPath) {
  std::string_view rest;
  const bool substituted = !g_folder.empty() && ansiPath.size() > g_folder.size() &&
                           ansiPath.substr(0, g_folder.size()) == g_folder &&
                           (ansiPath[g_folder.size()] == '\\' || ansiPath[g_folder.size()] == '/');
  if (substituted) rest = ansiPath.substr(g_folder.size());  // from the separator on
  std::string path = Cp1251ToUtf8(substituted ? rest : ansiPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (substituted) path.insert(0, g_nativeDir == "/" ? std::string() : g_nativeDir);
  return path;
}

}  // namespace rtl
