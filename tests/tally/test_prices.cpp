/*
 * Tests the price-list reader and the valuation built on it. Plain text lines are checked in
 * several encodings, with thousands separators and exact error messages. Saved bank XML answers
 * are checked for latest-record selection, per-metal dates and picking a single day. Value is
 * checked for multiplying grams by price and payable percent, and ParsePercent for its accepted
 * range. The helpers Price and Utf16Le reduce a PriceList slot to a comparable string and build
 * UTF-16 input, so every expectation is a string comparison.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "tally/Prices.h"

namespace {

using tally::Decimal;

// Reads the metal's PerGram slot through tally::Index and prints it with a point, or "-" when the
// slot is empty, so a missing price and a present one compare the same way.
std::string Price(const tally::PriceList& p, tally::Metal m) {
  const auto& v = p.PerGram[tally::Index(m)];
  return v ? v->ToString('.') : "-";
}

// Builds UTF-16 little-endian bytes behind an FF FE byte-order mark, low byte first. The text
// passes through CP1251 on the way, so only characters CP1251 can hold survive.
std::string Utf16Le(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (const char16_t u : rtl::Cp1251ToUtf16(rtl::Utf8ToCp1251(utf8))) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

// A metal may be named in Russian, in English, in capitals or by its code, and code 3 lands on
// platinum here. The comment line and the blank line are skipped. Text files carry no dates and
// are never marked FromBank.
TEST(Prices, TextLinesByNameKeyOrCode) {
  const std::string text =
      "# цены за грамм\n"
      "Золото; 7 512,34\n"
      "silver;95.5\n"
      "3;2 800\n"
      "ПАЛЛАДИЙ;3100,1\n"
      "\n"
      "рутений;1000\n";
  // The same list as UTF-8, CP1251, UTF-8 with a byte-order mark and UTF-16LE must give identical
  // results.
  for (const std::string& bytes : {text, rtl::Utf8ToCp1251(text), "\xEF\xBB\xBF" + text, Utf16Le(text)}) {
    const tally::PriceList p = tally::ParsePrices(bytes);
    EXPECT_EQ(Price(p, tally::Metal::Gold), "7512.34");
    EXPECT_EQ(Price(p, tally::Metal::Silver), "95.5");
    EXPECT_EQ(Price(p, tally::Metal::Platinum), "2800");
    EXPECT_EQ(Price(p, tally::Metal::Palladium), "3100.1");
    EXPECT_EQ(Price(p, tally::Metal::Ruthenium), "1000");
    EXPECT_EQ(Price(p, tally::Metal::Tantalum), "-");
    EXPECT_FALSE(p.FromBank);
    EXPECT_EQ(p.CommonDate(), "");
    EXPECT_EQ(p.Dates[0], "");
  }
}

// Any kind of space between thousands, in either encoding; the groups after the first have three
// digits, so a stray space is no separator.
TEST(Prices, SpacesBetweenThousands) {
  // Ordinary, no-break, narrow no-break and thin spaces all separate thousands. Spaces and tabs
  // around the price are trimmed before grouping is checked.
  const std::pair<std::string, std::string> cases[] = {
      {"золото;5 868,09", "5868.09"},
      {"золото;5\u00A0868,09", "5868.09"},
      {"золото;5\u202F868,09", "5868.09"},
      {"золото;1\u2009000\u2009000", "1000000"},
      {"gold;5\u202F868.09", "5868.09"},  // no Russian letter: the bytes come as they stand
      {"золото;\t 868,09 \u00A0", "868.09"},
      {"золото;12", "12"},
  };
  // Each line is checked both as UTF-8 and after conversion to CP1251.
  for (const auto& [line, price] : cases) {
    EXPECT_EQ(Price(tally::ParsePrices(line), tally::Metal::Gold), price) << line;
    EXPECT_EQ(Price(tally::ParsePrices(rtl::Utf8ToCp1251(line)), tally::Metal::Gold), price) << line;
  }
  // The rejected cases are a two-digit group, a four-digit first group with a one-digit second, a
  // doubled space, a space before the comma, a space inside the fraction, and a trailing one-digit
  // group.
  for (const char* bad : {"золото;5 86,09", "золото;58 68,09", "золото;5  868", "золото;5 868 ,09", "золото;5 868,0 9",
                          "золото; 5868 1"})
    EXPECT_THROW(tally::ParsePrices(bad), tally::PriceError) << bad;
}

// One rejected input with the exact message it must raise.
struct BadCase {
  const char* name;
  // Lets gtest print the case by its name instead of dumping the raw bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::string message;  // the whole message, naming the line or record
};

// Value-parameterized fixture; each BadCase below becomes one test instance.
class PriceErrors : public testing::TestWithParam<BadCase> {};

// Neither a price list nor a bank answer: an error, never a partial list.
TEST_P(PriceErrors, WholeFileRejected) {
  // Only PriceError is caught, so any other exception escapes and gtest reports it as a failure; a
  // return without any throw reaches FAIL.
  try {
    tally::ParsePrices(GetParam().bytes);
    FAIL() << "no error";
  } catch (const tally::PriceError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

const std::string kRecordHead = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Metall>\r\n";

INSTANTIATE_TEST_SUITE_P(
    Prices, PriceErrors,
    testing::Values(
        BadCase{"Empty", "", "в файле нет ни одной цены"},
        BadCase{"OnlyComments", "# нет\n\n", "в файле нет ни одной цены"},
        BadCase{"UnknownMetal", "золото;1\nмедь;2\n", "строка 2: неизвестный металл «медь»"},
        BadCase{"BadPrice", "золото;1\nсеребро;дорого\n", "строка 2: цена «дорого» не число"},
        BadCase{"NegativePrice", "золото;-1\n", "строка 1: отрицательная цена «-1»"},
        BadCase{"NegativeWithThousands", "\n\nзолото;-5 000\n", "строка 3: отрицательная цена «-5 000»"},
        BadCase{"TooLarge", "золото;1 000 000 000,01\n",
                "строка 1: цена «1 000 000 000,01»: число слишком велико (больше 1000000000 руб. за грамм)"},
        BadCase{"PastEveryRange", "золото;100000000000000000000000000000\n",
                "строка 1: цена «100000000000000000000000000000»: число слишком велико (больше 1000000000 руб. за грамм)"},
        BadCase{"ThirteenDecimals", "золото;1,0000000000001\n", "строка 1: цена «1,0000000000001»: больше 12 знаков после запятой"},
        BadCase{"Exponent", "золото;1e23\n", "строка 1: цена «1e23» не число"},
        BadCase{"NoSeparator", "золото 100\n", "строка 1: ожидается «металл;цена за грамм»"},
        BadCase{"ThreeFields", "золото;1;2\n", "строка 1: ожидается «металл;цена за грамм»"},
        BadCase{"Twice", "золото;1\n1;2\n", "строка 2: золото: цена указана второй раз"},
        BadCase{"CodeFive", "5;100\n", "строка 1: неизвестный металл «5»"},
        BadCase{"RutheniumHasNoCode", "0;100\n", "строка 1: неизвестный металл «0»"},
        // Nothing in a price file ends it early: what follows a Ctrl-Z is read too.
        BadCase{"CtrlZHidesNothing", "золото;1\n\x1Aмедь;2\n", "строка 2: неизвестный металл «\x1Aмедь»"},
        BadCase{"StrayByte", "золото;1\nсеребро;2\xFF\n", "строка 2: байты, которые не читаются как UTF-8: файл испорчен"},
        BadCase{"BrokenXml", "<Metall><Record Date=\"01.12.2026\" Code=\"1\"><Buy>1</Buy></Metall>",
                "строка 1: файл XML не разобран: закрывающий тег не тот, что открыт, или его нет"},
        BadCase{"BrokenXmlOnItsLine", kRecordHead + "<Record Date=\"01.12.2026\" Code=\"1\"\r\n<Buy>1</Buy></Record>\r\n</Metall>",
                "строка 4: файл XML не разобран: ошибка в открывающем теге"},
        BadCase{"XmlWithoutRecords", "<?xml version=\"1.0\"?><Metall/>", "в файле XML нет записей Record с ценами Банка России"},
        BadCase{"XmlBadCode", "<Metall><Record Date=\"01.12.2026\" Code=\"7\"><Buy>1</Buy></Record></Metall>",
                "запись 1 (строка 1): код металла Code не 1–4"},
        BadCase{"XmlBadDate", "<Metall><Record Date=\"2026-12-01\" Code=\"1\"><Buy>1</Buy></Record></Metall>",
                "запись 1 (строка 1): нет даты Date в виде ДД.ММ.ГГГГ"},
        BadCase{"XmlImpossibleDate",
                kRecordHead + "<Record Date=\"01.12.2023\" Code=\"1\"><Buy>1</Buy></Record>\r\n"
                              "<Record Date=\"99.99.2023\" Code=\"2\"><Buy>1</Buy></Record>\r\n</Metall>",
                "запись 2 (строка 4): дата «99.99.2023» невозможна"},
        BadCase{"XmlNoLeapDay", "<Metall><Record Date=\"29.02.2025\" Code=\"1\"><Buy>1</Buy></Record></Metall>",
                "запись 1 (строка 1): дата «29.02.2025» невозможна"},
        BadCase{"XmlThirtyFirstOfApril", "<Metall><Record Date=\"31.04.2026\" Code=\"1\"><Buy>1</Buy></Record></Metall>",
                "запись 1 (строка 1): дата «31.04.2026» невозможна"},
        BadCase{"XmlNegativeBuy", "<Metall><Record Date=\"01.12.2026\" Code=\"1\"><Buy>-7000</Buy></Record></Metall>",
                "запись 1 (строка 1): отрицательная цена «-7000»"},
        BadCase{"XmlNoBuy", "<Metall><Record Date=\"01.12.2026\" Code=\"1\"><Sell>1</Sell></Record></Metall>",
                "запись 1 (строка 1): цена Buy «» не число"},
        BadCase{"XmlTwoPricesOfADay",
                kRecordHead + "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7000</Buy></Record>\r\n"
                              "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7001</Buy></Record>\r\n</Metall>",
                "запись 2 (строка 4): вторая цена металла «золото» на 2026-12-01, не та, что в записи 1"},
        BadCase{"Html", "<html><body>Ошибка</body></html>", "в файле XML нет записей Record с ценами Банка России"},
        // Records are found at any depth, counted in document order, a nested one after its parent.
        BadCase{"XmlNestedRecordCountsAfterItsParent",
                "<a><b><Record Date=\"01.12.2026\" Code=\"1\"><Buy>1</Buy></Record></b>\n"
                "<Record Date=\"01.12.2026\" Code=\"2\"><Buy>1</Buy>\n<Record Date=\"01.12.2026\" Code=\"9\"/></Record></a>",
                "запись 3 (строка 3): код металла Code не 1–4"},
        BadCase{"XmlFaultOnAFarLine",
                [] {
                  std::string xml = kRecordHead;
                  for (int day = 1; day <= 28; ++day)
                    for (int n = 0; n < 100; ++n)
                      xml += "<Record Date=\"" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
                             ".11.2026\" Code=\"" + std::to_string(n % 4 + 1) + "\"><Buy>1</Buy></Record>\r\n";
                  return xml + "<Record Date=\"31.11.2026\" Code=\"1\"><Buy>1</Buy></Record>\r\n</Metall>";
                }(),
                "запись 2801 (строка 2803): дата «31.11.2026» невозможна"}),
    [](const auto& row) { return row.param.name; });

// Records are out of date order and there is no code 3. Gold and silver each appear on two days.
// Palladium appears twice on one day with the same price written two ways, which must not count as
// a second price. Gold's Buy uses a thousands space.
const std::string kBankXml =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
    "<Metall FromDate=\"20261201\" ToDate=\"20261212\" name=\"Precious metals quotations\">\r\n"
    "<Record Date=\"12.12.2026\" Code=\"1\"><Buy>7 600,10</Buy><Sell>7600,10</Sell></Record>\r\n"
    "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7000,00</Buy><Sell>7000,00</Sell></Record>\r\n"
    "<Record Date=\"11.12.2026\" Code=\"2\"><Buy>90,5</Buy><Sell>90,5</Sell></Record>\r\n"
    "<Record Date=\"09.12.2026\" Code=\"2\"><Buy>99</Buy><Sell>99</Sell></Record>\r\n"
    "<Record Date=\"11.12.2026\" Code=\"4\"><Buy>3000</Buy><Sell>3000</Sell></Record>\r\n"
    "<Record Date=\"11.12.2026\" Code=\"4\"><Buy>3000,00</Buy><Sell>3000</Sell></Record>\r\n"
    "</Metall>\r\n";

// A saved answer of the bank's precious-metals service: each metal's latest record counts, and
// each price keeps its date.
TEST(Prices, BankXmlLatestDatePerMetal) {
  TempDir dir;
  TempDir::Write("цены.xml", kBankXml);
  // ReadPricesFile reads the bytes from disk and then parses them like ParsePrices.
  const tally::PriceList p = tally::ReadPricesFile("цены.xml");
  EXPECT_TRUE(p.FromBank);
  // Dates is indexed by metal; platinum, never quoted, keeps an empty date.
  EXPECT_EQ(p.CommonDate(), "");  // gold of the 12th, silver and palladium of the 11th
  EXPECT_EQ(p.Dates[0], "2026-12-12");
  EXPECT_EQ(p.Dates[1], "2026-12-11");
  EXPECT_EQ(p.Dates[2], "");
  EXPECT_EQ(p.Dates[3], "2026-12-11");
  EXPECT_EQ(Price(p, tally::Metal::Gold), "7600.1");
  EXPECT_EQ(Price(p, tally::Metal::Silver), "90.5");
  EXPECT_EQ(Price(p, tally::Metal::Platinum), "-");
  EXPECT_EQ(Price(p, tally::Metal::Palladium), "3000");
  EXPECT_EQ(Price(p, tally::Metal::Ruthenium), "-");
  // QuoteDates lists every distinct record date in ascending order in ISO form, including the
  // older dates not chosen for any metal.
  EXPECT_EQ(p.QuoteDates(), (std::vector<std::string>{"2026-12-01", "2026-12-09", "2026-12-11", "2026-12-12"}));
}

// One date of the answer for every metal: those quoted that day, and no others.
TEST(Prices, OnADate) {
  const tally::PriceList all = tally::ParsePrices(kBankXml);
  // OnDate keeps only the records of that day, so a metal not quoted then has no price.
  const tally::PriceList on11 = tally::OnDate(all, "2026-12-11");
  EXPECT_EQ(on11.CommonDate(), "2026-12-11");
  EXPECT_EQ(Price(on11, tally::Metal::Gold), "-");
  EXPECT_EQ(Price(on11, tally::Metal::Silver), "90.5");
  EXPECT_EQ(Price(on11, tally::Metal::Palladium), "3000");
  const tally::PriceList on1 = tally::OnDate(all, "2026-12-01");
  EXPECT_EQ(Price(on1, tally::Metal::Gold), "7000");
  EXPECT_EQ(on1.Chosen, "2026-12-01");
  // A list narrowed by OnDate still holds every record, since an empty date on it restores the
  // latest price of each metal.
  EXPECT_EQ(Price(tally::OnDate(on1, ""), tally::Metal::Gold), "7600.1");  // back to the latest
  try {
    // A date with no records throws, and the message lists every date that does have prices.
    tally::OnDate(all, "2026-12-05");
    FAIL() << "no error";
  } catch (const tally::PriceError& e) {
    EXPECT_EQ(std::string(e.what()), "в файле нет цен на 2026-12-05; есть на 2026-12-01, 2026-12-09, 2026-12-11, 2026-12-12");
  }
  // A text list has no dates at all, so asking for any date throws.
  EXPECT_THROW(tally::OnDate(tally::ParsePrices("золото;1\n"), "2026-12-01"), tally::PriceError);
  // IsIsoDate requires two-digit month and day, a real calendar day with the century leap-year
  // rule, no trailing text, and a year other than zero.
  for (const char* good : {"2026-12-01", "2024-02-29", "2000-02-29"}) EXPECT_TRUE(tally::IsIsoDate(good)) << good;
  for (const char* bad : {"2026-13-01", "2025-02-29", "1900-02-29", "01.12.2026", "2026-1-01", "2026-12-01 ", "0000-01-01"})
    EXPECT_FALSE(tally::IsIsoDate(bad)) << bad;
}

// A missing file raises the library's I/O error, not a PriceError.
TEST(Prices, MissingFileIsAReadError) {
  TempDir dir;
  EXPECT_THROW(tally::ReadPricesFile("нет.txt"), rtl::EInOutError);
}

TEST(Prices, ValuePerMetalAndSum) {
  // Built by hand with no bank dates; index 0 is gold and 1 is silver.
  tally::PriceList p;
  p.PerGram[0] = Decimal::Parse("7512,34");
  p.PerGram[1] = Decimal::Parse("95,5");
  // Value-initialised, so every metal not set below weighs zero.
  tally::PerMetal<Decimal> grams{};
  grams[0] = *Decimal::Parse("0,0015");
  grams[1] = *Decimal::Parse("0,2");
  // Index 4 is ruthenium, which has grams but no price.
  grams[4] = *Decimal::Parse("0,3");  // no price: no value, and named
  const tally::Valuation v = tally::Value(grams, p, *Decimal::Parse("75"));
  // 0.0015 × 7512.34 × 0.75 = 8.45138... → 8.45; 0.2 × 95.5 × 0.75 = 14.325 → 14.33
  EXPECT_EQ(v.Rub[0]->ToString('.', 2), "8.45");
  EXPECT_EQ(v.Rub[1]->ToString('.', 2), "14.33");
  EXPECT_FALSE(v.Rub[4].has_value());
  // The total adds the per-metal values already rounded to kopecks, 8.45 + 14.33, not the
  // unrounded products.
  EXPECT_EQ(v.TotalRub.ToString('.', 2), "22.78");  // the sum of the rounded values
  EXPECT_FALSE(v.Complete());
  // The unpriced metal is named with its grams, written with a decimal comma.
  EXPECT_EQ(tally::UnpricedText(v), "рутений 0,3 г");
  EXPECT_EQ(tally::PriceDatesText(v), "");  // a text price file has no dates
  // A zero weight needs no price, so the valuation counts as complete.
  grams[4] = Decimal();
  EXPECT_TRUE(tally::Value(grams, p, *Decimal::Parse("75")).Complete());  // no ruthenium, nothing missing
}

// Every value says which day's prices it rests on, and plainly when they are of different days.
TEST(Prices, ValueNamesItsDates) {
  // Gold and silver only; palladium weighs zero.
  tally::PerMetal<Decimal> grams{};
  grams[0] = *Decimal::Parse("0,009");
  grams[1] = *Decimal::Parse("0,003");
  const tally::PriceList all = tally::ParsePrices(kBankXml);
  const tally::Valuation latest = tally::Value(grams, all, Decimal::FromInteger(100));
  EXPECT_TRUE(latest.DatesDiffer);
  EXPECT_EQ(latest.Date, "");
  // The text names each metal that has a price, palladium included though nothing of it is
  // weighed.
  EXPECT_EQ(tally::PriceDatesText(latest),
            "цены Банка России разных дат: золото на 2026-12-12, серебро на 2026-12-11, палладий на 2026-12-11");
  // Complete, because the one metal priced from a different day still has a price and nothing
  // weighed lacks one.
  EXPECT_TRUE(latest.Complete());
  const tally::Valuation on11 = tally::Value(grams, tally::OnDate(all, "2026-12-11"), Decimal::FromInteger(100));
  EXPECT_FALSE(on11.DatesDiffer);
  EXPECT_EQ(tally::PriceDatesText(on11), "цены Банка России на 2026-12-11");
  EXPECT_EQ(tally::UnpricedText(on11), "золото 0,009 г");  // no gold quoted that day
}

// ParsePercent accepts 0 to 100 inclusive, with a decimal comma, surrounding spaces and a percent
// sign, and returns an empty optional for anything beyond 100, negative, not a number or empty.
TEST(Prices, PayablePercent) {
  EXPECT_EQ(tally::ParsePercent("100")->ToString(), "100");
  EXPECT_EQ(tally::ParsePercent("87,5")->ToString(), "87.5");
  EXPECT_EQ(tally::ParsePercent(" 90 % ")->ToString(), "90");
  EXPECT_EQ(tally::ParsePercent("0")->ToString(), "0");
  EXPECT_FALSE(tally::ParsePercent("100,01"));
  EXPECT_FALSE(tally::ParsePercent("-1"));
  EXPECT_FALSE(tally::ParsePercent("много"));
  EXPECT_FALSE(tally::ParsePercent(""));
}

}  // namespace
