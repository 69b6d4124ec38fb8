#pragma once
#include <string>

namespace cli {

// Exit statuses, as the manual page lists them.
enum ExitStatus : int {
  kExitOk = 0,         // all well
  kExitAttention = 1,  // something in the result needs the user's attention
  kExitFailure = 2,    // usage error, or a folder or file that cannot be read or written
};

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
  std::string output;
  // every command
  std::string format = "text";
};

// Parses argv into *request. Returns -1 when a command is to run, or the exit status when the
// parse already finished the program (help printed: 0; a usage error reported on stderr: 2).
int ParseCommandLine(int argc, char** argv, Request* request);

}  // namespace cli
