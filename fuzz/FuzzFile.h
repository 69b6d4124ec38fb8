#pragma once
// Fuzz input as a data file on disk (the reader works on files), plus a plain model of the line and
// field rules to compare the real code against.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "rtl/Cp1251.h"
#include "rtl/Encoding.h"

namespace fuzz {

// A file under /dev/shm (or /tmp) named per process; rewritten for every input.
inline const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/dragmet-fuzz-" + std::to_string(::getpid()) + ".txt";
  }();
  return path;
}

inline void WriteScratch(std::string_view bytes) {
  FILE* f = std::fopen(ScratchPath().c_str(), "wb");
  if (!f) __builtin_trap();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The line rules written as plainly as possible: CR (with one LF after it) or a lone LF ends a
// line, Ctrl-Z ends the file, the physical end ends the last line; an empty file is one empty line.
inline std::vector<std::string> ModelLines(std::string_view in) {
  std::vector<std::string> lines;
  std::string cur;
  std::size_t i = 0;
  for (;;) {
    if (i == in.size()) { lines.push_back(cur); return lines; }
    const char c = in[i++];
    if (c == 0x1A) { lines.push_back(cur); return lines; }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < in.size() && in[i] == '\n') ++i;
      lines.push_back(cur);
      cur.clear();
      if (i == in.size() || in[i] == 0x1A) return lines;
      continue;
    }
    cur += c;
  }
}

// The encoding rule written plainly: a byte order mark, or a first line with high bytes that is valid
// UTF-8 holding a Russian letter (Ё, А..я, ё), makes the text UTF-8; valid UTF-8 lines of it
// are turned into CP1251, other lines stay as they are.
inline std::vector<std::string> ModelDecoded(std::vector<std::string> lines) {
  bool decided = false, utf8 = false;
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) {
    lines[0].erase(0, 3);
    decided = utf8 = true;
  }
  for (std::string& l : lines) {
    bool high = false, russian = false;
    for (std::size_t i = 0; i < l.size(); ++i) {
      const auto b = static_cast<unsigned char>(l[i]);
      const auto n = i + 1 < l.size() ? static_cast<unsigned char>(l[i + 1]) : 0u;
      high = high || b >= 0x80;
      // Ё is D0 81, А..п D0 90..BF, р..я D1 80..8F, ё D1 91.
      russian = russian || (b == 0xD0 && (n == 0x81 || (n >= 0x90 && n <= 0xBF))) ||
                (b == 0xD1 && ((n >= 0x80 && n <= 0x8F) || n == 0x91));
    }
    if (!high) continue;
    const bool valid = rtl::IsValidUtf8(l);
    if (!decided) {
      decided = true;
      utf8 = valid && russian;
    }
    if (utf8 && valid) l = rtl::Utf8ToCp1251(l);
  }
  return lines;
}

inline bool ModelIsData(std::string_view line) {
  for (char c : line)
    if (c >= '0' && c <= '9') return true;
  return false;
}

// Eleven fields; the tenth separator's rest (further '|' included) is field 10; unreached fields empty.
inline std::vector<std::string> ModelFields(std::string_view line) {
  std::vector<std::string> f(11);
  std::size_t k = 0;
  for (char c : line) {
    if (c == '|' && k < 10) ++k;
    else f[k] += c;
  }
  return f;
}

}  // namespace fuzz
