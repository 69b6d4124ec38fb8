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

TEST(RecordFields, TextAfterTheTenthSeparatorStaysInTheNote) {
  const auto f = Split("0|1|2|3|4|5|6|7|8|9|a|b|c");
  EXPECT_EQ(f[10], "a|b|c");
  EXPECT_EQ(f[9], "9");
}

}  // namespace
