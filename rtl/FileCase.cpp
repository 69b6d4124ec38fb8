#include "rtl/FileCase.h"

#include <dirent.h>
#include <sys/stat.h>

namespace rtl {
namespace {

void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The one entry of `dir` whose name folds to `folded`; empty when there is none or more than one.
std::string SoleEntryFolding(const std::string& dir, const std::string& folded) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  int count = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (FoldNameCase(name) == folded && ++count == 1) found = name;
  }
  ::closedir(d);
  return count == 1 ? found : std::string();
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
    if ((b & 0xE0) == 0xC0 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
      char32_t c = static_cast<char32_t>(((b & 0x1F) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3F));
      if (c >= 0x80) {
        if (c >= 0x410 && c <= 0x42F) c += 0x20;        // А..Я
        else if (c >= 0x400 && c <= 0x40F) c += 0x50;   // Ѐ..Џ, Ё among them
        PutUtf8(out, c);
        i += 2;
        continue;
      }
    }
    out += static_cast<char>(b);
    ++i;
  }
  return out;
}

std::string MatchCase(const std::string& path) {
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
      const std::string match = SoleEntryFolding(done, FoldNameCase(name));
      if (match.empty()) return done + path.substr(pos);
      step = done + match;
    }
    done = std::move(step);
    if (slash == std::string::npos) break;
    done += '/';
    pos = slash + 1;
  }
  return done;
}

}  // namespace rtl
