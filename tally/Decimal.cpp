/*
 * Implements the exact decimal: reading text into a count of 10^-12 units, writing it back in
 * plain or grouped notation, checked arithmetic that throws DecimalOverflow, and division by
 * powers of ten with rounding. MoneyValue multiplies three 128-bit magnitudes exactly through
 * base-10^9 limbs, then rounds once to kopecks. ParseFigure builds on Read to class a data-file
 * figure as none, a number or bad, and keeps the number when the text is one.
 */
#include "tally/Decimal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "rtl/SysUtils.h"

namespace tally {
namespace {

// Unsigned 128 bits hold every magnitude, including 2^127, the absolute value of the most negative
// Int128.
__extension__ typedef unsigned __int128 UInt128;

// 10^k by repeated multiplication, for k from 0 to 38. It is constexpr so that kOneUnits is a
// compile-time constant.
constexpr Int128 Pow10(int k) {
  Int128 p = 1;
  for (int i = 0; i < k; ++i) p *= 10;
  return p;
}

constexpr Int128 kOneUnits = Pow10(Decimal::Scale);

// The negation is done in unsigned arithmetic, so the most negative Int128 gives 2^127 instead of
// overflowing.
UInt128 Magnitude(Int128 v) { return v < 0 ? UInt128(0) - UInt128(v) : UInt128(v); }

// Numbers of any length as base-10^9 limbs, least significant first; only what the money product
// needs.
using Limbs = std::vector<std::uint64_t>;
constexpr std::uint64_t kLimb = 1'000'000'000;

// Zero gives an empty vector, which Multiply treats as zero. Example: 1'500'000'000'000 (1.5 in
// units) becomes {0, 1500}.
Limbs ToLimbs(UInt128 v) {
  Limbs out;
  while (v != 0) {
    out.push_back(static_cast<std::uint64_t>(v % kLimb));
    v /= kLimb;
  }
  return out;
}

// Schoolbook product. Each step fits 128 bits because every limb is below 10^9. The inner loop
// runs past the end of b while a carry is left, so no carry is lost. a.size() + b.size() limbs are
// enough for any product. Zero limbs at the top are trimmed, so size() reflects the magnitude that
// MoneyValue relies on.
Limbs Multiply(const Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) return {};
  Limbs out(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size() || carry; ++j) {
      const UInt128 cur = UInt128(out[i + j]) + UInt128(a[i]) * (j < b.size() ? b[j] : 0) + carry;
      out[i + j] = static_cast<std::uint64_t>(cur % kLimb);
      carry = static_cast<std::uint64_t>(cur / kLimb);
    }
  }
  while (!out.empty() && out.back() == 0) out.pop_back();
  return out;
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text, int maxDecimals) { return Read(text, maxDecimals).value; }

ReadDecimal Decimal::Read(std::string_view text, int maxDecimals) {
  // The units have only Scale decimals, so a larger allowance is cut down to Scale.
  maxDecimals = std::min(maxDecimals, Scale);
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  Int128 whole = 0;
  Int128 fraction = 0;
  int decimals = 0;
  int digits = 0;
  bool separator = false, tooMany = false, tooLarge = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // The separator may stand anywhere, so ",5" and "5." are accepted, but a second one makes the
    // text not a number.
    if (c == ',' || c == '.') {
      if (separator) return {std::nullopt, NumberProblem::NotANumber};
      separator = true;
      continue;
    }
    // Scanning goes on after extra decimals or an overflowing whole part, so a later stray
    // character still reports NotANumber.
    if (c < '0' || c > '9') return {std::nullopt, NumberProblem::NotANumber};
    ++digits;
    if (separator) {
      // Decimals beyond the allowance are counted but not added, so fraction never has more than
      // maxDecimals digits.
      if (++decimals > maxDecimals) tooMany = true;
      else fraction = fraction * 10 + (c - '0');
    } else if (!tooLarge &&
               (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, c - '0', &whole))) {
      // Once the whole part overflows, further whole digits are skipped, and the result is decided
      // after the loop.
      tooLarge = true;
    }
  }
  // "", "-", "," and "-." have no digit, so they are not numbers.
  if (digits == 0) return {std::nullopt, NumberProblem::NotANumber};
  Int128 units = 0;
  // TooLarge is reported ahead of TooManyDecimals. Example: "-12,5" gives whole 12, fraction 5 and
  // decimals 1, so the units are 12·10^12 + 5·10^11, then negated.
  if (tooLarge || __builtin_mul_overflow(whole, kOneUnits, &units) ||
      __builtin_add_overflow(units, fraction * Pow10(Scale - std::min(decimals, maxDecimals)), &units))
    return {std::nullopt, NumberProblem::TooLarge};
  if (tooMany) return {std::nullopt, NumberProblem::TooManyDecimals};
  return {Decimal(negative ? -units : units), NumberProblem::None};
}

