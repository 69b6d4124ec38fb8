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

struct FindCase {
  const char* name;
  friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }
  std::string key;
  std::string text;
  bool found;
};

class FoldedFind : public testing::TestWithParam<FindCase> {};

TEST_P(FoldedFind, ComparesBothSidesFolded) {
  EXPECT_EQ(FoldedSearch(GetParam().key).FoundIn(GetParam().text), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Reference, FoldedFind,
    testing::Values(
        FindCase{"LatinKeyCyrillicName", "KT315", "\xCA\xD2" "315\xC1", true},   // КТ315Б
        FindCase{"CyrillicKeyLatinName", "\xEA\xF2" "3", " KT315 ", true},        // кт3
        FindCase{"SmallCyrillicName", "\xCC\xCB\xD2", "\xEC\xEB\xF2-1", true},    // МЛТ in млт-1
        FindCase{"LetterWithoutTwinIsNotLatin", "\xC3", "G", false},              // Г is no G
        FindCase{"SmallLatinStaysSmall", "k50", "K50", false},
        FindCase{"ShortIStays", "\xC9", "\xE9", false},                             // Й, й
        FindCase{"OneByteKey", "5", "K50", true},
        FindCase{"KeyLongerThanText", "K50-35", "K50", false},
        FindCase{"EmptyKeyFindsNothing", "", "K50", false},
        FindCase{"EmptyText", "K", "", false}),
    [](const auto& row) { return row.param.name; });

// Every length of text and every place in it, around the scan's 16-byte steps: the key is found
// where it stands, in either alphabet, and not when one of its bytes is another letter.
TEST(FoldedFind, EveryPlaceInTextsOfEveryLength) {
  const FoldedSearch search("\xEA\xD2" "3");  // кТ3
  for (std::size_t length = 3; length <= 70; ++length)
    for (std::size_t at = 0; at + 3 <= length; ++at) {
      std::string text(length, '|');
      text.replace(at, 3, at % 2 ? "KT3" : "\xCA\xF2" "3");  // KT3, Кт3
      EXPECT_TRUE(search.FoundIn(text)) << length << " " << at;
      text[at + 1] = 'X';
      EXPECT_FALSE(search.FoundIn(text)) << length << " " << at;
    }
}

}  // namespace
