#pragma once
// The ways opening a group file fails, one table for the reader and for the loader: each case
// prepares the current (temporary) directory, then the file named `path` is opened. Nothing that
// is not a regular file is waited on: a FIFO without a writer is refused at once.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TempDir.h"
#include "rtl/Cp1251.h"

struct OpenFailureCase {
  const char* name;
  void (*prepare)();
  std::string path;  // CP1251, as the program names files
  int code;
  const char* message;
  // What the error keeps beside the classic code.
  int err;            // errno
  unsigned fileType;  // S_IFMT bits of what stands there, or 0
  std::size_t twins;  // names differing only in case
  friend void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<OpenFailureCase>& OpenFailureCases() {
  using namespace rtl::literals;
  static const std::string file = "данные\\Резисторы.txt"_cp;
  static const std::vector<OpenFailureCase> cases = {
      {"MissingFile", [] { TempDir::Write("данные/Конденсаторы.txt", "x"); }, file, 2, "File not found", ENOENT, 0, 0},
      {"MissingFolder", [] {}, file, 3, "Invalid filename", ENOENT, 0, 0},
      {"FolderInPlaceOfFile", [] { std::filesystem::create_directories("данные/Резисторы.txt"); }, file, 5,
       "File access denied", EISDIR, S_IFDIR, 0},
      {"Fifo",
       [] {
         std::filesystem::create_directories("данные");
         ::mkfifo("данные/Резисторы.txt", 0666);
       },
       file, 5, "File access denied", 0, S_IFIFO, 0},
      {"Socket",
       [] {
         std::filesystem::create_directories("данные");
         TempDir::Socket("данные/Резисторы.txt");
       },
       file, 5, "File access denied", 0, S_IFSOCK, 0},
      // The system's own node is only looked at, never opened.
      {"LinkToADevice",
       [] {
         std::filesystem::create_directories("данные");
         std::filesystem::create_symlink("/dev/zero", "данные/Резисторы.txt");
       },
       file, 5, "File access denied", 0, S_IFCHR, 0},
      {"LoopOfLinks",
       [] {
         std::filesystem::create_directories("данные");
         std::filesystem::create_symlink("Резисторы.txt", "данные/Резисторы.txt");
       },
       file, 3, "Invalid filename", ELOOP, 0, 0},
      // One name that differs only in case is taken; two leave the choice open, so none is.
      {"TwoNamesDifferInCaseOnly",
       [] {
         TempDir::Write("данные/резисторы.txt", "|1||A|||||||\r\n");
         TempDir::Write("данные/РЕЗИСТОРЫ.txt", "|1||B|||||||\r\n");
       },
       file, 2, "File not found", ENOENT, 0, 2},
      {"EmptyName", [] {}, "", 2, "File not found", ENOENT, 0, 0},
  };
  return cases;
}

inline std::string OpenFailureName(const testing::TestParamInfo<OpenFailureCase>& info) {
  return info.param.name;
}
