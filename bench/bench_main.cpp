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
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Measure.h"
#include "Child.h"
#include "Targets.h"
#include "reference/TableLoader.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"

using namespace reference;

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

// Where the Qt programs' standard error goes; shown when one of them fails.
std::string ErrFile() {
  static const std::string path = (fs::temp_directory_path() / ("dragmet-bench-" + std::to_string(getpid()) + ".err")).string();
  return path;
}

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
  static const std::vector<std::string> env = {"LC_ALL=C"};
  const bench::Child c = bench::RunChild({bench::GrepPath(), "-c", "-e", pattern, file}, {.env = &env});
  if (c.out.empty()) return;  // grep -c prints a count even when nothing matches
  best.Take(c.Ms(), std::strtol(c.out.c_str(), nullptr, 10));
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

struct WindowFigures {
  bool ok = false;
  double overviewMs = NAN, firstOverviewMs = NAN, scrollMs = NAN, searchMs = NAN;
  long overviewRows = -1, searchRows = -1;
  double idleKb = NAN, peakKb = NAN;
};

WindowFigures Window(const std::string& exe, const std::string& file, int runs) {
  WindowFigures w;
  const auto env = bench::EnvWith({"QT_QPA_PLATFORM=offscreen"});
  const bench::Child c =
      bench::RunChild({exe, file, std::to_string(runs), kSearchKey}, {.env = &env, .errFile = ErrFile().c_str()});
  const auto m = bench::Fields(c.out);
  if (!c.Ok() || m.empty()) {
    bench::ShowFailure("bench_window " + file, ErrFile());
    return w;
  }
  bench::ShowWarnings(c.out, "bench_window " + file);
  w.ok = true;
  w.overviewMs = bench::Num(m, "overview_ms");
  w.firstOverviewMs = bench::Num(m, "first_overview_ms");
  w.scrollMs = bench::Num(m, "scroll_ms");
  w.searchMs = bench::Num(m, "search_ms");
  w.overviewRows = static_cast<long>(bench::Num(m, "overview_rows"));
  w.searchRows = static_cast<long>(bench::Num(m, "search_rows"));
  w.idleKb = bench::Num(m, "idle_rss_kb");
  w.peakKb = bench::Num(m, "overview_hwm_kb");
  return w;
}

// Process start to the first painted window, for one run.
void Startup(const std::string& exe, bench::Series& runs) { runs.Take(bench::FirstPaintMs({exe}, {}, ErrFile())); }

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR [--runs N] [--window-runs N] [--startup-runs N]\n", argv[0]);
    return 2;
  }
  const fs::path dataDir = argv[1];
  int runs = 11, windowRuns = 3, startupRuns = 21;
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

  std::printf("Machine: %ld x %s, load average %.2f. Best of %d runs (loader, grep), %d (window), %d (start-up): "
              "the machine is shared.\n",
              sysconf(_SC_NPROCESSORS_ONLN), CpuModel().c_str(), bench::LoadAverage(), runs, windowRuns, startupRuns);
  std::printf("Floor: grep -c over the same file, LC_ALL=C, one fork/exec of %s per run; overview "
              "against grep -c '%s', search against grep -c '%s'.\n",
              bench::GrepPath().c_str(), kOverviewPattern, kSearchKey);
  std::printf("Loader: LoadGroupTable into a table that keeps nothing. Window: offscreen platform, "
              "click or Enter to the table and count painted.\n\n");
  std::printf("%9s %6s  %-34s %9s %8s %9s %7s %9s\n", "lines", "MB", "measurement", "ms", "MB/s",
              "floor ms", "x floor", "rows");

  std::vector<bench::Target> targets;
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
    bench::Series program, bareQt;
    for (int i = 0; i < startupRuns; ++i) {
      Startup(startupExe, program);
      Startup(bareExe, bareQt);
    }
    std::printf("Start-up, process start to the first painted window (offscreen), load average %.2f:\n",
                bench::LoadAverage());
    std::printf("  %-40s %9.2f ms (median %.2f)\n", "the program (main.cpp, bench_startup)", program.Best(),
                program.Median());
    std::printf("  %-40s %9.2f ms (median %.2f)\n", "bare Qt window with a QTableView", bareQt.Best(), bareQt.Median());
    std::printf("  %-40s %9.3f x  (best against best)\n", "ratio", program.Best() / bareQt.Best());
    std::printf("  %-40s %9.3f x  (the target's figure)\n\n", "median of the paired runs' ratios",
                bench::PairedMedian(program, bareQt));
    targets.push_back({"start-up / bare Qt window (paired median)", bench::PairedMedian(program, bareQt), 1.1, "x"});
  } else {
    targets.push_back({"start-up / bare Qt window", NAN, 1.1, "x"});
  }

  bench::PrintTargets(targets);
  std::error_code ec;
  fs::remove(ErrFile(), ec);
  if (mismatch) std::printf("\nWARNING: a row count differs from grep's count (see the rows column).\n");
  return mismatch ? 1 : 0;
}
