#pragma once
// Small helpers shared by the benchmark programs: a monotonic clock that means the same in every
// process of the machine (so a parent can time a child's start-up), and the memory figures of
// the running process.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: comparable between processes.
inline long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

inline double MsSince(long long startNs) { return static_cast<double>(MonotonicNs() - startNs) / 1e6; }

// A "Name:   123 kB" line of /proc/self/status, in kB; -1 when absent.
inline long StatusKb(const char* name) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const std::size_t len = std::strlen(name);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, name, len) == 0 && line[len] == ':') {
      kb = std::strtol(line + len + 1, nullptr, 10);
      break;
    }
  std::fclose(f);
  return kb;
}

// The times of one figure's runs.
struct Series {
  std::vector<double> ms;
  void Take(double t) {
    if (!std::isnan(t)) ms.push_back(t);
  }
  double Best() const { return ms.empty() ? NAN : *std::min_element(ms.begin(), ms.end()); }
  double Median() const {
    if (ms.empty()) return NAN;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

// Runs of a figure alternating with its yardstick's: the median of each run's ratio to the
// yardstick's run beside it, which a busy spell of the machine moves less than the best of each.
inline double PairedMedian(const Series& a, const Series& b) {
  Series r;
  for (std::size_t i = 0; i < std::min(a.ms.size(), b.ms.size()); ++i) r.Take(a.ms[i] / b.ms[i]);
  return r.Median();
}

inline long PeakRssKb() { return StatusKb("VmHWM"); }
inline long RssKb() { return StatusKb("VmRSS"); }

}  // namespace bench
