#include "tally/Prices.h"

#include <map>
#include <pugixml.hpp>
#include <vector>

#include "rtl/Cp1251.h"
#include "rtl/TextFile.h"
#include "tally/Key.h"

namespace tally {
namespace {

std::optional<Metal> MetalFromText(std::string_view cp1251) {
  const std::string upper = rtl::UpperCp1251(TrimBlanks(cp1251));
  for (const Metal m : AllMetals) {
    const MetalInfo& info = Info(m);
    if (upper == rtl::UpperCp1251(rtl::Utf8ToCp1251(info.Russian)) || upper == rtl::UpperCp1251(info.Key) ||
        (info.BankCode != 0 && upper == std::to_string(info.BankCode)))
      return m;
  }
  return std::nullopt;
}

std::optional<Metal> MetalOfBankCode(std::string_view code) {
  for (const Metal m : AllMetals)
    if (Info(m).BankCode != 0 && TrimBlanks(code) == std::to_string(Info(m).BankCode)) return m;
  return std::nullopt;
}

// A price as people write it: ',' or '.', spaces between thousands allowed; not below zero.
std::optional<Decimal> ParsePrice(std::string_view text) {
  std::string compact;
  for (const char c : TrimBlanks(text))
    if (c != ' ' && c != '\xA0') compact += c;
  const auto d = Decimal::Parse(compact);
  if (!d || d->Sign() < 0) return std::nullopt;
  return d;
}

bool LooksLikeXml(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    const std::string_view t = TrimBlanks(l);
    if (!t.empty()) return t.front() == '<';
  }
  return false;
}

PriceList ParseTextLines(const std::vector<std::string>& lines) {
  PriceList out;
  int n = 0;
  bool any = false;
  for (const std::string& raw : lines) {
    ++n;
    std::string_view line = raw;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = TrimBlanks(line);
    if (line.empty()) continue;
    const std::string where = "строка " + std::to_string(n) + ": ";
    const auto semicolon = line.find(';');
    if (semicolon == std::string_view::npos || line.find(';', semicolon + 1) != std::string_view::npos)
      throw PriceError(where + "ожидается «металл;цена за грамм»");
    const auto metal = MetalFromText(line.substr(0, semicolon));
    if (!metal) throw PriceError(where + "неизвестный металл «" + rtl::Cp1251ToUtf8(TrimBlanks(line.substr(0, semicolon))) + "»");
    const auto price = ParsePrice(line.substr(semicolon + 1));
    if (!price)
      throw PriceError(where + "цена «" + rtl::Cp1251ToUtf8(TrimBlanks(line.substr(semicolon + 1))) + "» не число");
    auto& slot = out.PerGram[Index(*metal)];
    if (slot) throw PriceError(where + std::string(Info(*metal).Russian) + ": цена указана второй раз");
    slot = *price;
    any = true;
  }
  if (!any) throw PriceError("в файле нет ни одной цены");
  return out;
}

// "dd.mm.yyyy" as "yyyy-mm-dd"; empty when it is not such a date.
std::string IsoDate(std::string_view d) {
  d = TrimBlanks(d);
  if (d.size() != 10 || d[2] != '.' || d[5] != '.') return {};
  for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
    if (d[i] < '0' || d[i] > '9') return {};
  return std::string(d.substr(6, 4)) + "-" + std::string(d.substr(3, 2)) + "-" + std::string(d.substr(0, 2));
}

// An attribute or a child element of that name.
std::string Value(const pugi::xml_node& record, const char* name) {
  if (const auto a = record.attribute(name)) return a.value();
  return record.child(name).text().get();
}

PriceList ParseBankXml(const std::string& text) {
  pugi::xml_document doc;
  // The answer is declared windows-1251; the values needed are ASCII, so read the bytes as they are.
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_latin1);
  if (!parsed) throw PriceError(std::string("файл XML не разобран: ") + parsed.description());
  PriceList out;
  out.FromBank = true;
  PerMetal<std::string> dates{};
  int records = 0;
  for (const pugi::xpath_node& x : doc.select_nodes("//Record")) {
    const pugi::xml_node r = x.node();
    ++records;
    const std::string where = "запись " + std::to_string(records) + ": ";
    const std::string date = IsoDate(Value(r, "Date"));
    if (date.empty()) throw PriceError(where + "нет даты Date в виде ДД.ММ.ГГГГ");
    const auto metal = MetalOfBankCode(Value(r, "Code"));
    if (!metal) throw PriceError(where + "код металла Code не 1–4");
    const auto price = ParsePrice(Value(r, "Buy"));
    if (!price) throw PriceError(where + "цена Buy не число");
    std::string& latest = dates[Index(*metal)];
    if (date >= latest) {
      latest = date;
      out.PerGram[Index(*metal)] = *price;
      if (date > out.Date) out.Date = date;
    }
  }
  if (records == 0) throw PriceError("в файле XML нет записей Record с ценами Банка России");
  return out;
}

PriceList ParseLines(const std::vector<std::string>& lines) {
  if (!LooksLikeXml(lines)) return ParseTextLines(lines);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return ParseBankXml(text);
}

}  // namespace

PriceList ReadPricesFile(const std::string& nativePath) {
  rtl::TextFile file;
  rtl::AssignNativeFile(file, nativePath);
  rtl::Reset(file);
  std::vector<std::string> lines;
  std::string line;
  do {
    rtl::ReadLn(file, line);
    lines.push_back(line);
  } while (!rtl::Eof(file));
  rtl::CloseFile(file);
  return ParseLines(lines);
}

PriceList ParsePrices(std::string_view bytes) {
  // The reader's rule: a Ctrl-Z ends the text, so the bytes give what the same file gives.
  const std::string decoded = rtl::DecodeToCp1251(bytes.substr(0, bytes.find('\x1A')));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i <= decoded.size()) {
    const std::size_t stop = decoded.find_first_of("\r\n", i);
    lines.emplace_back(decoded.substr(i, stop == std::string::npos ? std::string::npos : stop - i));
    if (stop == std::string::npos) break;
    i = stop + 1;
    if (decoded[stop] == '\r' && i < decoded.size() && decoded[i] == '\n') ++i;
  }
  return ParseLines(lines);
}

Valuation Value(const PerMetal<Decimal>& grams, const PriceList& prices, Decimal payablePercent) {
  Valuation v;
  v.PayablePercent = payablePercent;
  v.Date = prices.Date;
  for (const Metal m : AllMetals) {
    const auto& price = prices.PerGram[Index(m)];
    if (!price) continue;
    v.Rub[Index(m)] = MoneyValue(grams[Index(m)], *price, payablePercent);
    v.TotalRub += *v.Rub[Index(m)];
  }
  return v;
}

std::optional<Decimal> ParsePercent(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  if (!t.empty() && t.back() == '%') t = TrimBlanks(t.substr(0, t.size() - 1));
  const auto d = Decimal::Parse(t);
  if (!d || d->Sign() < 0 || *d > Decimal::FromInteger(100)) return std::nullopt;
  return d;
}

}  // namespace tally
