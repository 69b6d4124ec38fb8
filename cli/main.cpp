#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "tally/Terminal.h"

int main(int argc, char** argv) {
  // Help, version and results alike: output that did not get out is not a success.
  tally::GuardStandardOutput("dragmet-cli", cli::kExitFailure);
  cli::Request request;
  const int parsed = cli::ParseCommandLine(argc, argv, &request);
  if (parsed >= 0) return parsed;
  return cli::RunCommand(request);
}
