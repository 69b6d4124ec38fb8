// The опись window's figures, each against its yardstick measured in the same run:
//
//   bench_opis DATA_DIR LIST DRAGMET_CLI SAMPLE_DIR [--runs N] [--startup-runs N]
//
// DATA_DIR holds the eight large group files, LIST a large list drawn from them (both as bench_cli
// takes them), SAMPLE_DIR the sample data. The window is bench_opis_window: the program built from
// its own main.cpp with the first-paint probe and the driver (OpisDriver.cpp), on the offscreen
// platform with settings of its own, a fresh process for each figure so that no run warms the next.
//
//   a key press in «Наименование» to the suggestions painted, against 800,000 entries (in ms)
//   dropping the list onto the window to its totals and table painted / dragmet-cli tally of it
//   start-up to the first paint (sample data) / a bare QMainWindow holding a QTableView
//
// Runs of a figure and of its yardstick alternate, so that a busy spell of the machine hits both.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Child.h"
#include "Targets.h"

namespace fs = std::filesystem;

namespace {

// A label padded to a width in characters (UTF-8: a Cyrillic letter is two bytes, one column).
std::string Padded(const char* utf8, std::size_t width) {
  std::string s = utf8;
  std::size_t columns = 0;
  for (const char c : s) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (columns < width) s.append(width - columns, ' ');
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s DATA_DIR LIST DRAGMET_CLI SAMPLE_DIR [--runs N] [--startup-runs N]\n", argv[0]);
    return 2;
  }
  const std::string data = fs::absolute(argv[1]).string(), list = fs::absolute(argv[2]).string();
  const std::string cli = fs::absolute(argv[3]).string(), sample = fs::absolute(argv[4]).string();
  int runs = 5, startupRuns = 21;
  for (int i = 5; i + 1 < argc; i += 2) {
    const std::string_view opt = argv[i];
    const int v = std::atoi(argv[i + 1]);
    if (v < 1) continue;
    if (opt == "--runs") runs = v;
    else if (opt == "--startup-runs") startupRuns = v;
  }
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string window = (self.parent_path() / "bench_opis_window").string();
  const std::string bare = (self.parent_path() / "bench_startup_bare").string();
  bench::ScratchDir scratch;
  if (!scratch.Ok()) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string errFile = scratch.File("stderr.txt"), outFile = scratch.File("out.txt");
  const std::string config = scratch.File("config");
  fs::create_directories(config);
  // Settings of its own: no remembered geometry, folder or recent files changes the figures.
  const std::vector<std::string> windowEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config};

  std::printf("The опись window (offscreen, settings of its own). Load average %.2f at the start. "
              "Best of %d runs (key press, list), %d (start-up); the median of the paired ratios beside.\n\n",
              bench::LoadAverage(), runs, startupRuns);
  std::vector<bench::Target> targets;
  bool failed = false;

  // A key press against the large catalogue: one process, the presses timed inside it.
  {
    const auto env = bench::EnvWith({windowEnv[0], windowEnv[1], "DRAGMET_BENCH_OPIS=keys",
                                     "DRAGMET_BENCH_RUNS=" + std::to_string(runs), "DRAGMET_BENCH_TYPE=кт315"});
    const bench::Child c = bench::RunChild({window, "--data", data}, {.env = &env, .errFile = errFile.c_str()});
    const auto m = bench::Fields(c.out);
    if (!c.Ok() || std::isnan(bench::Num(m, "key_ms"))) {
      bench::ShowFailure("bench_opis_window (keys)", errFile);
      failed = true;
    } else {
      bench::ShowWarnings(c.out, "bench_opis_window (keys)");
      std::printf("  %s %9.2f ms (median %.2f), %d shown\n",
                  Padded("key press in «Наименование» (5th letter) to suggestions painted", 62).c_str(), bench::Num(m, "key_ms"), bench::Num(m, "key_median_ms"), static_cast<int>(bench::Num(m, "key_shown")));
      std::printf("  %s %9.2f ms, %d shown\n", Padded("the first letter into the empty field", 62).c_str(),
                  bench::Num(m, "first_key_ms"), static_cast<int>(bench::Num(m, "first_key_shown")));
      std::printf("  (idle RSS with the catalogue loaded %.1f MB)\n\n", bench::Num(m, "idle_rss_kb") / 1024.0);
      targets.push_back({"key press to suggestions painted (800,000 entries)", bench::Num(m, "key_ms"), 10.0, " ms"});
    }
  }

  // The list dropped onto a fresh window, against dragmet-cli tally of the same list and data.
  {
    const auto env = bench::EnvWith({windowEnv[0], windowEnv[1], "DRAGMET_BENCH_OPIS=open", "DRAGMET_BENCH_LIST=" + list});
    bench::Series open, tally;
    double rows = NAN, hwm = NAN;
    int tallyStatus = -1;
    for (int i = 0; i < runs && !failed; ++i) {
      const bench::Child w = bench::RunChild({window, "--data", data}, {.env = &env, .errFile = errFile.c_str()});
      const auto m = bench::Fields(w.out);
      if (!w.Ok() || std::isnan(bench::Num(m, "open_ms"))) {
        bench::ShowFailure("bench_opis_window (open)", errFile);
        failed = true;
        break;
      }
      if (i == 0) bench::ShowWarnings(w.out, "bench_opis_window (open)");
      open.Take(bench::Num(m, "open_ms"));
      rows = bench::Num(m, "open_rows");
      hwm = bench::Num(m, "open_hwm_kb");
      const bench::Child t =
          bench::RunChild({cli, "--data", data, "tally", list}, {.outFile = outFile.c_str(), .errFile = errFile.c_str()});
      tallyStatus = t.status;
      if (t.status != 0 && t.status != 1) {
        bench::ShowFailure("dragmet-cli tally", errFile);
        failed = true;
        break;
      }
      tally.Take(t.Ms());
    }
    if (!open.ms.empty() && !tally.ms.empty()) {
      std::printf("  %s %9.1f ms   %.0f rows, peak RSS %.1f MB\n",
                  Padded("list dropped onto the window to totals and table painted", 62).c_str(), open.Best(), rows, hwm / 1024.0);
      std::printf("  %s %9.1f ms   exit status %d\n", Padded("dragmet-cli tally of the same list (text, into a file)", 62).c_str(),
                  tally.Best(), tallyStatus);
      std::printf("  %s %9.2f x  (paired median %.2f x)\n\n", Padded("ratio", 62).c_str(), open.Best() / tally.Best(), bench::PairedMedian(open, tally));
      targets.push_back({"list open to totals painted / dragmet-cli tally (paired median)", bench::PairedMedian(open, tally), 2.0, "x"});
    }
  }

  // Start-up on the sample data against the bare main window.
  {
    bench::Series program, yardstick;
    for (int i = 0; i < startupRuns; ++i) {
      program.Take(bench::FirstPaintMs({window, "--data", sample}, {windowEnv[1]}, errFile));
      yardstick.Take(bench::FirstPaintMs({bare, "--main"}, {}, errFile));
    }
    std::printf("Start-up, process start to the first painted window (offscreen), load average %.2f:\n",
                bench::LoadAverage());
    std::printf("  %s %9.2f ms (median %.2f)\n", Padded("the опись window, sample data", 62).c_str(), program.Best(),
                program.Median());
    std::printf("  %s %9.2f ms (median %.2f)\n", Padded("bare QMainWindow with a QTableView", 62).c_str(), yardstick.Best(),
                yardstick.Median());
    std::printf("  %s %9.3f x  (paired median %.3f x)\n\n", Padded("ratio", 62).c_str(), program.Best() / yardstick.Best(),
                bench::PairedMedian(program, yardstick));
    targets.push_back({"start-up / bare QMainWindow with a table (paired median)", bench::PairedMedian(program, yardstick), 1.3, "x"});
  }

  bench::PrintTargets(targets, 64);
  std::printf("Load average %.2f at the end.\n", bench::LoadAverage());
  return failed ? 1 : 0;
}
