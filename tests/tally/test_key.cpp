/*
 * Checks tally::Key, the normalised key that lets a list name meet a catalogue name written with
 * other letters. Each case converts two UTF-8 names to CP1251, keys both, and expects the keys to
 * be equal or to differ. Case, Cyrillic letters that have Latin look-alikes, spaces, hyphens,
 * dashes, Ё, and a point against a comma are erased. Commas, the order of Ъ Ь Й, other letters,
 * and digits against letters are kept.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "rtl/Cp1251.h"
#include "tally/Key.h"

using namespace rtl::literals;

namespace {

struct KeyCase {
  const char* name;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
  std::string a;  // UTF-8, converted to CP1251 before keying
  std::string b;
  bool same;
};

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, MeetWhenOnlyAlphabetOrSpellingDiffers) {
  const std::string ka = tally::Key(rtl::Utf8ToCp1251(GetParam().a));
  const std::string kb = tally::Key(rtl::Utf8ToCp1251(GetParam().b));
  // On failure both keys are printed back in UTF-8.
  EXPECT_EQ(ka == kb, GetParam().same) << rtl::Cp1251ToUtf8(ka) << " / " << rtl::Cp1251ToUtf8(kb);
}

INSTANTIATE_TEST_SUITE_P(
    Key, Keys,
    testing::Values(KeyCase{"SmallCyrillic", "кт 315б", "КТ315Б", true},
                    KeyCase{"LatinLookAlikes", "KT315Б", "КТ315Б", true},
                    KeyCase{"Hyphen", "КТ-315Б", "КТ315Б", true},
                    KeyCase{"EnDashEmDash", "К10–17 — 1", "К1017 1", true},
                    KeyCase{"Tabs", "К10\t17", "К1017", true},
                    KeyCase{"NoBreakSpace", "К10\u00A017", "К1017", true},
                    KeyCase{"YoAsYe", "ЁМКОСТЬ", "емкость", true},
                    KeyCase{"SmallLatin", "mлt-0,25", "МЛТ-0,25", true},
                    KeyCase{"LatinLIsNotЛ", "MLT-0,25", "МЛТ-0,25", false},
                    KeyCase{"OtherLettersStayApart", "КТ315Б", "КТ315В", false},
                    KeyCase{"ShortSoftSignKept", "ЪЬЙ", "ЬЪЙ", false},
                    KeyCase{"CommaIsKept", "МЛТ-0,25", "МЛТ-025", false},
                    KeyCase{"PointIsComma", "МЛТ-0.25", "МЛТ-0,25", true},
                    KeyCase{"PointIsKept", "МЛТ-0.25", "МЛТ-025", false},
                    KeyCase{"DigitsAreNotLetters", "C0", "CO", false}));

TEST(Key, Values) {
  // The key is upper case, with К and Т turned Latin and Б left Cyrillic. A key made only of a
  // space and a hyphen is empty, and ё becomes Latin E.
  EXPECT_EQ(tally::Key("кт 315б"_cp), "KT315"_cp.operator std::string() + "Б"_cp.operator std::string());
  EXPECT_EQ(tally::Key(" - "), "");
  EXPECT_EQ(tally::Key("ёж"_cp), "EЖ"_cp);
}

}  // namespace
