#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "reference/FoldSearchKey.h"

using namespace reference;

namespace {

struct FoldCase {
  const char* name;
  friend void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }
  std::string in;
  std::string out;
};

class Fold : public testing::TestWithParam<FoldCase> {};

TEST_P(Fold, MapsCyrillicToTheNamesAsStored) {
  std::string key = GetParam().in;
  FoldSearchKey(key);
  EXPECT_EQ(key, GetParam().out);
  FoldSearchKey(key);
  EXPECT_EQ(key, GetParam().out) << "folding twice changes nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Reference, Fold,
    testing::Values(
        FoldCase{"SmallLettersAndDigits", "\xEA\xF2" "315\xE1", "KT315\xC1"},  // кт315б -> KT315Б
        FoldCase{"MixedCapitals", "\xCC\xCB\xD2", "M\xCBT"},                   // МЛТ -> MЛT
        FoldCase{"ShortIStays", "\xE2\xE9", "B\xE9"},                          // вй -> Bй
        FoldCase{"SmallLatinStays", "k10", "k10"},
        FoldCase{"Empty", "", ""},
        FoldCase{"HardSoftSignsAndYo", "\xFA\xFC\xDA\xDC\xA8\xB8", "\xFA\xFC\xDA\xDC\xA8\xB8"},
        FoldCase{"AllElevenTwinsBothCases",
                 "\xC0\xC2\xC5\xCA\xCC\xCD\xCE\xD0\xD1\xD2\xD5\xE0\xE2\xE5\xEA\xEC\xED\xEE\xF0\xF1\xF2\xF5",
                 "ABEKMHOPCTXABEKMHOPCTX"},
        FoldCase{"OtherSmallBecomeCapital", "\xE1\xE3\xE4\xE6\xE7\xE8\xEB\xEF\xF3\xF4\xF6\xF7\xF8\xF9\xFB\xFD\xFE\xFF",
                 "\xC1\xC3\xC4\xC6\xC7\xC8\xCB\xCF\xD3\xD4\xD6\xD7\xD8\xD9\xDB\xDD\xDE\xDF"}),
    [](const auto& row) { return row.param.name; });

TEST(Fold, EveryByteKeepsTheLengthAndBytesBelowC0Stay) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string folded = all;
  FoldSearchKey(folded);
  ASSERT_EQ(folded.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i)
    if (static_cast<unsigned char>(all[i]) < 0xC0) {
      EXPECT_EQ(folded[i], all[i]) << i;
    }
}

}  // namespace
