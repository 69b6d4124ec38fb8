#pragma once
// Prices per gram in roubles: a text file of "metal;price" lines (either encoding; the metal by its
// Russian name, its key or the Bank of Russia code 1..4; the price with ',' or '.'), or a saved
// Bank of Russia precious-metals XML answer (records with Date, Code 1..4 and Buy; the latest date
// per metal). Anything else is an error, never a partial list.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tally/Decimal.h"
#include "tally/Metal.h"

namespace tally {

struct PriceError : std::runtime_error {
  using std::runtime_error::runtime_error;  // message in Russian (UTF-8)
};

struct PriceList {
  PerMetal<std::optional<Decimal>> PerGram{};
  std::string Date;  // the latest quote date, "YYYY-MM-DD"; empty for a text file
  bool FromBank = false;
};

// Throws PriceError with the reason; a file that cannot be read throws rtl::EInOutError.
PriceList ReadPricesFile(const std::string& nativePath);
PriceList ParsePrices(std::string_view bytes);

struct Valuation {
  PerMetal<std::optional<Decimal>> Rub{};  // metals with a price
  Decimal TotalRub;
  Decimal PayablePercent;
  std::string Date;
};

// Value per metal = grams × price × payable share, rounded once to kopecks; and their sum.
Valuation Value(const PerMetal<Decimal>& grams, const PriceList& prices, Decimal payablePercent);

// "--payable" text: 0..100 with ',' or '.'; nullopt when not such a number.
std::optional<Decimal> ParsePercent(std::string_view text);

}  // namespace tally
