#pragma once
// Every line of a text file the way the loader reads it: Reset, ReadLn until Eof, CloseFile.
#include <string>
#include <vector>

#include "rtl/TextFile.h"

inline std::vector<std::string> ReadLines(rtl::TextFile& f) {
  rtl::Reset(f);
  std::vector<std::string> lines;
  std::string line;
  do {
    rtl::ReadLn(f, line);
    lines.push_back(line);
  } while (!rtl::Eof(f));
  rtl::CloseFile(f);
  return lines;
}
