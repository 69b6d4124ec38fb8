#pragma once
// A program run as a child process for the benchmark harnesses: timed from just before the spawn
// to the reaped child, with what the kernel says it used, and its standard output either collected
// (key=value lines from the probes) or sent to a file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Measure.h"
#include "Spawn.h"

namespace bench {

struct Child {
  bool started = false;
  int status = -1;       // the exit status; -1 when a signal ended it
  std::string out;       // standard output, when collected
  long long startNs = 0;  // just before the spawn
  long long endNs = 0;    // after the child was reaped
  double cpuMs = NAN;     // user + system time
  long peakKb = -1;       // the kernel's peak RSS of the child

  bool Ok() const { return started && status == 0; }
  double Ms() const { return static_cast<double>(endNs - startNs) / 1e6; }
};

struct ChildIo {
  const std::vector<std::string>* env = nullptr;  // the whole environment; this process's when null
  const char* outFile = nullptr;  // standard output into this file (truncated); collected when null
  const char* errFile = nullptr;  // standard error into this file; this process's when null
};

// Note: posix_spawn may share this process's memory until the exec, and the kernel then counts
// our peak RSS as the child's. Spawn the children whose peak matters while this process is small.
inline Child RunChild(const std::vector<std::string>& args, const ChildIo& io = {}) {
  Child c;
  int fds[2] = {-1, -1};
  SpawnSetup spawn;
  if (io.outFile) {
    spawn.Open(1, io.outFile, O_WRONLY | O_CREAT | O_TRUNC);
  } else {
    if (pipe(fds) != 0) return c;
    spawn.Take(fds[1], 1).Close(fds[0]).Close(fds[1]);
  }
  if (io.errFile) spawn.Open(2, io.errFile, O_WRONLY | O_CREAT | O_TRUNC);

  int error = 0;
  c.startNs = MonotonicNs();
  const pid_t pid = spawn.Start(args, io.env, &error);
  if (fds[1] >= 0) close(fds[1]);
  if (pid < 0) {
    if (fds[0] >= 0) close(fds[0]);
    std::fprintf(stderr, "cannot start %s: %s\n", args[0].c_str(), std::strerror(error));
    return c;
  }
  if (fds[0] >= 0) {
    char buf[4096];
    for (;;) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n > 0) c.out.append(buf, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);
  }
  rusage usage{};
  const int status = Reap(pid, &usage);
  c.endNs = MonotonicNs();
  c.started = true;
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  c.peakKb = usage.ru_maxrss;
  c.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return c;
}

// Our environment with some variables replaced or added.
inline std::vector<std::string> EnvWith(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view s(*e);
    bool replaced = false;
    for (const auto& o : overrides)
      if (s.substr(0, s.find('=') + 1) == std::string_view(o).substr(0, o.find('=') + 1)) replaced = true;
    if (!replaced) env.emplace_back(s);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

// key=value lines of a child's output.
inline std::map<std::string, std::string> Fields(const std::string& out) {
  std::map<std::string, std::string> m;
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    const auto eq = line.find('=');
    if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    at = end + 1;
  }
  return m;
}

inline double Num(const std::map<std::string, std::string>& m, const char* key) {
  const auto it = m.find(key);
  return it == m.end() ? NAN : std::strtod(it->second.c_str(), nullptr);
}

// The whole text of a small file (a child's standard error); empty when it cannot be read.
inline std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder under the system's temporary folder, removed with this object.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dragmet-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  bool Ok() const { return !path_.empty(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Doubts a probe noted about its own figures ("warning=..." lines), shown on our standard error.
inline void ShowWarnings(const std::string& out, const std::string& what) {
  for (std::size_t at = out.find("warning="); at != std::string::npos; at = out.find("warning=", at + 1))
    std::fprintf(stderr, "%s: %s\n", what.c_str(), out.substr(at + 8, out.find('\n', at) - at - 8).c_str());
}

// A child that failed, with its standard error.
inline void ShowFailure(const std::string& what, const std::string& errFile) {
  std::fprintf(stderr, "%s failed; its standard error:\n%s\n", what.c_str(), FileText(errFile).c_str());
}

// Process start to the first painted window, for one run of a program with the first-paint probe
// (FirstPaint.h) on the offscreen platform; NAN when it failed.
inline double FirstPaintMs(std::vector<std::string> args, const std::vector<std::string>& env, const std::string& errFile) {
  std::vector<std::string> all = {"QT_QPA_PLATFORM=offscreen", "DRAGMET_BENCH_EXIT_AFTER_PAINT=1"};
  all.insert(all.end(), env.begin(), env.end());
  const auto environment = EnvWith(all);
  const Child c = RunChild(args, {.env = &environment, .errFile = errFile.c_str()});
  const double paintedNs = Num(Fields(c.out), "painted_ns");
  if (!c.Ok() || std::isnan(paintedNs)) {
    ShowFailure(args[0], errFile);
    return NAN;
  }
  return (paintedNs - static_cast<double>(c.startNs)) / 1e6;
}

inline std::string GrepPath() { return access("/bin/grep", X_OK) == 0 ? "/bin/grep" : "/usr/bin/grep"; }

// The one-minute load average, to print beside the figures.
inline double LoadAverage() {
  double load[1] = {NAN};
  return getloadavg(load, 1) == 1 ? load[0] : NAN;
}

}  // namespace bench
