#include "tally/Decimal.h"

namespace tally {
std::optional<Decimal> Decimal::Parse(std::string_view, int) { return {}; }
std::string Decimal::ToString(char) const { return {}; }
std::string Decimal::ToString(char, int) const { return {}; }
Decimal Decimal::Abs() const { return *this; }
int Decimal::Decimals() const { return 0; }
Decimal operator+(Decimal a, Decimal) { return a; }
Decimal operator-(Decimal a, Decimal) { return a; }
Decimal operator*(Decimal a, std::int64_t) { return a; }
Decimal Decimal::DividedByPow10(int) const { return *this; }
Decimal Decimal::MultipliedByPow10(int) const { return *this; }
Decimal MoneyValue(Decimal, Decimal, Decimal) { return {}; }
Figure ParseFigure(std::string_view) { return {}; }
}  // namespace tally
