// Speed and memory figures of the loader and the window against simple floors.
//
//   bench_dragmet DATA_DIR [--runs N] [--window-runs N] [--startup-runs N]
//
// DATA_DIR holds group-10000.txt, group-100000.txt, group-1000000.txt from gen_group (those
// present are measured). The floor is grep -c over the same file (LC_ALL=C, fork/exec per run):
// for the overview grep -c '[0-9]' (a data line is a line holding a digit), for the search
// grep -c 'KT3' (the key's bytes). The window figures come from bench_window, one fresh process
// per file so that peak RSS figures do not mix; start-up from bench_startup against
// bench_startup_bare. Every time is the best of N runs: the machine is shared with other builds.
#include <fcntl.h>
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
#include "reference/TableLoader.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"

using namespace reference;

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kSearchKey = "KT3";  // gen_group puts it into about one name in five
constexpr const char* kOverviewPattern = "[0-9]";

// The loader's cost alone: the table takes the calls and keeps nothing.
class NullTable final : public TableWriter {
 public:
  int rowCount = 1;
  void SetRowCount(int n) override { rowCount = n; }
  void SetCell(int, int, std::string_view) override {}
  void SetCountText(std::string_view) override {}
  void SetRecord(int, std::string_view) override {}  // keeps nothing, so cuts nothing
};

struct Child {
  bool ok = false;
  std::string out;
  long long startNs = 0;  // just before the spawn
  long long endNs = 0;    // after the child was reaped
};

// Runs argv[0] with the given environment, collecting its standard output. With errFile its
// standard error goes there (Qt's chatter on the offscreen platform would break up the table).
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const char* errFile = nullptr) {
  Child c;
  int fds[2];
  if (pipe(fds) != 0) return c;
  SpawnSetup spawn;
  spawn.Take(fds[1], 1).Close(fds[0]).Close(fds[1]);
  if (errFile) spawn.Open(2, errFile, O_WRONLY | O_CREAT | O_TRUNC);

  int error = 0;
  c.startNs = bench::MonotonicNs();
  const pid_t pid = spawn.Start(args, &env, &error);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    std::fprintf(stderr, "cannot start %s: %s\n", args[0].c_str(), std::strerror(error));
    return c;
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) c.out.append(buf, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  close(fds[0]);
  const int status = Reap(pid);
  c.endNs = bench::MonotonicNs();
  c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return c;
}

// Our environment with some variables replaced.
std::vector<std::string> EnvWith(const std::vector<std::string>& overrides) {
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

// Where the Qt programs' standard error goes; shown when one of them fails.
std::string ErrFile() {
  static const std::string path = (fs::temp_directory_path() / ("dragmet-bench-" + std::to_string(getpid()) + ".err")).string();
  return path;
}

void ShowErrFile(const char* what) {
  std::ifstream in(ErrFile());
  std::fprintf(stderr, "%s failed; its standard error:\n%s\n", what,
               std::string(std::istreambuf_iterator<char>(in), {}).c_str());
}

std::string GrepPath() { return access("/bin/grep", X_OK) == 0 ? "/bin/grep" : "/usr/bin/grep"; }

// The best (smallest) time seen, and the rows the run reported.
struct Timed {
  double ms = NAN;
  long rows = -1;
  void Take(double t, long r) {
    if (std::isnan(ms) || t < ms) ms = t;
    rows = r;
  }
};

// One grep -c run, timed from the spawn to the reaped child.
void Grep(const std::string& pattern, const std::string& file, Timed& best) {
  const Child c = Spawn({GrepPath(), "-c", "-e", pattern, file}, {"LC_ALL=C"});
  if (c.out.empty()) return;  // grep -c prints a count even when nothing matches
  best.Take(static_cast<double>(c.endNs - c.startNs) / 1e6, std::strtol(c.out.c_str(), nullptr, 10));
}

// One load into the table that keeps nothing.
void Loader(const std::string& file, bool showAll, Timed& best) {
  static rtl::TextFile dataFile;  // one handle for all loads, as the window has
  NullTable table;
  try {
    const long long t0 = bench::MonotonicNs();
    LoadGroupTable(dataFile, file, showAll, showAll ? AnsiString() : AnsiString(kSearchKey), table);
    best.Take(bench::MsSince(t0), table.rowCount - 1);
  } catch (const rtl::Exception& e) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), e.Message.c_str());
  }
}

