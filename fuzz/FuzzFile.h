#pragma once
// Fuzz input served as a data file from memory (the reader works on files), plus a plain model of
// the line and field rules to compare the real code against.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ReadSeam.h"
#include "rtl/Cp1251.h"
#include "rtl/Encoding.h"

namespace fuzz {

// The reader opens real files, so each served file exists once per process (empty, in a folder of
// its own); what a read of it gives comes from memory through the tests' one read seam. `block`
// caps each read, so lines cross the reader's refills the way a slow disk would make them.
class MemoryFiles {
 public:
  MemoryFiles() : seam_([this](int fd, void* buf, std::size_t count) { return Read(fd, buf, count); }) {
    char dir[] = "/tmp/dragmet-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) __builtin_trap();
    folder_ = dir;
  }
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  // The folder's file `name` (created empty on first use) now reads as `bytes`, from its start.
  const std::string& Serve(const std::string& name, std::string_view bytes, std::size_t block = 0) {
    const std::string path = folder_ + "/" + name;
    auto it = files_.find(path);
    if (it == files_.end()) {
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) __builtin_trap();
      std::fclose(f);
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0) __builtin_trap();
      it = files_.emplace(path, Served{st.st_ino, {}, 0, 0}).first;
    }
    it->second.bytes = bytes;
    it->second.pos = 0;
    it->second.block = block;
    cachedFd_ = -1;
    return it->first;
  }
  const std::string& Folder() const { return folder_; }

 private:
  struct Served {
    ino_t inode;
    std::string_view bytes;
    std::size_t pos;
    std::size_t block;
  };
  ssize_t Read(int fd, void* buf, std::size_t count) {
    Served* served = fd == cachedFd_ ? cached_ : nullptr;
    if (!served) {
      struct stat st {};
      if (::fstat(fd, &st) != 0) __builtin_trap();
      for (auto& [path, f] : files_)
        if (f.inode == st.st_ino) served = &f;
      if (!served) return ::read(fd, buf, count);  // a file nobody serves reads as it is
      // With one file served, an input opens it once and nothing else: its descriptor stays its
      // own until the next Serve, so the look-up is done once, not per read.
      if (files_.size() == 1) {
        cachedFd_ = fd;
        cached_ = served;
      }
    }
    std::size_t n = std::min(count, served->bytes.size() - served->pos);
    if (served->block) n = std::min(n, served->block);
    std::memcpy(buf, served->bytes.data() + served->pos, n);
    served->pos += n;
    return static_cast<ssize_t>(n);
  }

  std::string folder_;
  std::map<std::string, Served> files_;
  int cachedFd_ = -1;
  Served* cached_ = nullptr;
  ScopedRead seam_;
};

// One per process; the targets' inputs live only for the call, so each call serves anew.
inline MemoryFiles& Memory() {
  static MemoryFiles files;
  return files;
}

// A read size from the input's length: mostly whole reads, sometimes a few bytes at a time.
inline std::size_t BlockFor(std::size_t size) { return size % 4 == 0 ? 1 + size % 13 : 0; }

// The line rules written as plainly as possible: CR (with one LF after it) or a lone LF ends a
// line, Ctrl-Z ends the file, the physical end ends the last line; an empty file is one empty line.
inline std::vector<std::string> ModelLines(std::string_view in) {
  in = in.substr(0, in.find('\x1A'));
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = in.find_first_of("\r\n");
    lines.emplace_back(in.substr(0, end));
    if (end == std::string_view::npos) return lines;
    in.remove_prefix(end + (in.substr(end, 2) == "\r\n" ? 2 : 1));
    if (in.empty()) return lines;
  }
}

// Whether valid UTF-8 text holds a Russian letter, by decoding it: U+0410..U+044F, U+0401, U+0451.
inline bool HasRussianLetter(std::string_view s) {
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b != 0xD0 && b != 0xD1) continue;
    const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    if ((cp >= 0x410 && cp <= 0x44F) || cp == 0x401 || cp == 0x451) return true;
  }
  return false;
}

// The encoding rule written plainly: a byte order mark, or a first line with high bytes that is valid
// UTF-8 holding a Russian letter (Ё, А..я, ё), makes the text UTF-8; valid UTF-8 lines of it
// are turned into CP1251, other lines stay as they are.
inline std::vector<std::string> ModelDecoded(std::vector<std::string> lines, bool* isUtf8 = nullptr) {
  bool decided = false, utf8 = false;
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) {
    lines[0].erase(0, 3);
    decided = utf8 = true;
  }
  for (std::string& l : lines) {
    bool high = false;
    for (char c : l) high = high || static_cast<unsigned char>(c) >= 0x80;
    const bool russian = HasRussianLetter(l);
    if (!high) continue;
    const bool valid = rtl::IsValidUtf8(l);
    if (!decided) {
      decided = true;
      utf8 = valid && russian;
    }
    if (utf8 && valid) l = rtl::Utf8ToCp1251(l);
  }
  if (isUtf8) *isUtf8 = utf8;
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
