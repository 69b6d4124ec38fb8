#pragma once
// Runs a program as a child process in a given folder, with a given standard input and
// environment, and collects its standard output, standard error and exit status. The streams go
// through files, so a child that writes a lot never blocks on a full pipe.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct ProcessResult {
  int status = -1;  // exit status; -1 when the child did not exit normally or did not start
  std::string out;
  std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// args[0] is the program's path. env replaces the whole environment. The streams' files are made
// in `scratch`, which must exist and differ from `cwd` when the child lists its folder.
inline ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& input,
                                const std::vector<std::string>& env, const std::filesystem::path& cwd,
                                const std::filesystem::path& scratch) {
  ProcessResult r;
  const auto in = scratch / "stdin", out = scratch / "stdout", err = scratch / "stderr";
  {
    std::ofstream f(in, std::ios::binary);
    f << input;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    r.err = std::string("cannot start ") + args[0] + ": " + std::strerror(rc);
    return r;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = ReadWholeFile(out);
  r.err = ReadWholeFile(err);
  return r;
}
