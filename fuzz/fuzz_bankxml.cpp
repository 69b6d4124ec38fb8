// Saved Bank of Russia precious-metals answers. The first input byte picks the form:
//  - even: records built from the bytes (dates, codes 0..5, Buy prices well or badly written, as
//    attributes or child elements, some records spoilt) and the model knows the answer: every
//    record sound gives each metal's latest Buy and its date, and each date the prices of that day;
//    any spoilt record (an impossible date, two prices of a day), an error;
//  - odd: the rest of the bytes as they are, after '<': an error, or a whole price list (from the
//    bank, a date, a price for at least one of the four quoted metals and none for the others).
#include <array>
#include <cstdint>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Models.h"
#include "tally/Prices.h"

namespace {

std::optional<tally::PriceList> Parse(std::string_view bytes) {
  try {
    return tally::ParsePrices(bytes);
  } catch (const tally::PriceError& e) {
    if (!*e.what()) __builtin_trap();
    return std::nullopt;
  }
}

std::string Two(unsigned v) { return std::string(1, char('0' + v / 10 % 10)) + char('0' + v % 10); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    const std::string text = "<" + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto got = Parse(text);
    if (!got) return 0;
    if (!got->FromBank) __builtin_trap();
    bool any = false;
    for (std::size_t m = 0; m < 6; ++m) {
      if (m >= 4 && got->PerGram[m]) __builtin_trap();
      if (got->PerGram[m] && (got->PerGram[m]->Sign() < 0 || *got->PerGram[m] > tally::PriceLimit)) __builtin_trap();
      if (got->PerGram[m].has_value() != !got->Dates[m].empty()) __builtin_trap();
      if (!got->Dates[m].empty() && !tally::IsIsoDate(got->Dates[m])) __builtin_trap();
      any = any || got->PerGram[m].has_value();
    }
    if (!any) __builtin_trap();
    return 0;
  }

  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Metall FromDate=\"20240101\" ToDate=\"20240131\" name=\"Precious metals quotations\">\r\n";
  std::array<std::optional<fuzz::Units>, 4> price{};
  std::array<std::string, 4> dates{};
  std::map<std::pair<std::size_t, std::string>, fuzz::Units> seen;  // (metal, date): the price
  std::set<std::string> allDates;
  bool spoilt = false;
  int records = 0;
  for (std::size_t i = 1; i + 4 <= size && records < 12; i += 4, ++records) {
    const std::uint8_t a = data[i], b = data[i + 1], c = data[i + 2], d = data[i + 3];
    // Days up to the 31st of any month: some are none (the 30th of February, the 31st of April).
    const unsigned day = 1 + a % 31, month = 1 + (a >> 5) % 12, year = 2020 + b % 8;
    std::string date = Two(day) + "." + Two(month) + "." + std::to_string(year);
    const unsigned code = (b >> 3) % 6;  // 0 and 5 are no metal
    const unsigned whole = c * 37u + d, cents = d % 100;
    std::string buy = std::to_string(whole) + "," + Two(cents);
    fuzz::Units units = (fuzz::Units(whole) * 100 + cents) * 10'000'000'000;
    bool bad = code == 0 || code == 5;
    // Thousands apart by any kind of space: ordinary, no-break (the code page's), narrow no-break
    // (UTF-8 bytes in a file without a Russian letter come as they stand).
    const auto thousands = [&](const char* space) {
      return whole < 1000 ? buy : std::to_string(whole / 1000) + space + Two(whole % 1000 / 10) + std::to_string(whole % 10) + "," + Two(cents);
    };
    switch (d >> 5) {
      case 0: buy = thousands(" "); break;
      case 1: buy = std::to_string(whole) + "." + Two(cents); break;
      case 2: buy = "-" + buy; bad = true; break;
      case 3: buy = "n/a"; bad = true; break;
      case 4: date = std::to_string(year) + "-" + Two(month) + "-" + Two(day); bad = true; break;
      case 5: buy = thousands("\xA0"); break;
      case 6: buy = thousands("\xE2\x80\xAF"); break;
      default: break;
    }
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0)) bad = true;  // 2020..2027: no century
    if (a & 1)
      xml += "<Record Date=\"" + date + "\" Code=\"" + std::to_string(code) + "\"><Buy>" + buy + "</Buy><Sell>" + buy + "</Sell></Record>\r\n";
    else
      xml += "<Record Date=\"" + date + "\" Code=\"" + std::to_string(code) + "\"><Sell>1</Sell><Buy>" + buy + "</Buy></Record>\r\n";
    spoilt = spoilt || bad;
    if (bad) continue;
    const std::string iso = std::to_string(year) + "-" + Two(month) + "-" + Two(day);
    const std::size_t m = code - 1;
    // Two prices of one metal on one day: which is it? The file is refused.
    if (const auto [it, fresh] = seen.try_emplace({m, iso}, units); !fresh && it->second != units) spoilt = true;
    allDates.insert(iso);
    if (iso > dates[m]) {
      dates[m] = iso;
      price[m] = units;
    }
  }
  xml += "</Metall>\r\n";
  const auto got = Parse(xml);
  if (spoilt || records == 0) {
    if (got) __builtin_trap();
    return 0;
  }
  if (!got || !got->FromBank) __builtin_trap();
  std::string common;
  bool differ = false;
  for (std::size_t m = 0; m < 6; ++m) {
    const auto& p = got->PerGram[m];
    const std::optional<fuzz::Units> want = m < 4 ? price[m] : std::nullopt;
    if (p.has_value() != want.has_value() || (p && p->Units() != *want)) __builtin_trap();
    if (got->Dates[m] != (m < 4 ? dates[m] : std::string())) __builtin_trap();
    if (want) {
      differ = differ || (!common.empty() && common != dates[m]);
      common = dates[m];
    }
  }
  if (got->CommonDate() != (differ ? std::string() : common)) __builtin_trap();
  // Each date of the file gives the prices of that day, and no other.
  if (got->QuoteDates() != std::vector<std::string>(allDates.begin(), allDates.end())) __builtin_trap();
  for (const std::string& day : allDates) {
    const tally::PriceList on = tally::OnDate(*got, day);
    for (std::size_t m = 0; m < 4; ++m) {
      const auto it = seen.find({m, day});
      const auto& p = on.PerGram[m];
      if (p.has_value() != (it != seen.end()) || (p && p->Units() != it->second)) __builtin_trap();
    }
    if (on.CommonDate() != day) __builtin_trap();
  }
  return 0;
}
