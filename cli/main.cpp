#include "cli/CommandLine.h"
#include "cli/Commands.h"

int main(int argc, char** argv) {
  cli::Request request;
  const int parsed = cli::ParseCommandLine(argc, argv, &request);
  if (parsed >= 0) return parsed;
  return cli::RunCommand(request);
}
