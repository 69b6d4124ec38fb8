#pragma once
#include <string>

#include "cli/Options.h"

namespace cli {

// What the command line asked for, after parsing.
struct Request {
  std::string command;  // "find", "tally" or "check"
  std::string data;     // --data, empty when not given
  // find
  std::string text;
  std::string group;
  // tally
  std::string list;
  std::string prices;
  std::string payable = "100";
  std::string date;  // --date, YYYY-MM-DD
  std::string output;
  // every command
  std::string format = "text";
};

// Parses argv into *request. Returns -1 when a command is to run, or the exit status when the
// parse already finished the program (help or version printed: 0; a usage error reported on
// stderr, or help that could not be written: 2).
int ParseCommandLine(int argc, char** argv, Request* request);

}  // namespace cli
