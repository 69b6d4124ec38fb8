// Speed and memory of `dragmet-cli tally` on a large list, against reading the same group files
// with the loader and against grep over them; then the hostile sizes.
//
//   bench_cli DATA_DIR LIST DRAGMET_CLI [--runs N] [--sample DIR] [--big-list FILE] [--price-xml FILE]
//
// DATA_DIR holds the eight group files (gen_group with a tag per group, so names are unique), LIST
// comes from gen_list. The command runs as a process, its standard output into a file, timed from
// the spawn to the reaped child, with the peak RSS the kernel reports for it. The floors: the
// loader (LoadGroupTable, overview, into a table that keeps nothing) over the same eight files in
// this process, and `grep -c '[0-9]'` over the eight files into a file (LC_ALL=C). With --sample,
// the list --big-list (1,000,000 lines) and the price file --price-xml (100 MB) are tallied
// against the sample data for their peak RSS. Every time is the best of N runs, the runs of each
// figure alternating with its floors': the machine is shared with other builds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Child.h"
#include "Targets.h"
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

// One output format of the tally: its best wall and CPU time and its largest peak RSS. A format
// the program refuses is "not built", with the program's own words.
struct Format {
  explicit Format(const char* n) : name(n) {}
  const char* name;
  Best wall, cpu;
  long peakKb = -1;
  bool refused = false;
  std::string why;
  bool toFile = false;  // refused on standard output: written with -o
};

// The first line of a child's standard error.
std::string FirstLine(const std::string& path) {
  const std::string text = bench::FileText(path);
  return text.substr(0, text.find('\n'));
}

// A time against both floors.
void Row(const char* what, const Best& t, const Best& loader, const Best& grep, const char* valueName) {
  std::printf("  %-44s %9.1f ms %7.2f %7.2f   %s %ld\n", what, t.ms, t.ms / loader.ms, t.ms / grep.ms, valueName, t.value);
}

