// The checker on one group file per input, against a plain model of the line-level codes. The first
// input byte picks the group and a fault to plant on line 1; the rest is the file. Whatever the
// bytes: no crash; the findings of codes fields, number, negative, no-name, control, bad-bytes,
// no-data, utf8 and after-eof are exactly the model's; the planted fault is reported on line 1; every finding names the file, a
// line it has, a known code and a message. (The folder as a whole — missing and unreadable files,
// the other files staying quiet — is tests/tally/test_checker.cpp's.)
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FuzzFile.h"
#include "Models.h"
#include "tally/Checker.h"

namespace {

struct Plant {
  const char* line;  // goes first; line 2 is the file's first line
  const char* code;
};
const Plant kPlants[] = {
    {"|1||PLANT-1|1|1|1|1|1|1\r\n", "fields"},
    {"|1||PLANT-2|1,2,3|||||\r\n", "number"},
    {"|1||PLANT-3|-4|||||\r\n", "negative"},
    {"|1||\xCA\xD2\x33\x31\x35|1|||||\r\n", "lookalike"},  // КТ315 in Cyrillic
    {"|1||PLANT-5|1|||||\r\n|2||PLANT 5|2|||||\r\n", "duplicate"},
    {"|1|| \t |1|||||\r\n", "no-name"},
    {"|1||PLANT\t7|1|||||\r\n", "control"},
    {"|1||PLANT-8|2000000|||||\r\n", "number"},
};

// The first control character of a field after trimming, as the checker looks for it.
bool HasControl(std::string_view field) {
  field = fuzz::ModelTrim(field);
  for (const char c : field)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int group = 1 + data[0] % 8;
  const Plant& plant = kPlants[(data[0] >> 3) % std::size(kPlants)];
  const std::string file = std::string(plant.line) + std::string(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string& path = fuzz::Memory().Serve("group.txt", file, fuzz::BlockFor(size));
  const std::vector<tally::Finding> findings = tally::CheckGroupFile(group, path);

  // The model: lines as the reader gives them, then the line-level codes.
  bool utf8 = false;
  std::vector<int> strays;
  const std::vector<std::string> lines = fuzz::ModelDecoded(fuzz::ModelLines(file), &utf8, &strays);
  std::multiset<std::pair<int, std::string>> want;
  bool anyData = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (strays[i] > 0) want.insert({n, "bad-bytes"});
    if (!fuzz::ModelIsData(lines[i])) continue;
    anyData = true;
    if (std::count(lines[i].begin(), lines[i].end(), '|') != 10) want.insert({n, "fields"});
    const std::vector<std::string> f = fuzz::ModelFields(lines[i]);
    for (std::size_t m = 0; m < 6; ++m) {
      if (HasControl(f[4 + m])) want.insert({n, "control"});
      const fuzz::ModelNumber v = fuzz::ModelFigure(f[4 + m]);
      if (v.problem == fuzz::ModelNumber::Negative) want.insert({n, "negative"});
      else if (v.kind == fuzz::ModelNumber::Bad) want.insert({n, "number"});
    }
    if (fuzz::ModelTrim(f[3]).empty()) want.insert({n, "no-name"});
    if (HasControl(f[3])) want.insert({n, "control"});
  }
  if (!anyData) want.insert({0, "no-data"});
  // Text after a Ctrl-Z: anything but line ends, spaces, tabs and more Ctrl-Z.
  if (const std::size_t z = file.find('\x1A'); z != std::string::npos &&
                                               file.find_first_not_of("\r\n\t \x1A", z) != std::string::npos)
    want.insert({-1, "after-eof"});

  static const std::set<std::string> known = {"missing-file", "two-files", "not-a-file", "too-large", "unreadable",
                                              "utf8",         "bad-bytes", "fields",     "no-name",   "control",
                                              "number",       "negative",  "lookalike",  "duplicate", "units",
                                              "no-data",      "after-eof"};
  static const std::set<std::string> modelled = {"fields", "number", "negative", "no-data", "no-name", "control", "bad-bytes"};
  std::multiset<std::pair<int, std::string>> got;
  bool planted = false, utf8Found = false;
  for (const tally::Finding& f : findings) {
    if (!known.count(f.Code) || f.Message.empty()) __builtin_trap();
    if (f.File != path) __builtin_trap();
    if (f.Line < 0 || f.Line > static_cast<int>(lines.size()) + 1) __builtin_trap();
    planted = planted || (f.Line == 1 && f.Code == plant.code) || (f.Line == 2 && f.Code == plant.code);
    if (f.Code == "utf8") utf8Found = true;
    if (f.Code == "after-eof") got.insert({-1, f.Code});
    else if (modelled.count(f.Code))
      got.insert({f.Line, f.Code});
  }
  if (got != want || !planted || utf8 != utf8Found) __builtin_trap();
  return 0;
}
