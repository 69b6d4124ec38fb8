#pragma once
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/System.h"

namespace rtl {

// Base of the program's exceptions; the message is CP1251 text.
class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  AnsiString Message;
};

// The run time's input/output error: the classic code and its classic message, which the window
// shows, and beside them the cause as the system gave it, for a front end that words it itself.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code, int err = 0, std::string path = {});
  int ErrorCode;
  int Errno = 0;     // the system's reason; 0 when the program's own rule refused the file
  std::string Path;  // native path of the file; empty for standard input or text in memory
  // What stood where a regular file was expected (the S_IFMT bits of a folder, a FIFO, ...); 0 else.
  unsigned FileType = 0;
  // The name is missing as written and two or more entries of its folder differ from it only in
  // case: their full paths.
  std::vector<std::string> CaseTwins;
  // Errno EFBIG: the file went past the reader's limit, in bytes or (LimitInLines) lines.
  std::uint64_t Limit = 0;
  bool LimitInLines = false;
  // The 1-based line being read when a read failed; 0 at the open.
  std::uint64_t Line = 0;
};

// Spaces and tabs around a field, a list item or a caption removed.
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "File not found" for 2 and so on; "I/O error %d" for codes without a wording of their own.
AnsiString InOutErrorMessage(int code);

}  // namespace rtl