// key=value lines of a child's output.
std::map<std::string, std::string> Fields(const std::string& out) {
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

double Num(const std::map<std::string, std::string>& m, const char* key) {
  const auto it = m.find(key);
  return it == m.end() ? NAN : std::strtod(it->second.c_str(), nullptr);
}

struct WindowFigures {
  bool ok = false;
  double overviewMs = NAN, firstOverviewMs = NAN, scrollMs = NAN, searchMs = NAN;
  long overviewRows = -1, searchRows = -1;
  double idleKb = NAN, peakKb = NAN;
};

WindowFigures Window(const std::string& exe, const std::string& file, int runs) {
  WindowFigures w;
  const Child c = Spawn({exe, file, std::to_string(runs), kSearchKey}, EnvWith({"QT_QPA_PLATFORM=offscreen"}),
                        ErrFile().c_str());
  const auto m = Fields(c.out);
  if (!c.ok || m.empty()) {
    ShowErrFile(("bench_window " + file).c_str());
    return w;
  }
  // Doubts the child noted about its own figures.
  for (std::size_t at = c.out.find("warning="); at != std::string::npos; at = c.out.find("warning=", at + 1))
    std::fprintf(stderr, "bench_window %s: %s\n", file.c_str(),
                 c.out.substr(at + 8, c.out.find('\n', at) - at - 8).c_str());
  w.ok = true;
  w.overviewMs = Num(m, "overview_ms");
  w.firstOverviewMs = Num(m, "first_overview_ms");
  w.scrollMs = Num(m, "scroll_ms");
  w.searchMs = Num(m, "search_ms");
  w.overviewRows = static_cast<long>(Num(m, "overview_rows"));
  w.searchRows = static_cast<long>(Num(m, "search_rows"));
  w.idleKb = Num(m, "idle_rss_kb");
  w.peakKb = Num(m, "overview_hwm_kb");
  return w;
}

// Process start to the first painted window, for one run: the child prints the monotonic clock
// when its window has been painted.
void Startup(const std::string& exe, Timed& best) {
  const auto env = EnvWith({"QT_QPA_PLATFORM=offscreen", "DRAGMET_BENCH_EXIT_AFTER_PAINT=1"});
  const Child c = Spawn({exe}, env, ErrFile().c_str());
  const double paintedNs = Num(Fields(c.out), "painted_ns");
  if (!c.ok || std::isnan(paintedNs)) {
    ShowErrFile(exe.c_str());
    return;
  }
  best.Take((paintedNs - static_cast<double>(c.startNs)) / 1e6, 0);
}

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown CPU";
}

void Row(long lines, double mb, const char* what, const Timed& t, const Timed& floor) {
  std::printf("%9ld %6.1f  %-34s %9.2f %8.0f %9.2f %7.2f %9ld\n", lines, mb, what, t.ms,
              mb / (t.ms / 1000.0), floor.ms, t.ms / floor.ms, t.rows);
}

