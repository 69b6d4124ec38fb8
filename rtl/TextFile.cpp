#include "rtl/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/Cp1251.h"
#include "rtl/FileCase.h"
#include "rtl/NativePath.h"
#include "rtl/SysUtils.h"

namespace rtl {
namespace {

// The fuzz build reads in small pieces, so that its short inputs cross refills too.
#ifndef DRAGMET_READ_BUFFER_SIZE
#define DRAGMET_READ_BUFFER_SIZE (64 * 1024)
#endif
constexpr std::size_t kBufferSize = DRAGMET_READ_BUFFER_SIZE;
// UTF-16 is read in pieces whose UTF-8 (at most one and a half times as long) fits the buffer.
constexpr std::size_t kRawSize = (kBufferSize / 2) & ~std::size_t(1);
static_assert(kRawSize >= 8);
constexpr char kCtrlZ = 0x1A;

ReadFunction g_read;  // empty: ::read

// Whether the folder that would hold the file is there (a bare name lives in the current one).
bool ContainingFolderExists(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  struct stat st {};
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The line being read is the one after those handed out.
[[noreturn]] void Fail(TextFile& f, EInOutError e) {
  e.Line = f.LinesRead + 1;
  CloseFile(f);
  throw std::move(e);
}

EInOutError NotRegular(const std::string& path, mode_t mode) {
  EInOutError e(5, S_ISDIR(mode) ? EISDIR : 0, path);
  e.FileType = mode & S_IFMT;
  return e;
}

EInOutError TooLarge(const std::string& path, std::uint64_t limit, bool lines) {
  EInOutError e(GeneralFailureCode, EFBIG, path);
  e.Limit = limit;
  e.LimitInLines = lines;
  return e;
}

// Opens a regular file for reading without waiting on it: what the name shows is looked at before
// the open (a FIFO would wait for a writer, a device may act on being opened) and what was opened
// after it (the name may have changed in between). -1 with errno when the open fails.
int OpenRegularFile(const std::string& path, std::uint64_t byteLimit) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw NotRegular(path, st.st_mode);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw NotRegular(path, st.st_mode);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (byteLimit && static_cast<std::uint64_t>(st.st_size) > byteLimit) {
    ::close(fd);
    throw TooLarge(path, byteLimit, false);
  }
  return fd;
}

// Up to `count` bytes from the source; 0 at its end. A failing read closes the file and raises.
std::size_t ReadSource(TextFile& f, char* buf, std::size_t count) {
  std::size_t got;
  if (f.From == TextFile::Source::Memory) {
    got = std::min(count, f.Text.size() - f.TextPos);
    std::memcpy(buf, f.Text.data() + f.TextPos, got);
    f.TextPos += got;
  } else {
    for (;;) {
      const ssize_t n = g_read ? g_read(f.Handle, buf, count) : ::read(f.Handle, buf, count);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        break;
      }
      if (errno == EINTR) continue;
      const int err = errno;
      Fail(f, EInOutError(err == EISDIR ? 5 : ReadFaultCode, err, f.OpenedPath));
    }
  }
  f.BytesRead += got;
  // A file that grows, or standard input, is held to the limit the size was checked against.
  if (f.Rules.ByteLimit && f.BytesRead > f.Rules.ByteLimit) Fail(f, TooLarge(f.OpenedPath, f.Rules.ByteLimit, false));
  return got;
}

// UTF-16 units from `in` as UTF-8 into `out`; a unit or pair cut at the end of `in` is left in the
// carry unless the source has ended. A unit that is no character becomes U+FFFD.
std::size_t Utf16ToUtf8(TextFile& f, const char* in, std::size_t size, bool last, char* out) {
  std::string utf8;
  utf8.reserve(size * 3 / 2 + 4);
  const auto unit = [&](std::size_t at) -> char32_t {
    const auto a = static_cast<unsigned char>(in[at]), b = static_cast<unsigned char>(in[at + 1]);
    return f.Utf16 == 1 ? char32_t(a | (b << 8)) : char32_t((a << 8) | b);
  };
  std::size_t i = 0;
  while (i + 2 <= size) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 4 > size && !last) break;  // the low half comes with the next read
      if (i + 4 <= size) {
        const char32_t low = unit(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          i += 4;
          continue;
        }
      }
      AppendUtf8(utf8, 0xFFFD);
    } else {
      AppendUtf8(utf8, u >= 0xDC00 && u <= 0xDFFF ? char32_t(0xFFFD) : u);
    }
    i += 2;
  }
  if (last && i < size) {  // an odd byte at the very end
    AppendUtf8(utf8, 0xFFFD);
    i = size;
  }
  f.CarryLen = size - i;
  std::memcpy(f.Carry, in + i, f.CarryLen);
  std::memcpy(out, utf8.data(), utf8.size());
  return utf8.size();
}

