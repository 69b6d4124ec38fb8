#include "tally/Prices.h"

namespace tally {
PriceList ReadPricesFile(const std::string&) { return {}; }
PriceList ParsePrices(std::string_view) { return {}; }
Valuation Value(const PerMetal<Decimal>&, const PriceList&, Decimal) { return {}; }
std::optional<Decimal> ParsePercent(std::string_view) { return {}; }
}  // namespace tally
