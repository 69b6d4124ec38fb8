#include "rtl/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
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

// One read into the buffer, through the test's source while one is in place.
ssize_t ReadInto(TextFile& f) {
  return g_read ? g_read(f.Handle, f.Buffer.get(), kBufferSize) : ::read(f.Handle, f.Buffer.get(), kBufferSize);
}

// Refills the buffer; false at the physical end. A failing read closes the file and raises.
bool Fill(TextFile& f) {
  for (;;) {
    const ssize_t n = ReadInto(f);
    if (n > 0) {
      f.Pos = 0;
      f.Len = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      f.Pos = f.Len = 0;
      f.AtEnd = true;
      return false;
    }
    if (errno == EINTR) continue;
    const int code = errno == EISDIR ? 5 : ReadFaultCode;
    CloseFile(f);
    throw EInOutError(code);
  }
}

// The first CR, LF or Ctrl-Z in [p, end), or end. Most of a load is spent here, so look at 16 bytes
// at a time where the machine allows.
const char* FindLineStop(const char* p, const char* const end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i eof = _mm_set1_epi8(kCtrlZ);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, eof));
    if (const int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (p != end && *p != '\r' && *p != '\n' && *p != kCtrlZ) ++p;
  return p;
}

}  // namespace

int OpenErrorCode(int err, bool folderExists) {
  switch (err) {
    case ENOENT:
      return folderExists ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    default:
      return GeneralFailureCode;
  }
}

TextFile::~TextFile() { CloseFile(*this); }

ReadFunction ExchangeReadFunction(ReadFunction fn) { return std::exchange(g_read, std::move(fn)); }

void AssignFile(TextFile& f, const AnsiString& name) {
  CloseFile(f);
  f.Name = name;
  f.NativeName.clear();
}

void AssignNativeFile(TextFile& f, const std::string& nativePath) {
  CloseFile(f);
  f.Name = Utf8ToCp1251(nativePath);
  f.NativeName = nativePath;
}

void Reset(TextFile& f) {
  CloseFile(f);
  std::string path = f.NativeName.empty() ? NativePath(f.Name) : f.NativeName;
  if (path.empty()) throw EInOutError(2);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int err = errno;
  if (fd < 0 && err == ENOENT) {  // the name may differ only in case, as the classic system allowed
    std::string matched = MatchCase(path);
    if (matched != path) {
      path = std::move(matched);
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      err = errno;
    }
  }
  if (fd < 0) throw EInOutError(OpenErrorCode(err, err != ENOENT || ContainingFolderExists(path)));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {  // open() lets a folder through
    ::close(fd);
    throw EInOutError(5);
  }
  f.Handle = fd;
  // Not zeroed: only bytes a read put there are looked at, and 64 KiB per open adds up.
  if (!f.Buffer) f.Buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  f.Pos = f.Len = 0;
  f.AtEnd = false;
  f.CtrlZSeen = false;
  f.Decoder.Restart();
}

void ReadLn(TextFile& f, AnsiString& line) {
  ReadRawLine(f, line);
  f.Decoder.Decode(line);
}

void ReadRawLine(TextFile& f, AnsiString& line) {
  line.clear();
  if (f.Handle < 0) throw EInOutError(103);  // "file not open"
  for (;;) {
    if (f.Pos == f.Len && (f.AtEnd || !Fill(f))) return;
    const char* const begin = f.Buffer.get() + f.Pos;
    const char* const end = f.Buffer.get() + f.Len;
    const char* const p = FindLineStop(begin, end);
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
      return;
    }
    ++f.Pos;
    if (stop == '\r' && (f.Pos < f.Len || (!f.AtEnd && Fill(f))) && f.Buffer[f.Pos] == '\n') ++f.Pos;
    return;
  }
}

bool Eof(TextFile& f) {
  if (f.Handle < 0) throw EInOutError(103);
  if (f.Pos == f.Len && (f.AtEnd || !Fill(f))) return true;
  return f.Buffer[f.Pos] == kCtrlZ;
}

bool TextAfterCtrlZ(TextFile& f) {
  if (f.Handle < 0) return false;
  if (!f.CtrlZSeen && f.Pos < f.Len && f.Buffer[f.Pos] == kCtrlZ) {  // Eof saw it before ReadLn did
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
    const ssize_t n = ReadInto(f);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR) continue;
      CloseFile(f);
      throw EInOutError(ReadFaultCode);
    }
    for (ssize_t i = 0; i < n; ++i)
      if (!blank(f.Buffer[static_cast<std::size_t>(i)])) return true;
  }
}

void CloseFile(TextFile& f) {
  if (f.Handle >= 0) ::close(f.Handle);
  f.Handle = -1;
  f.Pos = f.Len = 0;
  f.AtEnd = false;
}

}  // namespace rtl
