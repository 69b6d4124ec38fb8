#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TempDir.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "tally/Prices.h"

namespace {

using tally::Decimal;

std::string Price(const tally::PriceList& p, tally::Metal m) {
  const auto& v = p.PerGram[tally::Index(m)];
  return v ? v->ToString('.') : "-";
}

TEST(Prices, TextLinesByNameKeyOrCode) {
  const std::string text =
      "# цены за грамм\n"
      "Золото; 7 512,34\n"
      "silver;95.5\n"
      "3;2 800\n"
      "ПАЛЛАДИЙ;3100,1\n"
      "\n"
      "рутений;1000\n";
  for (const std::string& bytes : {text, rtl::Utf8ToCp1251(text), "\xEF\xBB\xBF" + text}) {
    const tally::PriceList p = tally::ParsePrices(bytes);
    EXPECT_EQ(Price(p, tally::Metal::Gold), "7512.34");
    EXPECT_EQ(Price(p, tally::Metal::Silver), "95.5");
    EXPECT_EQ(Price(p, tally::Metal::Platinum), "2800");
    EXPECT_EQ(Price(p, tally::Metal::Palladium), "3100.1");
    EXPECT_EQ(Price(p, tally::Metal::Ruthenium), "1000");
    EXPECT_EQ(Price(p, tally::Metal::Tantalum), "-");
    EXPECT_FALSE(p.FromBank);
    EXPECT_EQ(p.Date, "");
  }
}

struct BadCase {
  const char* name;
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
};

class PriceErrors : public testing::TestWithParam<BadCase> {};

// Neither a price list nor a bank answer: an error, never a partial list.
TEST_P(PriceErrors, WholeFileRejected) { EXPECT_THROW(tally::ParsePrices(GetParam().bytes), tally::PriceError); }

INSTANTIATE_TEST_SUITE_P(
    Prices, PriceErrors,
    testing::Values(BadCase{"Empty", ""}, BadCase{"OnlyComments", "# нет\n\n"},
                    BadCase{"UnknownMetal", "золото;1\nмедь;2\n"}, BadCase{"BadPrice", "золото;1\nсеребро;дорого\n"},
                    BadCase{"NegativePrice", "золото;-1\n"}, BadCase{"NoSeparator", "золото 100\n"},
                    BadCase{"ThreeFields", "золото;1;2\n"}, BadCase{"Twice", "золото;1\n1;2\n"},
                    BadCase{"CodeFive", "5;100\n"}, BadCase{"RutheniumHasNoCode", "0;100\n"},
                    BadCase{"BrokenXml", "<Metall><Record Date=\"01.12.2026\" Code=\"1\"><Buy>1</Buy></Metall>"},
                    BadCase{"XmlWithoutRecords", "<?xml version=\"1.0\"?><Metall/>"},
                    BadCase{"XmlBadCode", "<Metall><Record Date=\"01.12.2026\" Code=\"7\"><Buy>1</Buy></Record></Metall>"},
                    BadCase{"XmlBadDate", "<Metall><Record Date=\"2026-12-01\" Code=\"1\"><Buy>1</Buy></Record></Metall>"},
                    BadCase{"XmlNoBuy", "<Metall><Record Date=\"01.12.2026\" Code=\"1\"><Sell>1</Sell></Record></Metall>"},
                    BadCase{"Html", "<html><body>Ошибка</body></html>"}));

// A saved answer of the bank's precious-metals service: the latest date per metal counts.
TEST(Prices, BankXmlLatestDatePerMetal) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
      "<Metall FromDate=\"20261201\" ToDate=\"20261212\" name=\"Precious metals quotations\">\r\n"
      "<Record Date=\"12.12.2026\" Code=\"1\"><Buy>7600,10</Buy><Sell>7600,10</Sell></Record>\r\n"
      "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7000,00</Buy><Sell>7000,00</Sell></Record>\r\n"
      "<Record Date=\"11.12.2026\" Code=\"2\"><Buy>90,5</Buy><Sell>90,5</Sell></Record>\r\n"
      "<Record Date=\"09.12.2026\" Code=\"2\"><Buy>99</Buy><Sell>99</Sell></Record>\r\n"
      "<Record Date=\"11.12.2026\" Code=\"4\"><Buy>3000</Buy><Sell>3000</Sell></Record>\r\n"
      "</Metall>\r\n";
  TempDir dir;
  TempDir::Write("цены.xml", xml);
  const tally::PriceList p = tally::ReadPricesFile("цены.xml");
  EXPECT_TRUE(p.FromBank);
  EXPECT_EQ(p.Date, "2026-12-12");
  EXPECT_EQ(Price(p, tally::Metal::Gold), "7600.1");
  EXPECT_EQ(Price(p, tally::Metal::Silver), "90.5");
  EXPECT_EQ(Price(p, tally::Metal::Platinum), "-");
  EXPECT_EQ(Price(p, tally::Metal::Palladium), "3000");
  EXPECT_EQ(Price(p, tally::Metal::Ruthenium), "-");
}

TEST(Prices, MissingFileIsAReadError) {
  TempDir dir;
  EXPECT_THROW(tally::ReadPricesFile("нет.txt"), rtl::EInOutError);
}

TEST(Prices, ValuePerMetalAndSum) {
  tally::PriceList p;
  p.PerGram[0] = Decimal::Parse("7512,34");
  p.PerGram[1] = Decimal::Parse("95,5");
  tally::PerMetal<Decimal> grams{};
  grams[0] = *Decimal::Parse("0,0015");
  grams[1] = *Decimal::Parse("0,2");
  grams[4] = *Decimal::Parse("1");  // no price: no value
  const tally::Valuation v = tally::Value(grams, p, *Decimal::Parse("75"));
  // 0.0015 × 7512.34 × 0.75 = 8.45138... → 8.45; 0.2 × 95.5 × 0.75 = 14.325 → 14.33
  EXPECT_EQ(v.Rub[0]->ToString('.', 2), "8.45");
  EXPECT_EQ(v.Rub[1]->ToString('.', 2), "14.33");
  EXPECT_FALSE(v.Rub[4].has_value());
  EXPECT_EQ(v.TotalRub.ToString('.', 2), "22.78");  // the sum of the rounded values
}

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