// A UTF-16 byte order mark at the start: FF FE little-endian, FE FF big-endian.
int Utf16Mark(const char* p, std::size_t n) {
  if (n < 2) return 0;
  const auto a = static_cast<unsigned char>(p[0]), b = static_cast<unsigned char>(p[1]);
  return a == 0xFF && b == 0xFE ? 1 : a == 0xFE && b == 0xFF ? 2 : 0;
}

// Refills the buffer; false at the physical end.
bool Fill(TextFile& f) {
  char* const buf = f.Buffer.get();
  if (!f.Started) {
    f.Started = true;
    // Two bytes at least, to see a UTF-16 mark even when the source gives one at a time; no more
    // than a UTF-16 piece, so that what follows the mark fits the piece's buffer.
    std::size_t n = ReadSource(f, buf, f.Rules.Utf16 ? kRawSize : kBufferSize);
    if (f.Rules.Utf16)
      while (n == 1) {
        const std::size_t more = ReadSource(f, buf + 1, kRawSize - 1);
        if (more == 0) break;
        n += more;
      }
    if (f.Rules.Utf16 && (f.Utf16 = Utf16Mark(buf, n)) != 0) {
      f.Decoder.StartAsUtf8();
      f.Raw = std::make_unique_for_overwrite<char[]>(kRawSize + sizeof f.Carry);
      // The bytes after the mark go round again as carry; they fit, the buffer being larger.
      std::memcpy(f.Raw.get(), buf + 2, n - 2);
      const std::size_t held = n - 2;
      f.Pos = 0;
      f.Len = Utf16ToUtf8(f, f.Raw.get(), held, false, buf);
      if (f.Len > 0) return true;
    } else if (n > 0) {
      f.Pos = 0;
      f.Len = n;
      return true;
    } else {
      f.Pos = f.Len = 0;
      f.AtEnd = true;
      return false;
    }
  }
  for (;;) {
    std::size_t n;
    if (f.Utf16) {
      char* const raw = f.Raw.get();
      const std::size_t carried = f.CarryLen;
      std::memcpy(raw, f.Carry, carried);
      const std::size_t got = ReadSource(f, raw + carried, kRawSize - carried);
      n = Utf16ToUtf8(f, raw, carried + got, got == 0, buf);
      if (n == 0 && got > 0) continue;  // half a unit so far
    } else {
      n = ReadSource(f, buf, kBufferSize);
    }
    f.Pos = 0;
    f.Len = n;
    if (n > 0) return true;
    f.AtEnd = true;
    return false;
  }
}

// The first CR, LF or (where it ends the text) Ctrl-Z in [p, end), or end. Most of a load is spent
// here, so look at 16 bytes at a time where the machine allows.
template <bool kStopAtCtrlZ>
const char* FindLineStop(const char* p, const char* const end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i eof = _mm_set1_epi8(kCtrlZ);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
    if constexpr (kStopAtCtrlZ) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, eof));
    if (const int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (p != end && *p != '\r' && *p != '\n' && (!kStopAtCtrlZ || *p != kCtrlZ)) ++p;
  return p;
}

void Open(TextFile& f) {
  if (!f.Buffer) f.Buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  f.Pos = f.Len = 0;
  f.AtEnd = false;
  f.CtrlZSeen = false;
  f.BytesRead = f.LinesRead = 0;
  f.TextPos = 0;
  f.Started = false;
  f.Utf16 = 0;
  f.CarryLen = 0;
  f.Decoder.Restart();
  f.IsOpen = true;
}

}  // namespace

int OpenErrorCode(int err, bool folderExists) {
  switch (err) {
    case ENOENT: return folderExists ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    default: return GeneralFailureCode;
  }
}

TextFile::~TextFile() { CloseFile(*this); }

ReadFunction ExchangeReadFunction(ReadFunction fn) { return std::exchange(g_read, std::move(fn)); }

void AssignFile(TextFile& f, const AnsiString& name) {
  CloseFile(f);
  f.From = TextFile::Source::File;
  f.Name = name;
  f.NativeName.clear();
}

void AssignNativeFile(TextFile& f, const std::string& nativePath) {
  CloseFile(f);
  f.From = TextFile::Source::File;
  f.Name = Utf8ToCp1251(nativePath);
  f.NativeName = nativePath;
}

void AssignStandardInput(TextFile& f) {
  CloseFile(f);
  f.From = TextFile::Source::StandardInput;
  f.Name.assign(1, '-');  // g++ 12 at -O2 warns falsely (-Wrestrict) on a literal assigned
  f.NativeName.clear();
}

