/*
 * Checks the Windows-1251 conversions against system references. Each byte must decode as iconv
 * decodes it and survive a round trip through UTF-16 and UTF-8. Upper-casing must follow the C
 * library's Unicode mapping wherever the code page holds the capital. Characters the code page
 * lacks must become '?' and clear the lossless flag. The _cp literal must convert while compiling.
 */
#include <gtest/gtest.h>

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <string>

#include "rtl/Cp1251.h"

using namespace rtl::literals;

namespace {

// The system's converter is the reference for every byte it maps.
TEST(Cp1251, EveryByteDecodesAsIconvDoes) {
  iconv_t cd = ::iconv_open("UTF-16LE", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int compared = 0;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[8] = {};
    char* inp = &in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // The reset call just above clears the converter's state, so a refused byte cannot affect the
    // next one. A refused byte is skipped and not counted.
    if (::iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) {
      EXPECT_EQ(b, 0x98) << "iconv refuses only the unassigned byte";
      continue;
    }
    // iconv wrote UTF-16LE, so the first output byte is the low half of the code unit and the
    // second is the high half.
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                            (static_cast<unsigned char>(out[1]) << 8));
    EXPECT_EQ(rtl::Cp1251ToUnicode(static_cast<unsigned char>(b)), unit) << "byte " << b;
    ++compared;
  }
  ::iconv_close(cd);
  // All bytes but the one iconv refuses are compared. The check after this one pins what
  // Cp1251ToUnicode gives for that byte.
  EXPECT_EQ(compared, 255);
  EXPECT_EQ(rtl::Cp1251ToUnicode(0x98), u'\u0098');
}

TEST(Cp1251, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // lossless starts false, so the check after each conversion proves the conversion set it to
  // true.
  bool lossless = false;
  EXPECT_EQ(rtl::Utf16ToCp1251(rtl::Cp1251ToUtf16(all), &lossless), all);
  EXPECT_TRUE(lossless);
  EXPECT_EQ(rtl::Utf8ToCp1251(rtl::Cp1251ToUtf8(all), &lossless), all);
  EXPECT_TRUE(lossless);
}

// The C library's Unicode case mapping is the reference: a letter whose capital the code page can
// write becomes that capital, every other byte stays.
TEST(Cp1251, UpperCaseIsUnicodesWhereTheCodePageHasTheCapital) {
  // A UTF-8 C locale passed to towupper_l gives Unicode case mapping whatever the process locale
  // is.
  const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  ASSERT_NE(utf8, locale_t(nullptr));
  std::string all, expected;
  for (int b = 0; b < 256; ++b) {
    const auto capital =
        static_cast<char32_t>(::towupper_l(rtl::Cp1251ToUnicode(static_cast<unsigned char>(b)), utf8));
    const int inCodePage = rtl::UnicodeToCp1251(capital);
    all += static_cast<char>(b);
    // UnicodeToCp1251 returns a negative value when the capital has no byte in the code page. The
    // expected byte is then the original one, left unchanged.
    expected += static_cast<char>(inCodePage < 0 ? b : inCodePage);
  }
  ::freelocale(utf8);
  const std::string upper = rtl::UpperCp1251(all);
  for (std::size_t b = 0; b < 256; ++b)
    EXPECT_EQ(static_cast<unsigned char>(upper[b]), static_cast<unsigned char>(expected[b])) << "byte " << b;
  EXPECT_EQ(rtl::UpperCp1251("ёлка, Qt 6 шт."_cp), "ЁЛКА, QT 6 ШТ."_cp);
}

TEST(Cp1251, CharactersOutsideTheCodePageAreReported) {
  bool lossless = true;
  EXPECT_EQ(rtl::Utf8ToCp1251("a\u2665b", &lossless), "a?b");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(rtl::UnicodeToCp1251(U'\u2665'), -1);
  EXPECT_EQ(rtl::UnicodeToCp1251(U'\u20AC'), 0x88);
}

TEST(Cp1251, LiteralsAreConvertedWhileCompiling) {
  constexpr auto word = "Идёт №1"_cp;
  // size counts the bytes of the converted text: one byte per character in the code page, so seven
  // here.
  static_assert(word.size == 7);
  EXPECT_EQ(std::string(word), "\xC8\xE4\xB8\xF2 \xB9" "1");
}

}  // namespace
