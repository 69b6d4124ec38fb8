#pragma once
// Why a file could not be read or written, in Russian (UTF-8), whatever the locale: one table for
// the command line, the опись window, the catalogue and the checker. Each gives the reason only;
// the caller names the file ("файл цен «цены.txt»: " + reason).
#include <stdexcept>
#include <string>

#include "rtl/SysUtils.h"

namespace tally {

// The reason for an errno (strerror would follow the locale).
std::string ErrnoText(int err);
// What stands where a regular file was expected, from its S_IFMT bits: "это папка, а не файл".
std::string FileKindText(unsigned fileType);
// A size in the unit people meet it in: "64 МиБ", "512 байт".
std::string SizeText(std::uint64_t bytes);
// Why the reader could not open or read a file, from what its error keeps: the kind of file, the
// limit, the files that differ only in case, the system's reason, the line.
std::string ReadErrorReason(const rtl::EInOutError& e);

// Memory ran out while this file was read or worked on. Path is native; empty for standard input.
// Its what() is English, for no one to read: the caller says it in Russian, naming Path.
class OutOfMemory : public std::runtime_error {
 public:
  explicit OutOfMemory(std::string path) : std::runtime_error("out of memory"), path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tally
