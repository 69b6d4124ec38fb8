#pragma once
// Text-file input with the classic routines: AssignFile, Reset, ReadLn, Eof, CloseFile.
// A failure raises EInOutError with the classic code.
//
// Line rules: a line ends at CR (one LF right after it is taken along) or at a lone LF;
// Ctrl-Z (0x1A) ends the file; the physical end ends the last line; lines have no length limit.
// The file is read through a fixed buffer, never as a whole.
//
// Lines come back in Windows-1251: a UTF-8 file (see rtl/Encoding.h) is decoded line by line as it
// is read, from what this one open reads; the line rules work on the raw bytes before that.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

#include "rtl/Encoding.h"
#include "rtl/System.h"

namespace rtl {

// Codes raised where the classic table has none of its own: a read that fails after the file was
// opened gives 30 (the DOS/Windows "read fault"), shown as "I/O error 30".
inline constexpr int ReadFaultCode = 30;
// An open that fails for a reason the classic table has no code for (a disk error, say) gives 31,
// the DOS "general failure", shown as "I/O error 31": never a raw errno, which would read as some
// other classic error.
inline constexpr int GeneralFailureCode = 31;

// The classic code for an errno from opening a file. A missing file and a missing folder on the
// way both give ENOENT; folderExists (the file's folder is there) tells them apart: 2 or 3.
int OpenErrorCode(int err, bool folderExists);

struct TextFile {
  AnsiString Name;           // as assigned: CP1251, '\' separators
  int Handle = -1;           // POSIX descriptor while open
  std::unique_ptr<char[]> Buffer;
  std::size_t Pos = 0;       // next unread byte in Buffer
  std::size_t Len = 0;       // bytes held in Buffer
  bool AtEnd = false;        // physical end reached, or Ctrl-Z seen
  std::string NativeName;    // set by AssignNativeFile: used as it is instead of Name
  LineDecoder Decoder;       // what the lines read so far say about the encoding
  bool CtrlZSeen = false;    // reading stopped at a Ctrl-Z
  std::size_t TailPos = 0;   // after a Ctrl-Z: the first byte after it in Buffer
  std::size_t TailLen = 0;   // after a Ctrl-Z: the bytes held in Buffer

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
};

void AssignFile(TextFile& f, const AnsiString& name);
// A native path (UTF-8, '/'), for names that came from the file system or the command line.
void AssignNativeFile(TextFile& f, const std::string& nativePath);
void Reset(TextFile& f);                    // open for reading
void ReadLn(TextFile& f, AnsiString& line); // next line without its line end; "" at the end
void ReadRawLine(TextFile& f, AnsiString& line);  // the same, as the bytes stand (not decoded)
bool Eof(TextFile& f);                      // nothing left before the physical end or a Ctrl-Z
void CloseFile(TextFile& f);                // safe to call on a closed file

// The encoding the lines read so far have shown; Undecided while they were plain ASCII.
inline TextEncoding DetectedEncoding(const TextFile& f) { return f.Decoder.Encoding(); }
// After reading stopped at a Ctrl-Z: whether anything but line ends, spaces and Ctrl-Z follows it
// (text that is never read). Reads on through the open file; false when no Ctrl-Z was met.
bool TextAfterCtrlZ(TextFile& f);

// Where an open file's bytes come from: ::read on its descriptor unless a test puts its own source
// in place (a failing disk, a file that grows, bytes from memory). tests/support/ReadSeam.h holds
// one for a scope; this swaps it and hands back the one it replaced. An empty function is ::read.
using ReadFunction = std::function<ssize_t(int fd, void* buf, std::size_t count)>;
ReadFunction ExchangeReadFunction(ReadFunction fn);

}  // namespace rtl
