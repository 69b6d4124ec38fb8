#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Fixture.h"
#include "tally/Checker.h"

namespace tally {
void PrintTo(const Finding& f, std::ostream* os) { *os << f.File << ":" << f.Line << ": " << f.Code << ": " << f.Message; }
}  // namespace tally

namespace {

using fixture::Row;
using tally::Finding;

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
        // Bad figures are alike only as written, as the tally decides between two entries of a name.
        CheckCase{"DuplicateBadFiguresWrittenApart", H + Row(1, "", "A1", "1,5e3") + Row(2, "", "A1", "1.5e3"), false,
                  {{3, "number"}, {4, "number"}, {4, "duplicate"}}},
        CheckCase{"DuplicateBadFiguresAlike", H + Row(1, "", "A1", "1,5e3") + Row(2, "", "A1", " 1,5e3 "), false,
                  {{3, "number"}, {4, "number"}}},
        CheckCase{"Units", H + Row(1, "", "A1", "0,5") + Row(2, "", "A2", "0,7") + Row(3, "", "A3", "650") +
                               Row(4, "", "A4", "0") + Row(5, "", "A5", "0,6"),
                  false, {{5, "units"}}},  // the median of 0.5 0.6 0.7 650 is 0.65
        CheckCase{"JustBelowUnits", H + Row(1, "", "A1", "0,5") + Row(2, "", "A2", "399,9") + Row(3, "", "A3", "0,8"), false, {}},
        CheckCase{"AtTheFactor", H + Row(1, "", "A1", "0,5") + Row(2, "", "A2", "400") + Row(3, "", "A3", "0,8"), false, {{4, "units"}}},
        // Grams typed into the milligram column: far below the rest.
        CheckCase{"UnitsBelow", H + Row(1, "", "A1", "0,5") + Row(2, "", "A2", "0,7") + Row(3, "", "A3", "0,0006") +
                                    Row(4, "", "A4", "0,6"),
                  false, {{5, "units"}}},
        CheckCase{"JustAboveUnitsBelow", H + Row(1, "", "A1", "0,5") + Row(2, "", "A2", "0,7") + Row(3, "", "A3", "0,0012") +
                                             Row(4, "", "A4", "0,6"),
                  false, {}},
        CheckCase{"TwoFiguresFarApartSayNothing", H + Row(1, "", "A1", "0,5") + Row(2, "", "A2", "650"), false, {}},
        CheckCase{"NoName", H + Row(1, "", "", "1") + Row(2, "", "  ", "1"), false, {{3, "no-name"}, {4, "no-name"}}},
        CheckCase{"ControlInName", H + Row(1, "", "C2\t23", "1") + Row(2, "", "\tC2-24\t", "1"), false, {{3, "control"}}},
        CheckCase{"ControlInFigure", H + Row(1, "", "A1", "0,\x01" "5"), false, {{3, "control"}, {3, "number"}}},
        CheckCase{"NegativeAndTooLarge", H + Row(1, "", "A1", "-1", "2000000"), false, {{3, "negative"}, {3, "number"}}},
        CheckCase{"BadBytes", H + Row(1, "", "Ж2-23\xFF", "1"), true, {{1, "utf8"}, {3, "bad-bytes"}}},
        CheckCase{"NoData", H, false, {{0, "no-data"}}},
        CheckCase{"AfterEof", H + Row(1, "", "A1", "1") + "\x1A" + Row(2, "", "A2", "1"), false, {{4, "after-eof"}}},
        CheckCase{"AfterEofMidLine", H + "|1||A1|1||||||x\x1A" "tail\r\n", false, {{3, "after-eof"}}},
        CheckCase{"CtrlZAtTheEndIsFine", H + Row(1, "", "A1", "1") + "\x1A", false, {}}));

// A group file that is not there, not a regular file, too large, or two names for one: one
// finding for the file as a whole (line 0), naming what is wrong; nothing waits on a FIFO.
struct FileCase {
  const char* name;
  friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
  void (*prepare)(const std::string& file);  // the resistors' file, there with one data line
  std::vector<Finding> expected;             // for the resistors' file; File relative to the folder
};

class GroupFiles : public testing::TestWithParam<FileCase> {};

TEST_P(GroupFiles, OneFindingForTheFile) {
  TempDir dir;
  fixture::WriteAllGroups();
  for (int tab = 1; tab <= 8; ++tab) fixture::WriteGroup(tab, Row(1, "", "X1", "1"));
  GetParam().prepare(reference::GroupFilePath("данные", 2));
  std::vector<Finding> got = tally::Check("данные");
  for (Finding& f : got) EXPECT_EQ(f.File.rfind("данные/", 0), 0u) << f.File;
  EXPECT_EQ(got, GetParam().expected);
}

void Replace(const std::string& file) { std::filesystem::remove(file); }

INSTANTIATE_TEST_SUITE_P(
    Checker, GroupFiles,
    testing::Values(
        FileCase{"Missing", Replace, {{"данные/Резисторы.txt", 0, "missing-file", "нет файла группы «резисторы»"}}},
        FileCase{"Folder", [](const std::string& f) { Replace(f); std::filesystem::create_directory(f); },
                 {{"данные/Резисторы.txt", 0, "not-a-file", "это папка, а не файл"}}},
        FileCase{"Fifo", [](const std::string& f) { Replace(f); ::mkfifo(f.c_str(), 0666); },
                 {{"данные/Резисторы.txt", 0, "not-a-file", "это канал (FIFO), а не обычный файл"}}},
        FileCase{"LinkToADevice", [](const std::string& f) { Replace(f); std::filesystem::create_symlink("/dev/zero", f); },
                 {{"данные/Резисторы.txt", 0, "not-a-file", "это устройство, а не обычный файл"}}},
        // A sparse file: its size counts, its bytes are never read.
        FileCase{"PastTheSizeLimit", [](const std::string& f) { ::truncate(f.c_str(), 256 * 1024 * 1024 + 1); },
                 {{"данные/Резисторы.txt", 0, "too-large", "файл больше 256 МиБ: такие не читаются"}}},
        FileCase{"TwoNamesNeitherExact",
                 [](const std::string& f) {
                   std::filesystem::rename(f, "данные/резисторы.txt");
                   TempDir::Write("данные/РЕЗИСТОРЫ.TXT", "|1||X1|1||||||\r\n");
                 },
                 {{"данные/Резисторы.txt", 0, "two-files",
                   "такого файла нет, а есть два файла: «РЕЗИСТОРЫ.TXT» и «резисторы.txt» — имена различаются только "
                   "регистром букв, и какой из них читать, неясно"}}},
        FileCase{"ANameBesideTheExactOne", [](const std::string&) { TempDir::Write("данные/РЕЗИСТОРЫ.TXT", "|1||X1|2||||||\r\n"); },
                 {{"данные/Резисторы.txt", 0, "two-files",
                   "рядом есть файл, чьё имя отличается только регистром букв: «РЕЗИСТОРЫ.TXT»; читается «Резисторы.txt»"}}},
        FileCase{"TheOneNameInAnotherCase", [](const std::string& f) { std::filesystem::rename(f, "данные/РЕЗИСТОРЫ.TXT"); }, {}}),
    [](const auto& row) { return row.param.name; });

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
