#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Fixture.h"
#include "tally/Checker.h"

namespace {

using fixture::Row;

struct CheckCase {
  const char* name;
  friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
  std::string resistors;  // UTF-8 text of the resistors file
  bool utf8;              // write it as UTF-8 instead of Windows-1251
  std::vector<std::pair<int, std::string>> expected;  // (line, code) for the resistors file
};

class Codes : public testing::TestWithParam<CheckCase> {};

TEST_P(Codes, OneFindingPerFault) {
  TempDir dir;
  fixture::WriteAllGroups();
  for (int tab = 1; tab <= 8; ++tab)
    if (tab != 2) fixture::WriteGroup(tab, Row(1, "", "X1", "1"));
  const std::string file = reference::GroupFilePath("данные", 2);
  if (GetParam().utf8)
    TempDir::Write(file, GetParam().resistors);
  else
    TempDir::Write(file, rtl::Utf8ToCp1251(GetParam().resistors));
  std::vector<std::pair<int, std::string>> got;
  for (const tally::Finding& f : tally::Check("данные")) {
    EXPECT_EQ(f.File, file);
    EXPECT_FALSE(f.Message.empty());
    // Only the notes are for information: they leave a check's exit status alone.
    EXPECT_EQ(f.Note, f.Code == "lookalike" || f.Code == "utf8") << f.Code;
    got.emplace_back(f.Line, f.Code);
  }
  EXPECT_EQ(got, GetParam().expected);
  // The file alone gives the same findings.
  std::vector<std::pair<int, std::string>> alone;
  for (const tally::Finding& f : tally::CheckGroupFile(2, file)) alone.emplace_back(f.Line, f.Code);
  EXPECT_EQ(alone, GetParam().expected);
}

const std::string H = fixture::kHeading;

INSTANTIATE_TEST_SUITE_P(
    Checker, Codes,
    testing::Values(
        CheckCase{"Clean", H + Row(1, "", "C2-23", "0,5", "1") + Row(2, "", "MLT", "0,7", "1"), false, {}},
        CheckCase{"Utf8", H + Row(1, "", "C2-23", "0,5"), true, {{1, "utf8"}}},
        CheckCase{"Fields", H + "|1||C2-23|0,5|||\r\n" + "|2||A|1|||||||x|y\r\n", false, {{3, "fields"}, {4, "fields"}}},
        CheckCase{"Number", H + Row(1, "", "C2-23", "0,5 мг", "", "1,2,3"), false, {{3, "number"}, {3, "number"}}},
        CheckCase{"TooManyDecimalsIsNoNumber", H + Row(1, "", "C2", "0,0000000001"), false, {{3, "number"}}},
        CheckCase{"Negative", H + Row(1, "", "C2-23", "-0,5"), false, {{3, "negative"}}},
        CheckCase{"Lookalike", H + Row(1, "", "С2-23", "1") + Row(2, "", "МЛТ", "1") + Row(3, "", "ПЭЛ", "1"), false,
                  {{3, "lookalike"}, {4, "lookalike"}}},
        CheckCase{"Duplicate", H + Row(1, "", "C2-23", "1") + Row(2, "", "C2 23", "1,0") + Row(3, "", "c2-23", "2"), false,
                  {{5, "duplicate"}}},
        CheckCase{"Units", H + Row(1, "", "A1", "0,5") + Row(2, "", "A2", "0,7") + Row(3, "", "A3", "650") +
                               Row(4, "", "A4", "0") + Row(5, "", "A5", "0,6"),
                  false, {{5, "units"}}},  // the median of 0.5 0.6 0.7 650 is 0.65
        CheckCase{"JustBelowUnits", H + Row(1, "", "A1", "0,5") + Row(2, "", "A2", "649,9") + Row(3, "", "A3", "0,8"), false, {}},
        CheckCase{"NoData", H, false, {{0, "no-data"}}},
        CheckCase{"AfterEof", H + Row(1, "", "A1", "1") + "\x1A" + Row(2, "", "A2", "1"), false, {{4, "after-eof"}}},
        CheckCase{"AfterEofMidLine", H + "|1||A1|1||||||x\x1A" "tail\r\n", false, {{3, "after-eof"}}},
        CheckCase{"CtrlZAtTheEndIsFine", H + Row(1, "", "A1", "1") + "\x1A", false, {}}));

TEST(Checker, MissingAndUnreadableFiles) {
  TempDir dir;
  fixture::WriteAllGroups();
  for (int tab = 1; tab <= 8; ++tab) fixture::WriteGroup(tab, Row(1, "", "X1", "1"));
  std::filesystem::remove(reference::GroupFilePath("данные", 4));
  // A folder where the file should be cannot be read, by root either.
  const std::string blocked = reference::GroupFilePath("данные", 6);
  std::filesystem::remove(blocked);
  std::filesystem::create_directory(blocked);
  const auto findings = tally::Check("данные");
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].Code, "missing-file");
  EXPECT_EQ(findings[0].File, "данные/СВЧ изделия.txt");
  EXPECT_EQ(findings[0].Line, 0);
  EXPECT_EQ(findings[1].Code, "unreadable");
  EXPECT_EQ(findings[1].File, "данные/Интегральные микросхемы.txt");
}

TEST(Checker, MissingFolderIsEveryFileMissing) {
  TempDir dir;
  const auto findings = tally::Check("нет");
  ASSERT_EQ(findings.size(), 8u);
  for (const auto& f : findings) EXPECT_EQ(f.Code, "missing-file");
}

// The shipped sample: its Cyrillic look-alike rows are there on purpose to show the window's search;
// they are notes only, so the sample passes its own check.
TEST(Checker, SampleDataHasOnlyLookalikeNotes) {
  for (const tally::Finding& f : tally::Check(std::string(DRAGMET_SOURCE_DIR) + "/sample/данные")) {
    EXPECT_EQ(f.Code, "lookalike") << f.File << ":" << f.Line << " " << f.Message;
    EXPECT_TRUE(f.Note) << f.File << ":" << f.Line;
  }
}

}  // namespace