struct Target {
  std::string what;
  double value, limit;
  std::string unit;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR [--runs N] [--window-runs N] [--startup-runs N]\n", argv[0]);
    return 2;
  }
  const fs::path dataDir = argv[1];
  int runs = 11, windowRuns = 3, startupRuns = 11;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view opt = argv[i];
    const int v = std::atoi(argv[i + 1]);
    if (v < 1) continue;
    if (opt == "--runs") runs = v;
    else if (opt == "--window-runs") windowRuns = v;
    else if (opt == "--startup-runs") startupRuns = v;
  }
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string windowExe = (self.parent_path() / "bench_window").string();
  const std::string startupExe = (self.parent_path() / "bench_startup").string();
  const std::string bareExe = (self.parent_path() / "bench_startup_bare").string();
  const bool haveWindow = access(windowExe.c_str(), X_OK) == 0;
  const bool haveStartup = access(startupExe.c_str(), X_OK) == 0 && access(bareExe.c_str(), X_OK) == 0;

  std::printf("Machine: %ld x %s. Best of %d runs (loader, grep), %d (window), %d (start-up): "
              "the machine is shared.\n",
              sysconf(_SC_NPROCESSORS_ONLN), CpuModel().c_str(), runs, windowRuns, startupRuns);
  std::printf("Floor: grep -c over the same file, LC_ALL=C, one fork/exec of %s per run; overview "
              "against grep -c '%s', search against grep -c '%s'.\n",
              GrepPath().c_str(), kOverviewPattern, kSearchKey);
  std::printf("Loader: LoadGroupTable into a table that keeps nothing. Window: offscreen platform, "
              "click or Enter to the table and count painted.\n\n");
  std::printf("%9s %6s  %-34s %9s %8s %9s %7s %9s\n", "lines", "MB", "measurement", "ms", "MB/s",
              "floor ms", "x floor", "rows");

  std::vector<Target> targets;
  bool mismatch = false;
  long largest = 0;
  for (long lines : {10000L, 100000L, 1000000L}) {
    const fs::path file = dataDir / ("group-" + std::to_string(lines) + ".txt");
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    if (ec) continue;
    const double mb = static_cast<double>(bytes) / 1e6;
    const std::string path = file.string();

    // Each loader run next to its floor's run, so that a busy spell of the machine hits both.
    Timed grepAll, grepKey, overview, search;
    for (int i = 0; i < runs; ++i) {
      Grep(kOverviewPattern, path, grepAll);
      Loader(path, true, overview);
      Grep(kSearchKey, path, grepKey);
      Loader(path, false, search);
    }
    Row(lines, mb, "grep -c '[0-9]' (overview floor)", grepAll, grepAll);
    Row(lines, mb, "grep -c 'KT3' (search floor)", grepKey, grepKey);
    Row(lines, mb, "loader overview", overview, grepAll);
    Row(lines, mb, "loader search", search, grepKey);
    mismatch |= overview.rows != grepAll.rows || search.rows != grepKey.rows;

    WindowFigures w;
    if (haveWindow) {
      w = Window(windowExe, path, windowRuns);
      if (w.ok) {
        Row(lines, mb, "window overview (click to painted)", {w.overviewMs, w.overviewRows}, grepAll);
        Row(lines, mb, "  the first one in the process", {w.firstOverviewMs, w.overviewRows}, grepAll);
        Row(lines, mb, "window scroll to the last row", {w.scrollMs, w.overviewRows}, grepAll);
        Row(lines, mb, "window search (Enter to painted)", {w.searchMs, w.searchRows}, grepKey);
        std::printf("%9ld %6.1f  %-34s %9.1f MB peak RSS: idle RSS %.1f MB + %.2f x file size\n",
                    lines, mb, "window, first overview", w.peakKb / 1024.0, w.idleKb / 1024.0,
                    (w.peakKb - w.idleKb) * 1024.0 / static_cast<double>(bytes));
        mismatch |= w.overviewRows != grepAll.rows || w.searchRows != grepKey.rows;
      }
    }
    std::printf("\n");

    // The targets are read on the largest file.
    largest = lines;
    targets.clear();
    const std::string size = " (" + std::to_string(lines) + " lines)";
    targets.push_back({"loader overview / grep" + size, overview.ms / grepAll.ms, 1.5, "x"});
    targets.push_back({"loader search / grep" + size, search.ms / grepKey.ms, 1.3, "x"});
    targets.push_back({"window overview / grep" + size, w.overviewMs / grepAll.ms, 3.0, "x"});
    targets.push_back({"window search / grep" + size, w.searchMs / grepKey.ms, 1.2, "x"});
    targets.push_back({"window peak RSS after overview, MB" + size, w.peakKb / 1024.0,
                       (1.2 * static_cast<double>(bytes) / 1024.0 + w.idleKb) / 1024.0, " MB"});
  }
  if (largest == 0) {
    std::fprintf(stderr, "no group-*.txt files in %s\n", dataDir.c_str());
    return 1;
  }

  if (haveStartup) {
    Timed program, bareQt;
    for (int i = 0; i < startupRuns; ++i) {
      Startup(startupExe, program);
      Startup(bareExe, bareQt);
    }
    const double app = program.ms, bare = bareQt.ms;
    std::printf("Start-up, process start to the first painted window (offscreen):\n");
    std::printf("  %-40s %9.2f ms\n", "the program (bench_startup)", app);
    std::printf("  %-40s %9.2f ms\n", "bare Qt window with a QTableView", bare);
    std::printf("  %-40s %9.3f x\n\n", "ratio", app / bare);
    targets.push_back({"start-up / bare Qt window", app / bare, 1.1, "x"});
  } else {
    targets.push_back({"start-up / bare Qt window", NAN, 1.1, "x"});
  }

  std::printf("Targets:\n");
  for (const Target& t : targets) {
    if (std::isnan(t.value)) {
      std::printf("  %-52s %12s    %10s  not measured\n", t.what.c_str(), "-", "");
      continue;
    }
    std::printf("  %-52s %9.3f%-3s <= %7.2f%-3s  %s\n", t.what.c_str(), t.value, t.unit.c_str(), t.limit,
                t.unit.c_str(), t.value <= t.limit ? "met" : "MISSED");
  }
  std::error_code ec;
  fs::remove(ErrFile(), ec);
  if (mismatch) std::printf("\nWARNING: a row count differs from grep's count (see the rows column).\n");
  return mismatch ? 1 : 0;
}
