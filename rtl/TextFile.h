#pragma once
// Text-file input with the classic routines: AssignFile, Reset, ReadLn, Eof, CloseFile.
// A failure raises EInOutError with the classic code, and the system's reason and the path beside it.
//
// Line rules, the one splitter of the program: a line ends at CR (one LF right after it is taken
// along) or at a lone LF; the physical end ends the last line; an empty text is one empty line;
// lines have no length limit. Ctrl-Z (0x1A) ends the text where the rules say so (group files, as
// the classic run time read them); elsewhere it is a byte like any other. The file is read through
// a fixed buffer, never as a whole.
//
// Only a regular file is opened, and without waiting on it: a FIFO, a device, a socket or a folder
// is refused at once (code 5, "File access denied"). Standard input and text held in memory are
// read by the same rules.
//
// Lines come back in Windows-1251: a UTF-8 line (see rtl/Encoding.h) is decoded as it is read; the
// line rules work on the raw bytes before that. Where the rules allow it, a text that starts with
// a UTF-16 byte order mark is turned into UTF-8 as it is read, before the line rules.
#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rtl/Encoding.h"
#include "rtl/System.h"

namespace rtl {

// Codes raised where the classic table has none of its own: a read that fails after the file was
// opened gives 30 (the DOS/Windows "read fault"), shown as "I/O error 30".
inline constexpr int ReadFaultCode = 30;
// An open that fails for a reason the classic table has no code for (a disk error, say) gives 31,
// the DOS "general failure", shown as "I/O error 31": never a raw errno, which would read as some
// other classic error. A file past the reader's limit gives it too.
inline constexpr int GeneralFailureCode = 31;

// The classic code for an errno from opening a file. A missing file and a missing folder on the
// way both give ENOENT; folderExists (the file's folder is there) tells them apart: 2 or 3.
int OpenErrorCode(int err, bool folderExists);

// How a text is read, beyond the line rules every reader shares. The default is the classic
// reader's: group files.
struct ReadRules {
  bool CtrlZEndsText = true;
  bool Utf16 = false;           // a UTF-16 byte order mark (LE or BE) makes the text UTF-16
  std::uint64_t ByteLimit = 0;  // more bytes than this raise EFBIG; 0 for no limit
  std::uint64_t LineLimit = 0;  // more lines than this raise EFBIG; 0 for no limit
};

struct TextFile {
  AnsiString Name;  // as assigned: CP1251, '\' separators
  int Handle = -1;  // POSIX descriptor while open
  ReadRules Rules;  // set before Reset
  std::unique_ptr<char[]> Buffer;
  std::size_t Pos = 0;          // next unread byte in Buffer
  std::size_t Len = 0;          // bytes held in Buffer
  bool AtEnd = false;           // physical end reached, or Ctrl-Z seen
  std::string NativeName;       // set by AssignNativeFile: used as it is instead of Name
  std::string OpenedPath;       // the native path opened, as the folder spells it; empty for others
  LineDecoder Decoder;          // what the lines read so far say about the encoding
  bool CtrlZSeen = false;       // reading stopped at a Ctrl-Z
  std::size_t TailPos = 0;      // after a Ctrl-Z: the first byte after it in Buffer
  std::size_t TailLen = 0;      // after a Ctrl-Z: the bytes held in Buffer
  std::uint64_t BytesRead = 0;  // from the source, before any UTF-16 turning
  std::uint64_t LinesRead = 0;  // lines handed out so far

  // Where the bytes come from.
  enum class Source { File, StandardInput, Memory };
  Source From = Source::File;
  std::string_view Text;  // Source::Memory: the bytes, kept alive by the caller until closed
  std::size_t TextPos = 0;
  bool IsOpen = false;
  bool Started = false;         // the first bytes have been looked at (for a UTF-16 byte order mark)
  int Utf16 = 0;                // 0: bytes as they are; 1: UTF-16 LE; 2: UTF-16 BE
  std::unique_ptr<char[]> Raw;  // UTF-16: the bytes before turning
  char Carry[4] = {};           // UTF-16: bytes of a unit or pair that the next read completes
  std::size_t CarryLen = 0;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
};

void AssignFile(TextFile& f, const AnsiString& name);
// A native path (UTF-8, '/'), for names that came from the file system or the command line.
void AssignNativeFile(TextFile& f, const std::string& nativePath);
// Standard input, read from a copy of its descriptor; whatever it is, bar a folder.
void AssignStandardInput(TextFile& f);
// Bytes in memory (a pasted text, a file read already): the caller keeps them until CloseFile.
void AssignText(TextFile& f, std::string_view bytes);
void Reset(TextFile& f);                          // open for reading
void ReadLn(TextFile& f, AnsiString& line);       // next line without its line end; "" at the end
void ReadRawLine(TextFile& f, AnsiString& line);  // the same, as the bytes stand (not decoded)
bool Eof(TextFile& f);                            // nothing left before the physical end or a Ctrl-Z
void CloseFile(TextFile& f);                      // safe to call on a closed file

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
