#pragma once
// Prices per gram in roubles: a text file of "metal;price" lines (either encoding, or UTF-16; the
// metal by its Russian name, its key or the Bank of Russia code 1..4; the price with ',' or '.',
// any kind of space between thousands), or a saved Bank of Russia precious-metals XML answer
// (records with Date, Code 1..4 and Buy). Anything else is an error, never a partial list: an
// unknown metal, a price that is not a number, negative or above PriceLimit, a record with an
// impossible date, two different prices of one metal on one date. A file is read through the one
// reader, at most PriceByteLimit (tally/Limits.h).
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tally/Decimal.h"
#include "tally/Metal.h"

namespace tally {

struct PriceError : std::runtime_error {
  using std::runtime_error::runtime_error;  // message in Russian (UTF-8), naming the line or record
};

// No price per gram is above this: a larger figure is a slip, not a price.
inline const Decimal PriceLimit = Decimal::FromInteger(1'000'000'000);

// One record of a Bank of Russia answer.
struct Quote {
  std::string Date;  // "YYYY-MM-DD"
  Metal metal = Metal::Gold;
  Decimal PerGram;
};

struct PriceList {
  PerMetal<std::optional<Decimal>> PerGram{};
  PerMetal<std::string> Dates{};  // the date of each metal's price, "YYYY-MM-DD"; empty for a text file
  bool FromBank = false;
  std::vector<Quote> Quotes;  // a Bank of Russia answer: every record, in file order
  std::string Chosen;         // the date picked by OnDate; empty: each metal's latest record

  // The date every priced metal's price has; empty when they differ, or for a text file.
  std::string CommonDate() const;
  // The dates the answer has records of, oldest first.
  std::vector<std::string> QuoteDates() const;
};

// Throws PriceError with the reason; a file that cannot be read throws rtl::EInOutError, memory
// running out OutOfMemory. A Bank of Russia answer gives each metal's latest record.
PriceList ReadPricesFile(const std::string& nativePath);
PriceList ParsePrices(std::string_view bytes);

// The prices of one date of a Bank of Russia answer (each metal quoted that day), or each metal's
// latest for an empty date. Throws PriceError when the file has no record of that date.
PriceList OnDate(const PriceList& prices, const std::string& isoDate);
// "YYYY-MM-DD" as given to --date: a real calendar date; false for anything else.
bool IsIsoDate(std::string_view text);

struct Valuation {
  PerMetal<std::optional<Decimal>> Rub{};  // metals with a price
  PerMetal<std::string> Dates{};           // the date of each price; empty for a text file
  Decimal TotalRub;
  Decimal PayablePercent;
  std::string Date;  // the date all prices share; empty when they differ
  bool DatesDiffer = false;
  // Metals in the totals without a price: their grams, the value leaves them out.
  PerMetal<std::optional<Decimal>> UnpricedG{};
  bool Complete() const;
};

// Value per metal = grams × price × payable share, rounded once to kopecks; and their sum.
// Throws DecimalOverflow past the 128-bit range.
Valuation Value(const PerMetal<Decimal>& grams, const PriceList& prices, Decimal payablePercent);

// The dates a value rests on, for a person (UTF-8): "цены Банка России на 2026-12-02", "цены Банка
// России разных дат: золото на 2026-12-01, серебро на 2026-12-02"; empty for a text price file.
std::string PriceDatesText(const Valuation& v);
// The metals left out of a value: "рутений 0,0003 г, тантал 0,3 г"; empty when none.
std::string UnpricedText(const Valuation& v);

// "--payable" text: 0..100 with ',' or '.'; nullopt when not such a number.
std::optional<Decimal> ParsePercent(std::string_view text);

}  // namespace tally
