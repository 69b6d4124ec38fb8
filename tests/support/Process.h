#pragma once
// Runs a program as a child process in a given folder, with a given standard input and
// environment, and collects its standard output, standard error and exit status. The streams go
// through files, so a child that writes a lot never blocks on a full pipe; standard output may go
// to a terminal or to a device that takes nothing instead.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Spawn.h"

struct ProcessResult {
  int status = -1;  // exit status; -1 when the child did not exit normally or did not start
  std::string out;
  std::string err;
};

// Where the child's standard output goes.
enum class Output {
  File,      // a file, read back as `out`
  Terminal,  // a pseudo-terminal in raw mode: `out` holds the bytes exactly as they reached it
  Full,      // /dev/full: every write fails with "no space left"
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A pseudo-terminal whose other side passes bytes unchanged (no CR added before LF).
struct Terminal {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  int slave = -1;  // held open, so the terminal outlives the child and keeps what it wrote
  std::string path;
  Terminal() {
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    path = ::ptsname(master);
    slave = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave >= 0 && ::tcgetattr(slave, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(slave, TCSANOW, &t);
    }
  }
  ~Terminal() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  // What has reached the terminal, waiting up to `ms` for more.
  std::string Take(int ms) const {
    std::string bytes;
    pollfd p{master, POLLIN, 0};
    char buf[4096];
    while (::poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      bytes.append(buf, static_cast<std::size_t>(n));
    }
    return bytes;
  }
};

// args[0] is the program's path. env replaces the whole environment. The streams' files are made
// in `scratch`, which must exist and differ from `cwd` when the child lists its folder.
inline ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& input,
                                const std::vector<std::string>& env, const std::filesystem::path& cwd,
                                const std::filesystem::path& scratch, Output output = Output::File) {
  ProcessResult r;
  const auto in = scratch / "stdin", out = scratch / "stdout", err = scratch / "stderr";
  {
    std::ofstream f(in, std::ios::binary);
    f << input;
  }
  const Terminal terminal;
  if (output == Output::Terminal && terminal.slave < 0) {
    r.err = "no pseudo-terminal";
    return r;
  }
  const std::string outPath = output == Output::File ? out.string() : output == Output::Full ? "/dev/full" : terminal.path;
  SpawnSetup spawn;
  spawn.Open(0, in.string(), O_RDONLY)
      .Open(1, outPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY)
      .Open(2, err.string(), O_WRONLY | O_CREAT | O_TRUNC)
      .WorkIn(cwd.string());
  int error = 0;
  const pid_t pid = spawn.Start(args, &env, &error);
  if (pid < 0) {
    r.err = std::string("cannot start ") + args[0] + ": " + std::strerror(error);
    return r;
  }
  int status = 0;
  if (output == Output::Terminal) {
    // The terminal holds only so much: read it while the child runs.
    while (waitpid(pid, &status, WNOHANG) == 0) r.out += terminal.Take(50);
    r.out += terminal.Take(0);
  } else {
    status = Reap(pid);
  }
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (output == Output::File) r.out = ReadWholeFile(out);
  r.err = ReadWholeFile(err);
  return r;
}
