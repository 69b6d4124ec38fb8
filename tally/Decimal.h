#pragma once
// Exact decimal numbers for masses and money: a whole number of 10^-12 units in 128 bits.
// Twelve decimals hold a figure of nine decimals in milligrams turned into grams without loss.
// Nothing overflows silently: arithmetic that would leave the range throws DecimalOverflow.
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tally {

__extension__ typedef __int128 Int128;

// Its what() is English, for no one to read: each caller says in Russian which value is out of reach.
struct DecimalOverflow : std::overflow_error {
  DecimalOverflow() : std::overflow_error("decimal overflow") {}
};

// Why a text is not the number asked for.
enum class NumberProblem : std::uint8_t {
  None,
  NotANumber,       // anything but digits with at most one ',' or '.' and a leading minus
  Negative,         // below zero where that makes no sense
  TooManyDecimals,  // more decimals than allowed
  TooLarge,         // more than the limit, or than the 128 bits hold
};

class Decimal;
struct ReadDecimal;

class Decimal {
 public:
  static constexpr int Scale = 12;  // decimals kept

  constexpr Decimal() = default;
  static constexpr Decimal FromInteger(std::int64_t n) { return Decimal(Int128(n) * kOne); }
  static constexpr Decimal FromUnits(Int128 units) { return Decimal(units); }

  // "-12,5", "0.001", "7", ",5", "5." (no spaces, at most one ',' or '.', at least one digit, at
  // most `maxDecimals` decimals, at most `Scale`). nullopt for anything else or out of range.
  static std::optional<Decimal> Parse(std::string_view text, int maxDecimals = Scale);
  // The same, saying why when it is not such a number.
  static ReadDecimal Read(std::string_view text, int maxDecimals = Scale);

  // Plain notation, no rounding, trailing zeros trimmed: "0", "-0,5", "1234,0015".
  std::string ToString(char decimalMark = '.') const;
  // At least `minDecimals` decimals shown (money: 2 gives "12,30"); never rounds.
  std::string ToString(char decimalMark, int minDecimals) const;
  // For people (the window, printed documents), never for files read by programs: as ToString,
  // the whole part of five digits or more in groups of three apart by a narrow no-break space
  // (U+202F, UTF-8): "20 000 000 064,2", "1274,5".
  std::string ToGroupedString(char decimalMark, int minDecimals = 0) const;

  Int128 Units() const { return units_; }
  bool IsZero() const { return units_ == 0; }
  int Sign() const { return units_ < 0 ? -1 : units_ > 0 ? 1 : 0; }
  Decimal Abs() const;
  // How many decimals it needs (0..Scale).
  int Decimals() const;

  friend Decimal operator+(Decimal a, Decimal b);
  friend Decimal operator-(Decimal a, Decimal b);
  Decimal& operator+=(Decimal b) { return *this = *this + b; }
  friend Decimal operator*(Decimal a, std::int64_t n);  // exact
  // Divided by 10^k; exact when the digits allow, else rounded half away from zero at Scale.
  Decimal DividedByPow10(int k) const;
  // Multiplied by 10^k (k >= 0), checked.
  Decimal MultipliedByPow10(int k) const;

  friend constexpr auto operator<=>(Decimal a, Decimal b) = default;
  friend constexpr bool operator==(Decimal a, Decimal b) = default;

 private:
  static constexpr Int128 kOne = 1'000'000'000'000;
  constexpr explicit Decimal(Int128 units) : units_(units) {}
  Int128 units_ = 0;
};

struct ReadDecimal {
  std::optional<Decimal> value;
  NumberProblem problem = NumberProblem::None;
};

// grams × price per gram × percent / 100, rounded once to kopecks, half away from zero (half up
// for the usual positive amounts). The product is formed exactly, however long, before rounding.
Decimal MoneyValue(Decimal grams, Decimal pricePerGram, Decimal percent);

// A metal figure from a data file, in mg per piece: digits with at most one ',' or '.', spaces
// around allowed. Empty (or only spaces) is no figure. A bad figure is never counted: a negative
// one, one of more than 9 decimals or more than 1,000,000 mg, and any other text.
struct Figure {
  enum Kind : std::uint8_t { None, Number, Bad };
  // The value first and the two small fields after it: 32 bytes where 48 were, six to a tally line.
  Decimal value;  // Number, or a bad figure that is a number all the same (negative, too large)
  Kind kind = None;
  NumberProblem problem = NumberProblem::None;  // Bad: why

  bool IsBad() const { return kind == Bad; }
  // The mass it counts as, in mg per piece: its value, 0 for no figure. Meaningless for a bad figure.
  Decimal Mg() const { return value; }
  friend bool operator==(const Figure&, const Figure&) = default;
};

inline constexpr int FigureMaxDecimals = 9;
inline const Decimal FigureLimitMg = Decimal::FromInteger(1'000'000);

Figure ParseFigure(std::string_view text);
// Whether two records give one metal the same figure, as the tally and the checker decide it:
// equal as numbers, no figure counting as 0; a bad figure is the same only as a bad figure
// written alike (each text as parsed, without its blanks).
inline bool SameFigure(const Figure& a, std::string_view aText, const Figure& b, std::string_view bText) {
  if (a.IsBad() || b.IsBad()) return a.IsBad() && b.IsBad() && aText == bText;
  return a.Mg() == b.Mg();
}
// Why a bad figure is not counted, in Russian (UTF-8): "не число", "отрицательное число", ...
std::string FigureProblemText(NumberProblem problem);

}  // namespace tally
