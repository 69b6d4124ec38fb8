#pragma once
// The targets a harness reads its figures against, printed as one table: value, limit, met or
// MISSED; a figure that could not be taken says so instead of a number.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Target {
  std::string what;
  double value, limit;
  std::string unit;
  std::string shown = {};  // printed instead of the value when set (a file refused, say)
};

inline void PrintTargets(const std::vector<Target>& targets, int width = 56) {
  std::printf("Targets:\n");
  for (const Target& t : targets) {
    if (!t.shown.empty())
      std::printf("  %-*s %12s    %10s  %s\n", width, t.what.c_str(), t.shown.c_str(), "", t.value <= t.limit ? "met" : "MISSED");
    else if (std::isnan(t.value))
      std::printf("  %-*s %12s    %10s  not measured\n", width, t.what.c_str(), "-", "");
    else
      std::printf("  %-*s %9.3f%-3s <= %7.2f%-3s  %s\n", width, t.what.c_str(), t.value, t.unit.c_str(), t.limit,
                  t.unit.c_str(), t.value <= t.limit ? "met" : "MISSED");
  }
}

}  // namespace bench