void AssignText(TextFile& f, std::string_view bytes) {
  CloseFile(f);
  f.From = TextFile::Source::Memory;
  f.Name.clear();
  f.NativeName.clear();
  f.Text = bytes;
}

void Reset(TextFile& f) {
  CloseFile(f);
  f.OpenedPath.clear();
  if (f.From == TextFile::Source::Memory) {
    if (f.Rules.ByteLimit && f.Text.size() > f.Rules.ByteLimit) throw TooLarge("", f.Rules.ByteLimit, false);
    Open(f);
    return;
  }
  if (f.From == TextFile::Source::StandardInput) {
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw EInOutError(errno == EBADF ? 103 : GeneralFailureCode, errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      throw NotRegular("", st.st_mode);
    }
    f.Handle = fd;
    Open(f);
    return;
  }
  std::string path = f.NativeName.empty() ? NativePath(f.Name) : f.NativeName;
  if (path.empty()) throw EInOutError(2, ENOENT);
  int fd = OpenRegularFile(path, f.Rules.ByteLimit);
  int err = errno;
  std::vector<std::string> twins;
  if (fd < 0 && err == ENOENT) {  // the name may differ only in case, as the classic system allowed
    std::string matched = MatchCase(path, &twins);
    if (matched != path) {
      path = std::move(matched);
      fd = OpenRegularFile(path, f.Rules.ByteLimit);
      err = errno;
    }
  }
  if (fd < 0) {
    EInOutError e(OpenErrorCode(err, err != ENOENT || ContainingFolderExists(path)), err, path);
    if (err == ENOENT) e.CaseTwins = std::move(twins);
    throw e;
  }
  f.Handle = fd;
  f.OpenedPath = std::move(path);
  Open(f);
}

void ReadLn(TextFile& f, AnsiString& line) {
  ReadRawLine(f, line);
  f.Decoder.Decode(line);
}

void ReadRawLine(TextFile& f, AnsiString& line) {
  line.clear();
  if (!f.IsOpen) throw EInOutError(103);  // "file not open"
  if (f.Rules.LineLimit && f.LinesRead >= f.Rules.LineLimit) Fail(f, TooLarge(f.OpenedPath, f.Rules.LineLimit, true));
  const bool ctrlZ = f.Rules.CtrlZEndsText;
  for (;;) {
    if (f.Pos == f.Len && (f.AtEnd || !Fill(f))) break;
    const char* const begin = f.Buffer.get() + f.Pos;
    const char* const end = f.Buffer.get() + f.Len;
    const char* const p = ctrlZ ? FindLineStop<true>(begin, end) : FindLineStop<false>(begin, end);
    line.append(begin, p);
    f.Pos = static_cast<std::size_t>(p - f.Buffer.get());
    if (p == end) continue;  // the line goes on in the next block
    const char stop = *p;
    if (stop == kCtrlZ) {
      f.AtEnd = true;
      f.CtrlZSeen = true;
      f.TailPos = f.Pos + 1;
      f.TailLen = f.Len;
      f.Pos = f.Len;
      break;
    }
    ++f.Pos;
    if (stop == '\r' && (f.Pos < f.Len || (!f.AtEnd && Fill(f))) && f.Buffer[f.Pos] == '\n') ++f.Pos;
    break;
  }
  ++f.LinesRead;
}

bool Eof(TextFile& f) {
  if (!f.IsOpen) throw EInOutError(103);
  if (f.Pos == f.Len && (f.AtEnd || !Fill(f))) return true;
  return f.Rules.CtrlZEndsText && f.Buffer[f.Pos] == kCtrlZ;
}

bool TextAfterCtrlZ(TextFile& f) {
  if (!f.IsOpen) return false;
  if (!f.CtrlZSeen && f.Pos < f.Len && f.Buffer[f.Pos] == kCtrlZ && f.Rules.CtrlZEndsText) {  // Eof saw it first
    f.CtrlZSeen = true;
    f.TailPos = f.Pos + 1;
    f.TailLen = f.Len;
    f.Pos = f.Len;
    f.AtEnd = true;
  }
  if (!f.CtrlZSeen) return false;
  const auto blank = [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == kCtrlZ; };
  for (std::size_t i = f.TailPos; i < f.TailLen; ++i)
    if (!blank(f.Buffer[i])) return true;
  f.TailPos = f.TailLen = 0;
  for (;;) {
    const std::size_t n = ReadSource(f, f.Buffer.get(), kBufferSize);
    if (n == 0) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (!blank(f.Buffer[i])) return true;
  }
}

void CloseFile(TextFile& f) {
  if (f.Handle >= 0) ::close(f.Handle);
  f.Handle = -1;
  f.IsOpen = false;
  f.Pos = f.Len = 0;
  f.AtEnd = false;
}

}  // namespace rtl
