#include "rtl/FileCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "rtl/Cp1251.h"

namespace rtl {
namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entries of `dir` whose names fold to `folded`.
std::vector<std::string> EntriesFolding(const std::string& dir, const std::string& folded) {
  std::vector<std::string> found;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return found;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (FoldNameCase(name) == folded) found.emplace_back(name);
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::string FoldNameCase(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x80) {
      out += (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : static_cast<char>(b);
      ++i;
      continue;
    }
    // Only two-byte sequences hold the Cyrillic block; anything else is copied byte for byte.
    char32_t c = 0;
    if (Utf8Sequence(name.data() + i, name.data() + name.size(), &c) == 2) {
      if (c >= 0x410 && c <= 0x42F) c += 0x20;       // А..Я
      else if (c >= 0x400 && c <= 0x40F) c += 0x50;  // Ѐ..Џ, Ё among them
      AppendUtf8(out, c);
      i += 2;
      continue;
    }
    out += static_cast<char>(b);
    ++i;
  }
  return out;
}

std::vector<std::string> NamesFolding(const std::string& dir, std::string_view name) {
  std::vector<std::string> names = EntriesFolding(dir, FoldNameCase(name));
  std::sort(names.begin(), names.end());
  return names;
}

std::string MatchCase(const std::string& path, std::vector<std::string>* twins) {
  std::string done;  // the part of the path settled so far, ending in '/' unless empty
  std::size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    done = "/";
    pos = 1;
  }
  while (pos < path.size()) {
    const std::size_t slash = path.find('/', pos);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string name = path.substr(pos, end - pos);
    std::string step = done + name;
    if (!name.empty() && name != "." && name != ".." && !Exists(step)) {
      const std::vector<std::string> matches = EntriesFolding(done, FoldNameCase(name));
      if (matches.size() != 1) {
        if (twins && matches.size() > 1) {
          twins->clear();
          for (const std::string& m : matches) twins->push_back(done + m);
          std::sort(twins->begin(), twins->end());
        }
        return done + path.substr(pos);
      }
      step = done + matches.front();
    }
    done = std::move(step);
    if (slash == std::string::npos) break;
    done += '/';
    pos = slash + 1;
  }
  return done;
}

}  // namespace rtl
