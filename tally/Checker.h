#pragma once
// The data checker: what in a data folder keeps the window or a tally from reading it right, and
// notes on what is read right but may surprise.
#include <string>
#include <vector>

namespace tally {

// Codes:
//   missing-file  a group file is not there
//   two-files     names that differ only in case: the reader takes the exact one if there is one,
//                 else none
//   not-a-file    a folder, FIFO, device or socket where a group file should be
//   too-large     a group file past the limits (tally/Limits.h)
//   unreadable    a group file cannot be opened or read
//   utf8          a note: the file is UTF-8 (every program reads it as well as Windows-1251)
//   bad-bytes     a line of a UTF-8 file with bytes that are not UTF-8: they read as '?'
//   fields        a data line without exactly ten separators
//   no-name       a data line with an empty name
//   control       a control character (a tab, say) inside a name or a metal figure
//   number        a metal field that is not a number, has more than 9 decimals or is too large
//   negative      a metal figure below zero
//   lookalike     a note: a name with Cyrillic letters that look Latin (searches find it however
//                 it is typed)
//   duplicate     one key twice in a group with different figures
//   units         a figure 500 times or more above or below the median of that metal's non-zero
//                 figures in the group (three at least): a probable mg/g or mg/µg slip
//   no-data       a group file without a data line
//   after-eof     text after a Ctrl-Z, never read
struct Finding {
  std::string File;  // native path of the group file (ends with its catalogue name)
  int Line = 0;      // 1-based; 0 for the file as a whole
  std::string Code;
  std::string Message;  // Russian (UTF-8)
  bool Note = false;    // for information only: nothing the programs read wrongly
  friend bool operator==(const Finding&, const Finding&) = default;
};

// Findings for the eight group files of a folder, in tab order, each file's in line order. Memory
// running out throws OutOfMemory naming the file.
std::vector<Finding> Check(const std::string& folder);

// Findings for one group file (tab index `group`, native `path`), in line order.
std::vector<Finding> CheckGroupFile(int group, const std::string& path);

}  // namespace tally