double Mb(long kb) { return static_cast<double>(kb) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DATA_DIR LIST DRAGMET_CLI [--runs N] [--sample DIR] [--big-list FILE] [--price-xml FILE]\n",
                 argv[0]);
    return 2;
  }
  const std::string folder = argv[1], list = argv[2], cli = argv[3];
  int runs = 5;
  std::string sample, bigList, priceXml;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string_view opt = argv[i];
    if (opt == "--runs" && std::atoi(argv[i + 1]) > 0) runs = std::atoi(argv[i + 1]);
    else if (opt == "--sample") sample = argv[i + 1];
    else if (opt == "--big-list") bigList = argv[i + 1];
    else if (opt == "--price-xml") priceXml = argv[i + 1];
  }
  bench::ScratchDir scratch;
  if (!scratch.Ok()) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string outFile = scratch.File("out"), errFile = scratch.File("stderr.txt");

  std::uintmax_t dataBytes = 0;
  std::vector<std::string> groupFiles;
  for (int tab = 1; tab <= 8; ++tab) {
    std::error_code ec;
    groupFiles.push_back(reference::GroupFilePath(folder, tab));
    dataBytes += fs::file_size(groupFiles.back(), ec);
  }
  std::error_code ec;
  const auto listBytes = fs::file_size(list, ec);
  const double inputBytes = static_cast<double>(dataBytes + listBytes);
  std::printf("Load average %.2f at the start.\n", bench::LoadAverage());

  // The processes first, while this process is small (see RunChild); the loader keeps nothing,
  // so its runs can go between them.
  Format formats[] = {Format("text"), Format("json"), Format("csv"), Format("xlsx"), Format("pdf")};
  Best loader, grep;
  long grepStatus = -1;
  std::vector<std::string> grepArgs = {bench::GrepPath(), "-c", "[0-9]"};
  grepArgs.insert(grepArgs.end(), groupFiles.begin(), groupFiles.end());
  static const std::vector<std::string> cLocale = {"LC_ALL=C"};
  for (int i = 0; i < runs; ++i) {
    const bench::Child g = bench::RunChild(grepArgs, {.env = &cLocale, .outFile = outFile.c_str()});
    grep.Take(g.Ms(), g.status);
    grepStatus = g.status;
    Loader(folder, loader);
    for (Format& f : formats) {
      if (f.refused) continue;
      std::vector<std::string> args = {cli, "--data", folder, "tally", list, "--format", f.name};
      const std::string target = outFile + "." + f.name;
      if (f.toFile) args.insert(args.end(), {"-o", target});
      bench::Child r = bench::RunChild(args, {.outFile = outFile.c_str(), .errFile = errFile.c_str()});
      if (r.status == 2 && i == 0 && !f.toFile) {
        // A document format may be written to a named file only.
        f.why = FirstLine(errFile);
        f.toFile = true;
        args.insert(args.end(), {"-o", target});
        r = bench::RunChild(args, {.outFile = outFile.c_str(), .errFile = errFile.c_str()});
      }
      if (!r.started) return 1;
      if (r.status != 0 && r.status != 1) {
        f.refused = true;
        const std::string why = FirstLine(errFile);
        if (f.why.empty()) f.why = why;
        else if (why != f.why) f.why += "; with -o: " + why;
        continue;
      }
      f.wall.Take(r.Ms(), r.status);
      f.cpu.Take(r.cpuMs, r.status);
      if (r.peakKb > f.peakKb) f.peakKb = r.peakKb;
      std::error_code removed;
      fs::remove(target, removed);
    }
  }

  // The hostile sizes, against the sample data, while this process is still small.
  long bigPeak = -1, bigStatus = -1, xmlPeak = -1, xmlStatus = -1, xmlBasePeak = -1;
  double bigMs = NAN, bigCpu = NAN;
  std::string xmlWhy;
  std::uintmax_t bigBytes = 0, xmlBytes = 0;
  if (!sample.empty() && !bigList.empty()) {
    bigBytes = fs::file_size(bigList, ec);
    for (int i = 0; i < 2; ++i) {
      const bench::Child r =
          bench::RunChild({cli, "--data", sample, "tally", bigList}, {.outFile = outFile.c_str(), .errFile = errFile.c_str()});
      bigStatus = r.status;
      bigPeak = std::max(bigPeak, r.peakKb);
      if (std::isnan(bigMs) || r.Ms() < bigMs) bigMs = r.Ms(), bigCpu = r.cpuMs;
    }
  }
  if (!sample.empty() && !priceXml.empty()) {
    xmlBytes = fs::file_size(priceXml, ec);
    const std::string smallList = scratch.File("list.txt");
    std::ofstream(smallList) << "КТ315Б 5\n";
    const bench::Child base =
        bench::RunChild({cli, "--data", sample, "tally", smallList}, {.outFile = outFile.c_str(), .errFile = errFile.c_str()});
    xmlBasePeak = base.peakKb;
    const bench::Child r = bench::RunChild({cli, "--data", sample, "tally", smallList, "--prices", priceXml},
                                           {.outFile = outFile.c_str(), .errFile = errFile.c_str()});
    xmlStatus = r.status;
    xmlPeak = r.peakKb;
    if (r.status != 0 && r.status != 1) xmlWhy = FirstLine(errFile);
  }

  std::size_t entries = 0, listLines = 0, itemLines = 0;
  int leftOut = 0;
  Best load, tallyIn;
  for (int i = 0; i < runs; ++i) {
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
  std::printf("Output of each run into a file; grep -c '[0-9]' over the eight files into a file (exit status %ld).\n\n",
              grepStatus);

  std::printf("  %-44s %12s %7s %7s\n", "", "", "x loader", "x grep");
  Row("loader: eight group files, overview (floor)", loader, loader, grep, "rows");
  Row("grep -c '[0-9]' over the eight files (floor)", grep, loader, grep, "exit status");
  Row("Catalogue::Load, in process", load, loader, grep, "entries");
  Row("list read + Tally, in process", tallyIn, loader, grep, "left out");
  for (const Format& f : formats) {
    const std::string what = std::string("dragmet-cli tally --format ") + f.name + (f.toFile && !f.refused ? " -o" : "");
    if (f.refused) std::printf("  %-44s not built (%s)\n", what.c_str(), f.why.c_str());
    else Row(what.c_str(), f.wall, loader, grep, "exit status");
  }
  std::printf("  the same, CPU time (user + system):\n");
  for (const Format& f : formats)
    if (!f.refused) Row((std::string("    ") + f.name).c_str(), f.cpu, loader, grep, "exit status");
  std::printf("  peak RSS of dragmet-cli against the data and the list (%.1f MB):\n", inputBytes / 1e6);
  for (const Format& f : formats)
    if (!f.refused)
      std::printf("    %-8s %8.1f MB  %5.2f x\n", f.name, Mb(f.peakKb), static_cast<double>(f.peakKb) * 1024.0 / inputBytes);

  if (bigStatus != -1 || bigPeak != -1) {
    std::printf("\n  %s (%.1f MB) against the sample data: exit status %ld, %.0f ms (CPU %.0f ms), peak RSS %.1f MB "
                "(%.1f x the list)\n",
                fs::path(bigList).filename().c_str(), static_cast<double>(bigBytes) / 1e6, bigStatus, bigMs, bigCpu,
                Mb(bigPeak), static_cast<double>(bigPeak) * 1024.0 / static_cast<double>(bigBytes));
  }
  if (xmlStatus != -1 || xmlPeak != -1) {
    std::printf("  --prices %s (%.1f MB): ", fs::path(priceXml).filename().c_str(), static_cast<double>(xmlBytes) / 1e6);
    if (!xmlWhy.empty())
      std::printf("refused, exit status %ld (%s), peak RSS %.1f MB\n", xmlStatus, xmlWhy.c_str(), Mb(xmlPeak));
    else
      std::printf("read, exit status %ld, peak RSS %.1f MB (%.2f x the file; %.1f MB without it)\n", xmlStatus, Mb(xmlPeak),
                  static_cast<double>(xmlPeak) * 1024.0 / static_cast<double>(xmlBytes), Mb(xmlBasePeak));
  }

  std::vector<bench::Target> targets;
  const auto ratio = [&](const Format& f, const Best& floor) { return f.refused ? NAN : f.wall.ms / floor.ms; };
  targets.push_back({"dragmet-cli tally (text)", formats[0].wall.ms / 1000.0, 2.0, " s"});
  targets.push_back({"dragmet-cli tally --format json", formats[1].wall.ms / 1000.0, 2.0, " s"});
  targets.push_back({"tally text / loader", ratio(formats[0], loader), 3.0, "x"});
  targets.push_back({"tally text / grep", ratio(formats[0], grep), 8.0, "x"});
  for (const int i : {1, 2}) {
    targets.push_back({std::string("tally ") + formats[i].name + " / loader", ratio(formats[i], loader), 3.5, "x"});
    targets.push_back({std::string("tally ") + formats[i].name + " / grep", ratio(formats[i], grep), 10.0, "x"});
  }
  targets.push_back({"tally xlsx / loader", ratio(formats[3], loader), 5.0, "x"});
  long worstPeak = -1;
  for (const Format& f : formats)
    if (!f.refused) worstPeak = std::max(worstPeak, f.peakKb);
  targets.push_back({"peak RSS of the tally / (data + list)",
                     worstPeak < 0 ? NAN : static_cast<double>(worstPeak) * 1024.0 / inputBytes, 2.0, "x"});
  if (bigPeak >= 0) targets.push_back({"peak RSS, 1,000,000-line list, MB", Mb(bigPeak), 150.0, " MB"});
  if (xmlPeak >= 0) {
    if (!xmlWhy.empty())
      targets.push_back({"price XML: refused, or peak RSS / its size", 0.0, 2.0, "x", "refused"});
    else
      targets.push_back({"price XML: refused, or peak RSS / its size",
                         static_cast<double>(xmlPeak) * 1024.0 / static_cast<double>(xmlBytes), 2.0, "x"});
  }
  std::printf("\n");
  bench::PrintTargets(targets);
  std::printf("  (wall times; with the machine busy the CPU times above are the steadier figure)\n");
  std::printf("Load average %.2f at the end.\n", bench::LoadAverage());
  return 0;
}