std::string Decimal::ToString(char decimalMark) const { return ToString(decimalMark, 0); }

std::string Decimal::ToGroupedString(char decimalMark, int minDecimals) const {
  const std::string plain = ToString(decimalMark, minDecimals);
  const std::size_t sign = units_ < 0 ? 1 : 0;
  // find gives npos when there is no mark, and min caps that at the size. whole is then the count
  // of whole digits, without the sign.
  const std::size_t whole = std::min(plain.find(decimalMark), plain.size()) - sign;
  // Four digits stay together, as Russian typesetting writes them.
  if (whole < 5) return plain;
  static constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";
  std::string out(plain, 0, sign);
  for (std::size_t i = 0; i < whole; ++i) {
    // A space goes before each digit that starts a group of three counted from the right. With 11
    // digits, i is 2, 5 and 8, giving "20 000 000 064".
    if (i > 0 && (whole - i) % 3 == 0) out += kNarrowNoBreakSpace;
    out += plain[sign + i];
  }
  out.append(plain, sign + whole);
  return out;
}

std::string Decimal::ToString(char decimalMark, int minDecimals) const {
  const UInt128 m = Magnitude(units_);
  const UInt128 whole = m / UInt128(kOneUnits);
  // 64-bit steps wherever the digits fit (the fraction always): a 128-bit division is a library
  // call per digit.
  auto fraction = static_cast<std::uint64_t>(m % UInt128(kOneUnits));
  // 2^128 has 39 decimal digits, so 40 places hold any whole part.
  char intDigits[40];
  std::size_t intSize = 0;
  const auto digits = [&](auto v) {
    do {
      intDigits[intSize++] = static_cast<char>('0' + static_cast<int>(v % 10));
      v /= 10;
    } while (v != 0);
  };
  if (whole <= UINT64_MAX) digits(static_cast<std::uint64_t>(whole));
  else digits(whole);
  std::reverse(intDigits, intDigits + intSize);
  char fracDigits[Scale];
  // Always exactly Scale digits, written right to left, so leading zeros are kept.
  for (int k = Scale - 1; k >= 0; --k) {
    fracDigits[k] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  std::size_t keep = Scale;
  while (keep > static_cast<std::size_t>(std::max(minDecimals, 0)) && fracDigits[keep - 1] == '0') --keep;
  std::string out;
  out.reserve(1 + intSize + 1 + keep);
  if (units_ < 0) out += '-';
  out.append(intDigits, intSize);
  // A whole number gets no decimal mark.
  if (keep > 0) {
    out += decimalMark;
    out.append(fracDigits, keep);
  }
  return out;
}

Decimal Decimal::Abs() const {
  if (units_ >= 0) return *this;
  Int128 out;
  // Only the most negative value has no positive counterpart.
  if (__builtin_sub_overflow(Int128(0), units_, &out)) throw DecimalOverflow();
  return Decimal(out);
}

int Decimal::Decimals() const {
  // The C++ remainder keeps the sign of units_, and the trailing-zero count works for negatives
  // too. Example: 0,0015 has the fraction 1'500'000'000; 8 zeros are stripped, so it needs 4
  // decimals.
  Int128 fraction = units_ % kOneUnits;
  if (fraction == 0) return 0;
  int decimals = Scale;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --decimals;
  }
  return decimals;
}

// Like operator- and operator* below, it uses a checked builtin and throws instead of wrapping
// around.
Decimal operator+(Decimal a, Decimal b) {
  Int128 out;
  if (__builtin_add_overflow(a.units_, b.units_, &out)) throw DecimalOverflow();
  return Decimal(out);
}

Decimal operator-(Decimal a, Decimal b) {
  Int128 out;
  if (__builtin_sub_overflow(a.units_, b.units_, &out)) throw DecimalOverflow();
  return Decimal(out);
}

Decimal operator*(Decimal a, std::int64_t n) {
  Int128 out;
  if (__builtin_mul_overflow(a.units_, Int128(n), &out)) throw DecimalOverflow();
  return Decimal(out);
}

