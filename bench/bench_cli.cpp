// Speed of `dragmet-cli tally` on a large list against reading the same group files with the loader.
//
//   bench_cli DATA_DIR LIST DRAGMET_CLI [--runs N]
//
// DATA_DIR holds the eight group files (gen_group with a tag per group, so names are unique), LIST
// comes from gen_list. The command runs as a process (fork/exec, its output to /dev/null), timed
// from the spawn to the reaped child, with the peak RSS the kernel reports for it. The floor is the
// loader (LoadGroupTable, overview, into a table that keeps nothing) over the same eight files in
// this process. Every time is the best of N runs: the machine is shared with other builds.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Measure.h"
#include "Spawn.h"
#include "reference/DataFolder.h"
#include "reference/TableLoader.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "tally/Catalogue.h"
#include "tally/ListParse.h"
#include "tally/Tally.h"

namespace fs = std::filesystem;

namespace {

class NullTable final : public reference::TableWriter {
 public:
  long rows = 0;
  void SetRowCount(int n) override { rows = n - 1; }
  void SetCell(int, int, std::string_view) override {}
  void SetCountText(std::string_view) override {}
};

struct Best {
  double ms = NAN;
  long value = -1;  // rows, exit status or peak RSS, as the row says
  void Take(double t, long v) {
    if (std::isnan(ms) || t < ms) {
      ms = t;
      value = v;
    }
  }
};

// The eight files through the window's loader; the rows it appended in all.
void Loader(const std::string& folder, Best& best) {
  static rtl::TextFile dataFile;
  long rows = 0;
  const long long t0 = bench::MonotonicNs();
  for (int tab = 1; tab <= 8; ++tab) {
    NullTable table;
    try {
      reference::LoadGroupTable(dataFile, rtl::Utf8ToCp1251(reference::GroupFilePath(folder, tab)), true, AnsiString(), table);
    } catch (const rtl::Exception& e) {
      std::fprintf(stderr, "%s: %s\n", reference::GroupFilePath(folder, tab).c_str(), e.Message.c_str());
    }
    rows += table.rows;
  }
  best.Take(bench::MsSince(t0), rows);
}

struct Run {
  bool started = false;
  int status = -1;
  double ms = NAN;
  double cpuMs = NAN;  // user + system time of the child
  long peakKb = -1;
};

Run Spawn(const std::vector<std::string>& args) {
  Run run;
  SpawnSetup spawn;
  spawn.Open(1, "/dev/null", O_WRONLY).Open(2, "/dev/null", O_WRONLY);
  int error = 0;
  const long long t0 = bench::MonotonicNs();
  const pid_t pid = spawn.Start(args, nullptr, &error);
  if (pid < 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", args[0].c_str(), std::strerror(error));
    return run;
  }
  rusage usage{};
  const int status = Reap(pid, &usage);
  run.ms = bench::MsSince(t0);
  run.started = true;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKb = usage.ru_maxrss;
  run.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return run;
}

void Row(const char* what, const Best& t, const Best& floor, const char* valueName) {
  std::printf("  %-44s %9.1f ms %7.2f x loader   %s %ld\n", what, t.ms, t.ms / floor.ms, valueName, t.value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DATA_DIR LIST DRAGMET_CLI [--runs N]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1], list = argv[2], cli = argv[3];
  int runs = 5;
  if (argc > 5 && std::string_view(argv[4]) == "--runs" && std::atoi(argv[5]) > 0) runs = std::atoi(argv[5]);

  std::uintmax_t dataBytes = 0;
  for (int tab = 1; tab <= 8; ++tab) {
    std::error_code ec;
    dataBytes += fs::file_size(reference::GroupFilePath(folder, tab), ec);
  }
  std::error_code ec;
  const auto listBytes = fs::file_size(list, ec);

  // The processes first, while this one is small: a child made by posix_spawn shares this process's
  // memory until it execs, and its peak RSS would count ours.
  Best loader, load, tallyIn, text, json, csv, textCpu, jsonCpu, csvCpu;
  long textPeak = -1, jsonPeak = -1;
  for (int i = 0; i < runs; ++i) {
    for (auto [format, best, cpu, peak] :
         {std::tuple{"text", &text, &textCpu, &textPeak}, std::tuple{"json", &json, &jsonCpu, &jsonPeak},
          std::tuple{"csv", &csv, &csvCpu, static_cast<long*>(nullptr)}}) {
      const Run r = Spawn({cli, "--data", folder, "tally", list, "--format", format});
      if (!r.started) return 1;
      best->Take(r.ms, r.status);
      cpu->Take(r.cpuMs, r.status);
      if (peak && r.peakKb > *peak) *peak = r.peakKb;
    }
  }
  std::size_t entries = 0, listLines = 0, itemLines = 0;
  int leftOut = 0;
  for (int i = 0; i < runs; ++i) {
    Loader(folder, loader);
    const long long t0 = bench::MonotonicNs();
    const auto c = tally::Catalogue::Load(folder);
    load.Take(bench::MsSince(t0), static_cast<long>(c.Entries().size()));
    const long long t1 = bench::MonotonicNs();
    const auto l = tally::ReadListFile(list);
    const auto t = tally::Tally(c, l.Lines);
    tallyIn.Take(bench::MsSince(t1), t.LeftOut);
    entries = c.Entries().size();
    listLines = l.Lines.size();
    itemLines = t.Lines.size();
    leftOut = t.LeftOut;
  }
  std::printf("Tally: %zu list lines (%.1f MB), %zu entries in eight groups (%.1f MB); %zu item lines, "
              "%d left out. Best of %d runs; the machine is shared.\n",
              listLines, static_cast<double>(listBytes) / 1e6, entries, static_cast<double>(dataBytes) / 1e6,
              itemLines, leftOut, runs);

  std::printf("\n");
  Row("loader: eight group files, overview (floor)", loader, loader, "rows");
  Row("Catalogue::Load, in process", load, loader, "entries");
  Row("list read + Tally, in process", tallyIn, loader, "left out");
  Row("dragmet-cli tally (text), process", text, loader, "exit status");
  Row("dragmet-cli tally --format json, process", json, loader, "exit status");
  Row("dragmet-cli tally --format csv, process", csv, loader, "exit status");
  Row("  the same, CPU time (user + system): text", textCpu, loader, "exit status");
  Row("  json", jsonCpu, loader, "exit status");
  Row("  csv", csvCpu, loader, "exit status");
  std::printf("  peak RSS of dragmet-cli: text %.1f MB, json %.1f MB\n", static_cast<double>(textPeak) / 1024.0,
              static_cast<double>(jsonPeak) / 1024.0);

  std::printf("\nTargets:\n");
  bool met = true;
  const auto target = [&](const char* what, double value, double limit, const char* unit) {
    const bool ok = value <= limit;
    met &= ok;
    std::printf("  %-44s %9.2f%-3s <= %7.2f%-3s  %s\n", what, value, unit, limit, unit, ok ? "met" : "MISSED");
  };
  target("dragmet-cli tally (text)", text.ms / 1000.0, 2.0, " s");
  target("dragmet-cli tally (text) / loader", text.ms / loader.ms, 3.0, "x");
  target("dragmet-cli tally --format json", json.ms / 1000.0, 2.0, " s");
  target("dragmet-cli tally --format json / loader", json.ms / loader.ms, 3.0, "x");
  std::printf("  (wall times; with the machine busy the CPU times above are the steadier figure)\n");
  return 0;
}
