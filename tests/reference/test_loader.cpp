#include <gtest/gtest.h>

#include <ostream>
#include <cerrno>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "OpenFailures.h"
#include "ReadSeam.h"
#include "RecordingTable.h"
#include "TempDir.h"
#include "reference/TableLoader.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"

using namespace rtl::literals;
using namespace reference;

namespace {

const std::string kPath = "данные\\конденсаторы.txt"_cp;
const char* const kNativePath = "данные/конденсаторы.txt";

// Two heading lines, a ruler, then capacitors; "К50-10" is spelled with a Cyrillic К.
const std::string kCapacitors = std::string("Конденсаторы, пример\r\n"
                                            "| № п/п | Дец. номер | Наименование |\r\n"
                                            "------+------\r\n"
                                            " | 1 | | K50-6 | 0 | 1,5 | | | | | пример\r\n"
                                            " | 2 | | К50-10 | 0 | 2 | | | | | пример\r\n"
                                            " | 3 | | K50-35 | 0 | 0,7 | | | | | \r\n"_cp);

struct Loaded {
  RecordingTable table;
  rtl::TextFile file;
};

void Load(Loaded& l, bool showAll, const std::string& key) {
  LoadGroupTable(l.file, kPath, showAll, key, l.table);
}

TEST(Loader, OverviewAppendsEveryDataLineInFileOrder) {
  TempDir dir;
  TempDir::Write(kNativePath, kCapacitors);
  Loaded l;
  Load(l, true, "");
  EXPECT_EQ(l.table.rowCountCalls, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(l.table.Row(1),
            (std::vector<std::string>{" 1 ", " ", " K50-6 ", " 0 ", " 1,5 ", " ", " ", " ", " ", " пример"_cp}));
  EXPECT_EQ(l.table.Name(2), " К50-10 "_cp);
  EXPECT_EQ(l.table.Name(3), " K50-35 ");
  EXPECT_EQ(l.table.countTexts, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(l.file.Handle, -1) << "file closed";
}

struct SearchCase {
  const char* name;
  friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
  std::string key;
  std::vector<std::string> names;
  std::vector<std::string> counts;
};

class Search : public testing::TestWithParam<SearchCase> {};

TEST_P(Search, AppendsOnlyNamesContainingTheKey) {
  TempDir dir;
  TempDir::Write(kNativePath, kCapacitors);
  Loaded l;
  Load(l, false, GetParam().key);
  std::vector<std::string> names;
  for (int r = 1; r < l.table.rowCount; ++r) names.push_back(l.table.Name(r));
  if (GetParam().names.empty()) {
    EXPECT_TRUE(l.table.rowCountCalls.empty()) << "table left as the caller prepared it";
    EXPECT_EQ(l.table.rowCount, 2);
  } else {
    EXPECT_EQ(names, GetParam().names);
  }
  EXPECT_EQ(l.table.countTexts, GetParam().counts) << "count after every data line";
}

INSTANTIATE_TEST_SUITE_P(
    Loader, Search,
    testing::Values(
        // The name is compared folded like the key: either alphabet finds both spellings, in file order.
        SearchCase{"LatinKeyFindsBothAlphabets", "K50", {" K50-6 ", " К50-10 "_cp, " K50-35 "}, {"1", "2", "3"}},
        SearchCase{"InsideTheName", "35", {" K50-35 "}, {"0", "0", "1"}},
        SearchCase{"DigitsFindCyrillicLookAlikeToo", "50-", {" K50-6 ", " К50-10 "_cp, " K50-35 "},
                   {"1", "2", "3"}},
        SearchCase{"CyrillicKeyFindsBothAlphabets", "К50"_cp, {" K50-6 ", " К50-10 "_cp, " K50-35 "}, {"1", "2", "3"}},
        SearchCase{"CyrillicOnlyInTheName", "К50-1"_cp, {" К50-10 "_cp}, {"0", "1", "1"}},
        SearchCase{"NoMatch", "XYZ", {}, {"0", "0", "0"}},
        SearchCase{"SmallLatinIsNotMadeCapital", "k50", {}, {"0", "0", "0"}},
        SearchCase{"EmptyKeyMatchesNothing", "", {}, {"0", "0", "0"}},
        SearchCase{"OnlyTheNameFieldIsSearched", "1,5", {}, {"0", "0", "0"}}),
    [](const auto& row) { return row.param.name; });

TEST(Loader, FileWithoutDataLinesLeavesTheCountAlone) {
  TempDir dir;
  TempDir::Write(kNativePath, "title\r\n|  |\r\n----\r\n");
  Loaded l;
  Load(l, true, "");
  EXPECT_TRUE(l.table.rowCountCalls.empty());
  EXPECT_TRUE(l.table.countTexts.empty());
}

TEST(Loader, FirstAppendedRowSetsTheRowCountToTwo) {
  TempDir dir;
  TempDir::Write(kNativePath, kCapacitors);
  Loaded l;
  l.table.rowCount = 40;
  Load(l, true, "");
  EXPECT_EQ(l.table.rowCountCalls.front(), 2);
}

TEST(Loader, ShortLineShowsEmptyCellsNotThePreviousLine) {
  TempDir dir;
  TempDir::Write(kNativePath, "|1|a|NAME1|9|9|9|9|9|9|n\r\n|2|b\r\n");
  Loaded l;
  Load(l, true, "");
  EXPECT_EQ(l.table.Row(2), (std::vector<std::string>{"2", "b", "", "", "", "", "", "", "", ""}));
}

TEST(Loader, SearchDoesNotMatchANameLeftOverFromThePreviousLine) {
  TempDir dir;
  TempDir::Write(kNativePath, "|1|a|NAME1|9|9|9|9|9|9|n\r\n|2|b\r\n");
  Loaded l;
  Load(l, false, "NAME");
  EXPECT_EQ(l.table.rowCount, 2);
  EXPECT_EQ(l.table.countTexts, (std::vector<std::string>{"1", "1"}));
}

// A failed open leaves the table as it was and the file closed; a sound file loads afterwards.
class OpenFailure : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailure, RaisesAndLeavesTheTableAlone) {
  TempDir dir;
  GetParam().prepare();
  Loaded l;
  try {
    LoadGroupTable(l.file, GetParam().path, true, "", l.table);
    FAIL() << "no error raised";
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, GetParam().code);
    EXPECT_EQ(e.Message, GetParam().message);
  }
  EXPECT_TRUE(l.table.rowCountCalls.empty());
  EXPECT_TRUE(l.table.countTexts.empty());
  EXPECT_EQ(l.file.Handle, -1);
  std::filesystem::remove_all("данные");
  TempDir::Write(kNativePath, "|1||GOOD|1||||||\r\n");
  RecordingTable after;
  LoadGroupTable(l.file, kPath, true, "", after);
  EXPECT_EQ(after.Name(1), "GOOD");
}

INSTANTIATE_TEST_SUITE_P(Loader, OpenFailure, testing::ValuesIn(OpenFailureCases()), OpenFailureName);

TEST(Loader, ReadFailureMidFileKeepsRowsAndCountReached) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "|" + std::to_string(i) + "|d|N|1|2|3|4|5|6|\r\n";
  TempDir::Write(kNativePath, text);
  Loaded l;
  int code = 0;
  try {
    const ScopedRead failing(FailingRead(4, 50));  // 200 bytes, then the disk fails
    Load(l, true, "");
  } catch (const rtl::EInOutError& e) {
    code = e.ErrorCode;
  }
  EXPECT_EQ(code, rtl::ReadFaultCode);
  const int appended = l.table.rowCount - 1;
  EXPECT_GT(appended, 3);
  EXPECT_LT(appended, 20);
  EXPECT_EQ(l.table.countTexts.back(), std::to_string(appended));
  EXPECT_EQ(l.table.Row(appended)[0], std::to_string(appended));
  EXPECT_EQ(l.file.Handle, -1) << "file closed after the failure";
}

TEST(Loader, NextCallOpensTheFileAfresh) {
  TempDir dir;
  TempDir::Write(kNativePath, kCapacitors);
  Loaded l;
  Load(l, true, "");
  TempDir::Write(kNativePath, "|9|d|ONLY|1|2|3|4|5|6|\r\n");
  RecordingTable second;
  LoadGroupTable(l.file, kPath, true, "", second);
  EXPECT_EQ(second.Name(1), "ONLY");
  EXPECT_EQ(second.countTexts, (std::vector<std::string>{"1"}));
}

}  // namespace
