/*
 * Checks tally::Decimal, a fixed-point number held as a 128-bit count of 10^-12 units, along with
 * the figure parser built on it. Parse accepts a comma or a point and up to twelve decimals.
 * ToString and ToGroupedString print the value exactly, without rounding. Arithmetic is exact and
 * throws DecimalOverflow instead of wrapping. MoneyValue rounds a mass × price × percent product
 * once, half away from zero, to two decimals. ParseFigure applies stricter data-file rules
 * (trimmed blanks, at most nine decimals, no negatives, a ceiling of 1000000) and reports the
 * reason as a NumberProblem.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "tally/Decimal.h"

namespace {

using tally::Decimal;
using tally::Figure;

// Parses a test literal. On failure it records a non-fatal failure naming the text and returns
// zero, so one bad literal does not stop the rest of the test.
Decimal D(const char* text) {
  const auto d = Decimal::Parse(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(Decimal());
}

// One parse case. gtest prints only its name through PrintTo instead of dumping the struct; text
// is the input and printed the expected output written with a point.
struct ParseCase {
  const char* name;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  const char* printed;  // nullptr: rejected
};

class DecimalParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DecimalParse, AsWrittenAndBack) {
  const auto d = Decimal::Parse(GetParam().text);
  if (!GetParam().printed) {
    // The streamed message is evaluated only when the expectation fails, which is exactly when d
    // holds a value, so d-> is reached only then.
    EXPECT_FALSE(d.has_value()) << d->ToString();
    return;
  }
  ASSERT_TRUE(d.has_value());
  // Output is compared with '.' so comma and point inputs meet in one expected form. Trailing
  // zeros and a trailing separator disappear, and -0 prints as 0.
  EXPECT_EQ(d->ToString('.'), GetParam().printed);
}

// Huge, 38 nines, is far beyond the signed 128-bit range once scaled by 10^12 units. LargeButFits,
// 10^26, is 10^38 units and still fits under the maximum of about 1.7 × 10^38.
INSTANTIATE_TEST_SUITE_P(
    Decimal, DecimalParse,
    testing::Values(ParseCase{"Comma", "12,5", "12.5"}, ParseCase{"Point", "0.001", "0.001"},
                    ParseCase{"Integer", "7", "7"}, ParseCase{"TrailingZerosTrimmed", "1,2500", "1.25"},
                    ParseCase{"LeadingSeparator", ",5", "0.5"}, ParseCase{"TrailingSeparator", "5.", "5"},
                    ParseCase{"Negative", "-0,75", "-0.75"}, ParseCase{"NegativeZero", "-0", "0"},
                    ParseCase{"TwelveDecimals", "0.000000000001", "0.000000000001"},
                    ParseCase{"ThirteenDecimals", "0.0000000000001", nullptr},
                    ParseCase{"TwoSeparators", "1,2,3", nullptr}, ParseCase{"MixedSeparators", "1,2.3", nullptr},
                    ParseCase{"OnlySeparator", ",", nullptr}, ParseCase{"OnlyMinus", "-", nullptr},
                    ParseCase{"Empty", "", nullptr}, ParseCase{"Space", "1 0", nullptr},
                    ParseCase{"Plus", "+1", nullptr}, ParseCase{"Exponent", "1e3", nullptr},
                    ParseCase{"Huge", "99999999999999999999999999999999999999", nullptr},
                    ParseCase{"LargeButFits", "100000000000000000000000000", "100000000000000000000000000"}));

TEST(Decimal, PrintsWithTheChosenMarkWithoutRounding) {
  EXPECT_EQ(D("1234,0015").ToString(','), "1234,0015");
  EXPECT_EQ(D("0,000000001").ToString(','), "0,000000001");
  // The second argument pads the decimals with zeros up to that count; when there are more, as in
  // 12,345, all of them are printed.
  EXPECT_EQ(D("12,3").ToString(',', 2), "12,30");
  EXPECT_EQ(D("12,345").ToString(',', 2), "12,345");  // never rounds
  // A default-constructed Decimal is zero and is still padded to two decimals.
  EXPECT_EQ(Decimal().ToString(',', 2), "0,00");
  EXPECT_EQ(D("-3").ToString(','), "-3");
}

TEST(Decimal, GroupedForPeopleFromFiveDigits) {
  const auto grouped = [](const char* text, int minDecimals = 0) {
    return tally::Decimal::Parse(text)->ToGroupedString(',', minDecimals);
  };
  // Groups are separated by U+202F, a narrow no-break space, and only the whole part is grouped.
  // Grouping starts at five whole digits: 1274 and 9999 stay as they are, while 12745 becomes 12
  // 745.
  const std::string nnbsp = "\u202F";
  EXPECT_EQ(grouped("0"), "0");
  EXPECT_EQ(grouped("1274.5"), "1274,5");
  EXPECT_EQ(grouped("-9999.25"), "-9999,25");
  EXPECT_EQ(grouped("12745"), "12" + nnbsp + "745");
  EXPECT_EQ(grouped("20000000064.2"), "20" + nnbsp + "000" + nnbsp + "000" + nnbsp + "064,2");
  EXPECT_EQ(grouped("-123456.000123456"), "-123" + nnbsp + "456,000123456");  // decimals never grouped
  EXPECT_EQ(grouped("100000", 2), "100" + nnbsp + "000,00");
  // Eighteen nines make six full groups, with no separator in front.
  EXPECT_EQ(grouped("999999999999999999"), "999" + nnbsp + "999" + nnbsp + "999" + nnbsp + "999" + nnbsp + "999" + nnbsp + "999");
}

TEST(Decimal, ExactSumsAndProducts) {
  // 0.1 + 0.2 is exactly 0.3 here, unlike in binary floating point.
  EXPECT_EQ((D("0,1") + D("0,2")).ToString(), "0.3");
  // 0,000000001 is 1000 units; times 10^9 gives 10^12 units, exactly 1.
  EXPECT_EQ((D("0,000000001") * 1'000'000'000).ToString(), "1");
  EXPECT_EQ((D("1000000") * 1'000'000'000).ToString(), "1000000000000000");
  EXPECT_EQ((D("1,5") - D("2")).ToString(), "-0.5");
  EXPECT_EQ(D("1,5").DividedByPow10(3).ToString(), "0.0015");  // 1.5 mg in grams
  // 10^-9 / 1000 lands exactly on the smallest unit, 10^-12. The next case goes below it: 5 units
  // / 10 = 0.5 unit, which rounds to one unit.
  EXPECT_EQ(D("0,000000001").DividedByPow10(3).ToString(), "0.000000000001");
  EXPECT_EQ(D("0,000000000005").DividedByPow10(1).ToString(), "0.000000000001");  // half away from zero
  EXPECT_EQ(D("2,5").MultipliedByPow10(2).ToString(), "250");
}

TEST(Decimal, PrintsTheWholeRange) {
  // Whole parts past 64 bits take the long way; both sides of that line, and both ends of the range.
  const tally::Int128 one = 1'000'000'000'000;
  // maxU64 whole units is 2^64 − 1. maxU64 + 1 is the first whole part that no longer fits in 64
  // bits, so the first two cases sit on both sides of that boundary.
  const tally::Int128 maxU64 = tally::Int128(UINT64_MAX);
  EXPECT_EQ(Decimal::FromUnits(maxU64 * one + one / 2).ToString(), "18446744073709551615.5");
  EXPECT_EQ(Decimal::FromUnits((maxU64 + 1) * one + one / 2).ToString(), "18446744073709551616.5");
  EXPECT_EQ(Decimal::FromUnits(-(maxU64 + 1) * one - 1).ToString(','), "-18446744073709551616,000000000001");
  // ~(1 << 127) is 2^127 − 1 units, the largest value. The next case expects 1 << 127 to print as
  // the most negative one, whose last decimal is 8 instead of 7.
  EXPECT_EQ(Decimal::FromUnits(~(tally::Int128(1) << 127)).ToString(), "170141183460469231731687303.715884105727");
  // All twelve decimals print even with a minimum of two, because the minimum only adds zeros.
  EXPECT_EQ(Decimal::FromUnits(tally::Int128(1) << 127).ToString(',', 2), "-170141183460469231731687303,715884105728");
  EXPECT_EQ(Decimal::FromUnits(one * 7).ToString(',', 2), "7,00");
}

TEST(Decimal, OverflowThrowsInsteadOfWrapping) {
  const Decimal big = Decimal::FromUnits(~(tally::Int128(1) << 127));  // the largest value
  EXPECT_THROW(big + Decimal::FromUnits(1), tally::DecimalOverflow);
  EXPECT_THROW(big * 2, tally::DecimalOverflow);
  // Subtraction is checked at each step. 0 − big is still in range at −(2^127 − 1) units; only the
  // second subtraction overflows.
  EXPECT_THROW(Decimal() - big - big, tally::DecimalOverflow);
  EXPECT_THROW(big.MultipliedByPow10(1), tally::DecimalOverflow);
  // Adding zero to the largest value stays in range and must not throw.
  EXPECT_NO_THROW(big + Decimal());
}

TEST(Decimal, MoneyRoundsOnceHalfUpToKopecks) {
  using tally::MoneyValue;
  // 1.5 g × 10.01 ₽ = 15.015 → 15.02 (half up), not 15.01.
  EXPECT_EQ(MoneyValue(D("1,5"), D("10,01"), D("100")).ToString('.', 2), "15.02");
  EXPECT_EQ(MoneyValue(D("1,5"), D("10,01"), D("100")), D("15,02"));
  // Rounding once: 0.333 g × 3 ₽ × 50 % = 0.4995 → 0.50; rounding the steps would give 0.49 or 0.5.
  EXPECT_EQ(MoneyValue(D("0,333"), D("3"), D("50")).ToString('.', 2), "0.50");
  // 0.0044 rounds down, 0.005 rounds up, and −0.005 rounds to −0.01, so halves go away from zero
  // on both sides of it.
  EXPECT_EQ(MoneyValue(D("0,0044"), D("1"), D("100")).ToString('.', 2), "0.00");
  EXPECT_EQ(MoneyValue(D("0,005"), D("1"), D("100")).ToString('.', 2), "0.01");
  EXPECT_EQ(MoneyValue(D("-0,005"), D("1"), D("100")).ToString('.', 2), "-0.01");
  EXPECT_EQ(MoneyValue(D("0"), D("6543,21"), D("100")).ToString('.', 2), "0.00");
  // Long operands: the product is formed in full before rounding.
  EXPECT_EQ(MoneyValue(D("1000000000000,000000000001"), D("9999,999999999999"), D("99,999999999999")).ToString('.', 2),
            "9999999999999899.00");
  // The twelfth decimal decides: just above and just below half a kopeck.
  EXPECT_EQ(MoneyValue(D("1,000000000001"), D("0,005"), D("100")).ToString('.', 2), "0.01");
  // The two products have fifteen decimals: 0.005000000000005 and 0.004999999999995. Rounding the
  // second to twelve decimals first would give 0.005000000000 and then 0.01. The expected 0.00
  // holds only if the full product is rounded once, at two decimals.
  EXPECT_EQ(MoneyValue(D("0,999999999999"), D("0,005"), D("100")).ToString('.', 2), "0.00");
}

// One figure case: the expected kind, the value as ToString prints it, and the problem, which
// defaults to None for accepted and empty figures.
struct FigureCase {
  const char* name;
  friend void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  Figure::Kind kind;
  const char* value;
  tally::NumberProblem problem = tally::NumberProblem::None;
};

class Figures : public testing::TestWithParam<FigureCase> {};

// A bad figure is never counted; it says why, and keeps its value where it is a number all the same.
TEST_P(Figures, ParseAsTheDataFilesWriteThem) {
  const Figure f = tally::ParseFigure(GetParam().text);
  EXPECT_EQ(f.kind, GetParam().kind);
  EXPECT_EQ(f.value.ToString(), GetParam().value);
  EXPECT_EQ(f.problem, GetParam().problem);
  // Problem text is empty exactly for None and Number figures and present for every Bad one.
  EXPECT_EQ(tally::FigureProblemText(f.problem).empty(), f.kind != Figure::Bad);
}

using P = tally::NumberProblem;

// Surrounding spaces and tabs are trimmed, and a blank cell is None rather than an error. Nine
// decimals are the most, and 1000000 is the largest magnitude accepted. A Bad figure keeps its
// value when it still parsed as a number (Negative, AboveTheLimit) and is zero when it did not,
// including digits past 128 bits. −0 is an ordinary zero.
INSTANTIATE_TEST_SUITE_P(
    Figure, Figures,
    testing::Values(FigureCase{"Empty", "", Figure::None, "0"}, FigureCase{"OnlySpaces", "    ", Figure::None, "0"},
                    FigureCase{"Comma", "0,2", Figure::Number, "0.2"},
                    FigureCase{"SpacesAround", "   1.25  ", Figure::Number, "1.25"},
                    FigureCase{"TabsAround", "\t3\t", Figure::Number, "3"},
                    FigureCase{"Negative", " -0,5 ", Figure::Bad, "-0.5", P::Negative},
                    FigureCase{"NegativeZero", "-0", Figure::Number, "0"},
                    FigureCase{"NineDecimals", "0,000000001", Figure::Number, "0.000000001"},
                    FigureCase{"TenDecimals", "0,0000000001", Figure::Bad, "0", P::TooManyDecimals},
                    FigureCase{"AtTheLimit", "1000000", Figure::Number, "1000000"},
                    FigureCase{"AboveTheLimit", "1000000,000000001", Figure::Bad, "1000000.000000001", P::TooLarge},
                    FigureCase{"NegativeAboveTheLimit", "-1000001", Figure::Bad, "-1000001", P::TooLarge},
                    FigureCase{"PastThe128Bits", "1" + std::string(40, '0'), Figure::Bad, "0", P::TooLarge},
                    FigureCase{"SpaceInside", "1 000", Figure::Bad, "0", P::NotANumber},
                    FigureCase{"Dash", "-", Figure::Bad, "0", P::NotANumber},
                    FigureCase{"Text", "нет", Figure::Bad, "0", P::NotANumber},
                    FigureCase{"TwoSeparators", "1,2,3", Figure::Bad, "0", P::NotANumber},
                    FigureCase{"Unit", "0,5мг", Figure::Bad, "0", P::NotANumber}));

}  // namespace
