#pragma once
// The ways opening a group file fails, one table for the reader and for the loader: each case
// prepares the current (temporary) directory, then the file named `path` is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "rtl/Cp1251.h"

struct OpenFailureCase {
  const char* name;
  void (*prepare)();
  std::string path;  // CP1251, as the program names files
  int code;
  const char* message;
  friend void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<OpenFailureCase>& OpenFailureCases() {
  using namespace rtl::literals;
  static const std::string file = "данные\\Резисторы.txt"_cp;
  static const std::vector<OpenFailureCase> cases = {
      {"MissingFile", [] { TempDir::Write("данные/Конденсаторы.txt", "x"); }, file, 2, "File not found"},
      {"MissingFolder", [] {}, file, 3, "Invalid filename"},
      {"FolderInPlaceOfFile", [] { std::filesystem::create_directories("данные/Резисторы.txt"); }, file, 5,
       "File access denied"},
      // One name that differs only in case is taken; two leave the choice open, so none is.
      {"TwoNamesDifferInCaseOnly",
       [] {
         TempDir::Write("данные/резисторы.txt", "|1||A|||||||\r\n");
         TempDir::Write("данные/РЕЗИСТОРЫ.txt", "|1||B|||||||\r\n");
       },
       file, 2, "File not found"},
      {"EmptyName", [] {}, "", 2, "File not found"},
  };
  return cases;
}

inline std::string OpenFailureName(const testing::TestParamInfo<OpenFailureCase>& info) {
  return info.param.name;
}
