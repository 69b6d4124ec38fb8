#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "reference/DataLine.h"
#include "rtl/Cp1251.h"

using namespace rtl::literals;
using namespace reference;

namespace {

struct DataLineCase {
  const char* name;
  friend void PrintTo(const DataLineCase& c, std::ostream* os) { *os << c.name; }
  std::string line;
  bool isData;
};

class DataLineTest : public testing::TestWithParam<DataLineCase> {};

TEST_P(DataLineTest, DigitMakesADataLine) { EXPECT_EQ(IsDataLine(GetParam().line), GetParam().isData); }

INSTANTIATE_TEST_SUITE_P(
    Reference, DataLineTest,
    testing::Values(
        DataLineCase{"Heading", "| № п/п | Наименование | Золото |"_cp, false},
        DataLineCase{"Ruler", "-----+-----+=====", false},
        DataLineCase{"Empty", "", false},
        DataLineCase{"NumberSignIsNoDigit", "\xB9\xB9", false},
        DataLineCase{"DigitOnlyInFieldZero", "7|||||||||| ", true},
        DataLineCase{"DigitOnlyInNote", "||||||||||прим. 1"_cp, true},
        DataLineCase{"FullLine", " | 1 | | KT315Б | 0,5 | | | | | | "_cp, true}),
    [](const auto& row) { return row.param.name; });

std::vector<std::string> Split(const std::string& line) {
  RecordFields r;
  r.Split(line);
  return {r.Field.begin(), r.Field.end()};
}

TEST(RecordFields, SplitsByteForByteWithoutTrimming) {
  EXPECT_EQ(Split(" a| 1 |x|K50-6 | 2,5||||||note "),
            (std::vector<std::string>{" a", " 1 ", "x", "K50-6 ", " 2,5", "", "", "", "", "", "note "}));
}

TEST(RecordFields, LeadingSeparatorGivesEmptyFieldZero) {
  EXPECT_EQ(Split("|1|2|3|4|5|6|7|8|9|10"),
            (std::vector<std::string>{"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST(RecordFields, FieldsAShortLineDoesNotReachAreEmptyNotLeftOver) {
  RecordFields r;
  r.Split("0|1|2|NAME|4|5|6|7|8|9|10");
  r.Split("x|1|2");
  EXPECT_EQ(std::vector<std::string>(r.Field.begin(), r.Field.end()),
            (std::vector<std::string>{"x", "1", "2", "", "", "", "", "", "", "", ""}));
}

// What a table keeps of a line: cut into ten pieces at '|', the last keeping the rest, it must give
// fields 1..10 exactly.
TEST(RecordFields, ShownFieldsCutIntoTenGiveFieldsOneToTen) {
  for (const std::string line : {"", "7", "|", "x|1", " | 1 | | KT315 | 0,5 | | | | | | note", "|1|2|3|4|5|6|7|8|9|10",
                                 "0|1|2|3|4|5|6|7|8|9|a|b||c", "a||||||||||", "||||||||||||||"}) {
    std::string rest(ShownFields(line));
    std::vector<std::string> pieces;
    for (int k = 0; k < 9; ++k) {
      const auto at = rest.find('|');
      pieces.push_back(rest.substr(0, at));
      rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    }
    pieces.push_back(rest);
    const auto fields = Split(line);
    EXPECT_EQ(pieces, std::vector<std::string>(fields.begin() + 1, fields.end())) << "line: " << line;
  }
}

TEST(RecordFields, TextAfterTheTenthSeparatorStaysInTheNote) {
  const auto f = Split("0|1|2|3|4|5|6|7|8|9|a|b|c");
  EXPECT_EQ(f[10], "a|b|c");
  EXPECT_EQ(f[9], "9");
}

}  // namespace
