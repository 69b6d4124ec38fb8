#pragma once
// The data checker: what in a data folder keeps the window or a tally from reading it right, and
// notes on what is read right but may surprise.
#include <string>
#include <vector>

namespace tally {

// Codes:
//   missing-file  a group file is not there
//   unreadable    a group file cannot be opened or read
//   utf8          a note: the file is UTF-8 (every program reads it as well as Windows-1251)
//   fields        a data line without exactly ten separators
//   number        a metal field that is not a number (a bad figure)
//   negative      a metal figure below zero
//   lookalike     a note: a name with Cyrillic letters that look Latin (searches find it however
//                 it is typed)
//   duplicate     one key twice in a group with different figures
//   units         a figure 1000 times or more above the median of that metal's non-zero figures in
//                 the group: a probable g/mg slip
//   no-data       a group file without a data line
//   after-eof     text after a Ctrl-Z, never read
struct Finding {
  std::string File;   // native path of the group file (ends with its catalogue name)
  int Line = 0;       // 1-based; 0 for the file as a whole
  std::string Code;
  std::string Message;  // Russian (UTF-8)
  bool Note = false;    // for information only: nothing the programs read wrongly
};

// Findings for the eight group files of a folder, in tab order, each file's in line order.
std::vector<Finding> Check(const std::string& folder);

// Findings for one group file (tab index `group`, native `path`), in line order.
std::vector<Finding> CheckGroupFile(int group, const std::string& path);

}  // namespace tally
