#pragma once
// How every program of the package reads its command line (Dragmet, dragmet-cli, dragmet-opis):
// CLI11 with Russian texts, decided before any window or display exists.
//   --help, --version: the text on standard output, status 0 (2 when it cannot be written);
//   a wrong command line: "<program>: <what is wrong>" and "Справка: <program> [COMMAND] --help" on
//   standard error, status 2.
// The messages are made from what the parser found (the kind of error and the options it filled),
// never from its English texts, so a parser upgrade cannot turn them back into English.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

namespace cli {

// Exit statuses of every program, as the manual pages list them.
enum ExitStatus : int {
  kExitOk = 0,         // all well
  kExitAttention = 1,  // something in the result needs the user's attention
  kExitFailure = 2,    // usage error, or a folder or file that cannot be read or written
};

class Options {
 public:
  // `program` names the program in its messages; `description` heads its help.
  Options(std::string program, const std::string& description);

  CLI::App& App() { return app_; }
  // A command (find, tally, check) with its help in Russian.
  CLI::App* AddCommand(const std::string& name, const std::string& description);
  // The option's value must be one of `allowed`; checked after parsing, so the message is ours.
  CLI::Option* Choice(CLI::Option* option, std::vector<std::string> allowed);
  // For the windows: Qt's own options (-style fusion, -platform offscreen, ...) are left in argv
  // for QApplication; all else is taken out of it by Parse.
  void LeaveQtOptions() { leaveQtOptions_ = true; }

  // nullopt: the program goes on. Otherwise the help, the version or the error has been printed and
  // this is the status to exit with.
  std::optional<int> Parse(int& argc, char** argv);

 private:
  // The text --version prints: "<program> <version>" and the licence.
  std::string VersionText() const;
  std::string UsageMessage(const CLI::ParseError& error) const;
  std::optional<std::string> UnknownArgument() const;
  std::optional<std::string> WrongChoice() const;
  std::string CommandList() const;
  int Print(const std::string& text) const;
  int Refuse(const std::string& message) const;

  std::string program_;
  CLI::App app_;
  struct Allowed {
    CLI::Option* option;
    std::vector<std::string> values;
  };
  std::vector<Allowed> choices_;
  std::vector<std::string> ours_;  // the arguments parsed here, without Qt's
  bool leaveQtOptions_ = false;
};

}  // namespace cli
