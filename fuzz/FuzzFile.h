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
// line, the physical end ends the last line; an empty file is one empty line. Ctrl-Z ends the file
// where the rules say so (group files), and is a byte like any other elsewhere.
inline std::vector<std::string> ModelLines(std::string_view in, bool ctrlZEnds = true) {
  if (ctrlZEnds) in = in.substr(0, in.find('\x1A'));
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = in.find_first_of("\r\n");
    lines.emplace_back(in.substr(0, end));
    if (end == std::string_view::npos) return lines;
    in.remove_prefix(end + (in.substr(end, 2) == "\r\n" ? 2 : 1));
    if (in.empty()) return lines;
  }
}

// Whether a code point is a Russian letter: U+0410..U+044F, U+0401, U+0451.
inline bool IsRussian(char32_t cp) { return (cp >= 0x410 && cp <= 0x44F) || cp == 0x401 || cp == 0x451; }

// The encoding rule written plainly, line by line: a line with bytes above 127 is UTF-8 when its
// well-formed sequences hold more Russian letters than it has stray bytes (as many, in a text
// that is UTF-8 already); a line of well-formed UTF-8 without a Russian letter only in a UTF-8
// text; else it stays as it is. The text is UTF-8 after a byte order mark (which line 1 loses) or
// from its start (`startUtf8`), else as its first deciding line. A UTF-8 line's stray bytes and the
// characters the code page lacks become '?'; `strays` gets each line's stray bytes.
inline std::vector<std::string> ModelDecoded(std::vector<std::string> lines, bool* isUtf8 = nullptr,
                                             std::vector<int>* strays = nullptr, bool startUtf8 = false) {
  enum { Undecided, Cp1251, Utf8 } state = startUtf8 ? Utf8 : Undecided;
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) {
    lines[0].erase(0, 3);
    state = Utf8;
  }
  if (strays) strays->assign(lines.size(), 0);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string& l = lines[n];
    int letters = 0, stray = 0;
    bool multi = false;
    for (std::size_t i = 0; i < l.size();) {
      char32_t cp = 0;
      const int len = rtl::Utf8Sequence(l.data() + i, l.data() + l.size(), &cp);
      if (len == 0) ++stray;
      if (len > 1) multi = true;
      if (len > 1 && IsRussian(cp)) ++letters;
      i += len ? static_cast<std::size_t>(len) : 1;
    }
    if (!multi && stray == 0) continue;
    bool utf8;
    if (letters == 0 && stray == 0) {
      utf8 = state == Utf8;
    } else {
      utf8 = letters > stray || (state == Utf8 && letters > 0 && letters == stray);
      if (state == Undecided) state = utf8 ? Utf8 : Cp1251;
    }
    if (!utf8) continue;
    std::string out;
    for (std::size_t i = 0; i < l.size();) {
      char32_t cp = 0;
      const int len = rtl::Utf8Sequence(l.data() + i, l.data() + l.size(), &cp);
      if (len == 0) {
        out += '?';
        if (strays) ++(*strays)[n];
        ++i;
        continue;
      }
      const int b = rtl::UnicodeToCp1251(cp);
      out += b < 0 ? '?' : static_cast<char>(b);
      i += static_cast<std::size_t>(len);
    }
    l = out;
  }
  if (isUtf8) *isUtf8 = state == Utf8;
  return lines;
}

// UTF-16 after its byte order mark, as UTF-8: a pair of halves is one character, a lone half and
// an odd last byte are U+FFFD.
inline std::string ModelUtf16(std::string_view units, bool bigEndian) {
  std::string out;
  const auto at = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(units[i]), b = static_cast<unsigned char>(units[i + 1]);
    return bigEndian ? char32_t((a << 8) | b) : char32_t(a | (b << 8));
  };
  std::size_t i = 0;
  for (; i + 1 < units.size(); i += 2) {
    const char32_t u = at(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < units.size() && at(i + 2) >= 0xDC00 && at(i + 2) <= 0xDFFF) {
      rtl::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (at(i + 2) - 0xDC00));
      i += 2;
    } else {
      rtl::AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? char32_t(0xFFFD) : u);
    }
  }
  if (i < units.size()) rtl::AppendUtf8(out, 0xFFFD);
  return out;
}

// The lines of a list or a price file: UTF-16 when it starts with its byte order mark, Ctrl-Z a
// byte like any other, then the encoding rule.
inline std::vector<std::string> ModelTextLines(std::string_view in, std::vector<int>* strays = nullptr, bool* isUtf8 = nullptr) {
  const bool le = in.substr(0, 2) == "\xFF\xFE", be = in.substr(0, 2) == "\xFE\xFF";
  if (!le && !be) return ModelDecoded(ModelLines(in, false), isUtf8, strays);
  return ModelDecoded(ModelLines(ModelUtf16(in.substr(2), be), false), isUtf8, strays, true);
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