Decimal Decimal::DividedByPow10(int k) const {
  // A zero or negative k multiplies instead, so DividedByPow10(-2) equals MultipliedByPow10(2).
  if (k <= 0) return MultipliedByPow10(-k);
  // 10^39 does not fit in Int128, and every magnitude is below half of it, so the rounded result
  // is zero anyway.
  if (k > 38) return Decimal();
  const UInt128 divisor = UInt128(Pow10(k));
  const UInt128 m = Magnitude(units_);
  UInt128 q = m / divisor;
  // Rounding works on the magnitude, which gives half away from zero. Example: -1500 units with k
  // = 3 gives q = 1, the remainder 500·2 is at least 1000, so the result is -2.
  if ((m % divisor) * 2 >= divisor) ++q;
  const Int128 out = Int128(q);
  return Decimal(units_ < 0 ? -out : out);
}

Decimal Decimal::MultipliedByPow10(int k) const {
  // When k is 0 or less, the value is returned unchanged.
  Int128 out = units_;
  for (int i = 0; i < k; ++i)
    if (__builtin_mul_overflow(out, 10, &out)) throw DecimalOverflow();
  return Decimal(out);
}

Decimal MoneyValue(Decimal grams, Decimal pricePerGram, Decimal percent) {
  // Kopecks = grams × price × percent (the /100 of the percent and the ×100 of kopecks cancel),
  // so in units: G·P·Y / 10^36, i.e. the product's four lowest base-10^9 limbs dropped.
  const Limbs product = Multiply(Multiply(ToLimbs(Magnitude(grams.Units())), ToLimbs(Magnitude(pricePerGram.Units()))),
                                 ToLimbs(Magnitude(percent.Units())));
  static_assert(3 * Decimal::Scale == 36);
  UInt128 kopecks = 0;
  // The limbs are read from the top down to index 4, so the four lowest limbs are dropped, which
  // divides by 10^36.
  for (std::size_t i = product.size(); i-- > 4;) {
    // Checked before each multiplication, so kopecks stays below 2^126.
    if (kopecks > (~UInt128(0) >> 2) / kLimb) throw DecimalOverflow();
    kopecks = kopecks * kLimb + product[i];
  }
  // Limb 3 is the highest dropped limb. The dropped part is at least half of 10^36 exactly when
  // this limb is at least 5·10^8.
  if (product.size() > 3 && product[3] >= kLimb / 2) ++kopecks;  // half up, once
  // Bounding by 2^126 keeps the conversion to units and its negation within Int128.
  if (kopecks > UInt128(~UInt128(0) >> 2) / UInt128(Pow10(Decimal::Scale - 2))) throw DecimalOverflow();
  const Int128 units = Int128(kopecks) * Pow10(Decimal::Scale - 2);
  // A zero factor gives a sign of 0, so zero is never negated. Example: 2 g at 5000 per gram and
  // 50 % gives 500000 kopecks, i.e. 5000,00.
  const bool negative = (grams.Sign() * pricePerGram.Sign() * percent.Sign()) < 0;
  return Decimal::FromUnits(negative ? -units : units);
}

Figure ParseFigure(std::string_view text) {
  text = rtl::TrimBlanks(text);
  if (text.empty()) return {};
  const ReadDecimal read = Decimal::Read(text, FigureMaxDecimals);
  // Text that is not a number keeps a value of zero.
  if (!read.value) return {Decimal(), Figure::Bad, read.problem};
  // Size is checked before sign, so "-2000000" is reported as TooLarge, with its value kept.
  if (read.value->Abs() > FigureLimitMg) return {*read.value, Figure::Bad, NumberProblem::TooLarge};
  if (read.value->Sign() < 0) return {*read.value, Figure::Bad, NumberProblem::Negative};
  return {*read.value, Figure::Number};
}

std::string FigureProblemText(NumberProblem problem) {
  switch (problem) {
    case NumberProblem::None: return {};
    case NumberProblem::NotANumber: return "не число";
    case NumberProblem::Negative: return "отрицательное число";
    case NumberProblem::TooManyDecimals: return "больше 9 знаков после запятой";
    case NumberProblem::TooLarge: return "число слишком велико (больше 1000000 мг)";
  }
  // This is reached only for a value outside the named enumerators.
  return {};
}

}  // namespace tally
