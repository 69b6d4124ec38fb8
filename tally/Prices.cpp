#include "tally/Prices.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "tally/Key.h"
#include "tally/Limits.h"
#include "tally/Reasons.h"

namespace tally {
namespace {

std::optional<Metal> MetalFromText(std::string_view cp1251) {
  const std::string upper = rtl::UpperCp1251(rtl::TrimBlanks(cp1251));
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
    if (Info(m).BankCode != 0 && rtl::TrimBlanks(code) == std::to_string(Info(m).BankCode)) return m;
  return std::nullopt;
}

// The length of the space at text[i], 0 for none. Any kind counts: the ordinary one, a tab, the
// code page's no-break space, and the UTF-8 bytes of U+00A0, U+2000..U+200A, U+202F, U+205F and
// U+3000, which a UTF-8 file without a Russian letter leaves as they stand (rtl/Encoding.h).
std::size_t SpaceAt(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
  if (b(0) == ' ' || b(0) == '\t' || b(0) == 0xA0) return 1;
  if (b(0) == 0xC2 && b(1) == 0xA0) return 2;
  if (b(0) == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xAF) && b(2) >= 0x80) return 3;
  if ((b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) || (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80)) return 3;
  return 0;
}

std::string_view TrimSpaces(std::string_view s) {
  while (const std::size_t n = SpaceAt(s, 0)) s.remove_prefix(n);
  for (bool cut = true; cut && !s.empty();) {
    cut = false;
    for (std::size_t n = 3; n >= 1; --n)  // the longest first: "\xC2\xA0" is one space, not "\xC2" and one
      if (n <= s.size() && SpaceAt(s, s.size() - n) == n) {
        s.remove_suffix(n);
        cut = true;
        break;
      }
  }
  return s;
}

// A price as people write it: ',' or '.', a space of any kind between groups of three digits of
// the whole part ("5 868,09"); not below zero, not above PriceLimit.
ReadDecimal ReadPrice(std::string_view text) {
  text = TrimSpaces(text);
  std::string compact;
  std::size_t group = 0;  // digits since the last space
  bool spaced = false, fraction = false, afterSpace = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::size_t n = SpaceAt(text, i)) {
      // The group before a space: one to three digits first, exactly three after that.
      if (fraction || afterSpace || group == 0 || group > 3 || (spaced && group != 3))
        return {std::nullopt, NumberProblem::NotANumber};
      spaced = afterSpace = true;
      group = 0;
      i += n - 1;
      continue;
    }
    afterSpace = false;
    const char c = text[i];
    if (c == ',' || c == '.') {
      if (spaced && group != 3) return {std::nullopt, NumberProblem::NotANumber};
      fraction = true;
    } else if (c >= '0' && c <= '9' && !fraction) {
      ++group;
    }
    compact += c;
  }
  if (spaced && !fraction && group != 3) return {std::nullopt, NumberProblem::NotANumber};
  ReadDecimal read = Decimal::Read(compact);
  if (read.value && read.value->Sign() < 0) return {std::nullopt, NumberProblem::Negative};
  if (read.value && *read.value > PriceLimit) return {std::nullopt, NumberProblem::TooLarge};
  return read;
}

std::string PriceProblem(std::string_view what, std::string_view cp1251Text, NumberProblem problem) {
  const std::string shown = "«" + rtl::Cp1251ToUtf8(TrimSpaces(cp1251Text)) + "»";
  switch (problem) {
    case NumberProblem::Negative: return "отрицательная цена " + shown;
    case NumberProblem::TooLarge:
      return std::string(what) + " " + shown + ": число слишком велико (больше " + PriceLimit.ToString() +
             " руб. за грамм)";
    case NumberProblem::TooManyDecimals: return std::string(what) + " " + shown + ": больше 12 знаков после запятой";
    default: return std::string(what) + " " + shown + " не число";
  }
}

int DaysIn(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool PossibleDate(int year, int month, int day) {
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(month, year);
}

int Digits(std::string_view s) {
  int v = 0;
  for (const char c : s) v = v * 10 + (c - '0');
  return v;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "dd.mm.yyyy": its "yyyy-mm-dd", and whether the calendar has that day; nullopt when it is not
// written so.
struct BankDate {
  std::string iso;
  bool possible;
};
std::optional<BankDate> ReadBankDate(std::string_view d) {
  d = rtl::TrimBlanks(d);
  if (d.size() != 10 || d[2] != '.' || d[5] != '.' || !AllDigits(d.substr(0, 2)) || !AllDigits(d.substr(3, 2)) ||
      !AllDigits(d.substr(6, 4)))
    return std::nullopt;
  const std::string iso =
      std::string(d.substr(6, 4)) + "-" + std::string(d.substr(3, 2)) + "-" + std::string(d.substr(0, 2));
  return BankDate{iso, PossibleDate(Digits(d.substr(6, 4)), Digits(d.substr(3, 2)), Digits(d.substr(0, 2)))};
}

// An attribute or a child element of that name, in CP1251.
std::string RecordField(const pugi::xml_node& record, const char* name) {
  if (const auto a = record.attribute(name)) return rtl::Utf8ToCp1251(a.value());
  return rtl::Utf8ToCp1251(record.child(name).text().get());
}

// Where the text's lines end, to give a byte's line: counted once, where counting from the start
// for each record took the file's length times its records.
class LineEnds {
 public:
  explicit LineEnds(std::string_view text) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
      ends_.push_back(at);
  }
  // The 1-based line of a byte, 0 for none.
  int LineAt(std::ptrdiff_t offset) const {
    if (offset < 0) return 0;
    return 1 + static_cast<int>(std::lower_bound(ends_.begin(), ends_.end(), static_cast<std::size_t>(offset)) -
                                ends_.begin());
  }

 private:
  std::vector<std::size_t> ends_;
};

std::string XmlProblem(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_out_of_memory: return "не хватает памяти";
    case pugi::status_unrecognized_tag: return "непонятный тег";
    case pugi::status_bad_pi: return "ошибка в объявлении <?…?>";
    case pugi::status_bad_comment: return "ошибка в комментарии";
    case pugi::status_bad_cdata: return "ошибка в разделе CDATA";
    case pugi::status_bad_doctype: return "ошибка в объявлении DOCTYPE";
    case pugi::status_bad_pcdata: return "ошибка в тексте";
    case pugi::status_bad_start_element: return "ошибка в открывающем теге";
    case pugi::status_bad_attribute: return "ошибка в атрибуте";
    case pugi::status_bad_end_element: return "ошибка в закрывающем теге";
    case pugi::status_end_element_mismatch: return "закрывающий тег не тот, что открыт, или его нет";
    case pugi::status_no_document_element: return "нет ни одного элемента";
    default: return "ошибка разбора";
  }
}

// The elements named Record at any depth, in document order (what "//Record" selects), without
// the node set XPath would build of them.
template <class Visit>
void ForEachRecord(const pugi::xml_document& doc, Visit&& visit) {
  pugi::xml_node n = doc.first_child();
  while (n) {
    if (n.type() == pugi::node_element && std::strcmp(n.name(), "Record") == 0) visit(n);
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) n = n.parent();
    if (n) n = n.next_sibling();
  }
}

// The text of the answer in UTF-8, line ends as LF so a parser's offset gives the file's line.
// Parsed where it lies: the parser's tree points into it.
PriceList ParseBankXml(std::string& xml) {
  const LineEnds lines(xml);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed)
    throw PriceError("строка " + std::to_string(lines.LineAt(parsed.offset)) +
                     ": файл XML не разобран: " + XmlProblem(parsed.status));
  PriceList out;
  out.FromBank = true;
  struct Seen {
    Decimal price;
    int record;
  };
  std::map<std::pair<std::string, Metal>, Seen> seen;
  int records = 0;
  ForEachRecord(doc, [&](const pugi::xml_node& r) {
    ++records;
    // The record's place, for a message only.
    const auto where = [&] {
      const int line = lines.LineAt(r.offset_debug());
      return "запись " + std::to_string(records) + (line > 0 ? " (строка " + std::to_string(line) + ")" : "") + ": ";
    };
    const std::string dateText = RecordField(r, "Date");
    const auto date = ReadBankDate(dateText);
    if (!date) throw PriceError(where() + "нет даты Date в виде ДД.ММ.ГГГГ");
    if (!date->possible)
      throw PriceError(where() + "дата «" + rtl::Cp1251ToUtf8(rtl::TrimBlanks(dateText)) + "» невозможна");
    const auto metal = MetalOfBankCode(RecordField(r, "Code"));
    if (!metal) throw PriceError(where() + "код металла Code не 1–4");
    const std::string buy = RecordField(r, "Buy");
    const ReadDecimal price = ReadPrice(buy);
    if (!price.value) throw PriceError(where() + PriceProblem("цена Buy", buy, price.problem));
    const auto [it, fresh] = seen.try_emplace({date->iso, *metal}, Seen{*price.value, records});
    if (!fresh && it->second.price != *price.value)
      throw PriceError(where() + "вторая цена металла «" + std::string(Info(*metal).Russian) + "» на " + date->iso +
                       ", не та, что в записи " + std::to_string(it->second.record));
    if (fresh) out.Quotes.push_back({date->iso, *metal, *price.value});
  });
  if (records == 0) throw PriceError("в файле XML нет записей Record с ценами Банка России");
  return OnDate(out, "");
}

// One "metal;price" line of a text price file; comments and empty lines give nothing.
void ParseTextLine(std::string_view line, std::uint64_t number, PriceList& out, bool& any) {
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  line = rtl::TrimBlanks(line);
  if (line.empty()) return;
  const std::string where = "строка " + std::to_string(number) + ": ";
  const auto semicolon = line.find(';');
  if (semicolon == std::string_view::npos || line.find(';', semicolon + 1) != std::string_view::npos)
    throw PriceError(where + "ожидается «металл;цена за грамм»");
  const auto metal = MetalFromText(line.substr(0, semicolon));
  if (!metal)
    throw PriceError(where + "неизвестный металл «" + rtl::Cp1251ToUtf8(rtl::TrimBlanks(line.substr(0, semicolon))) +
                     "»");
  const std::string_view text = line.substr(semicolon + 1);
  const ReadDecimal price = ReadPrice(text);
  if (!price.value) throw PriceError(where + PriceProblem("цена", text, price.problem));
  auto& slot = out.PerGram[Index(*metal)];
  if (slot) throw PriceError(where + std::string(Info(*metal).Russian) + ": цена указана второй раз");
  slot = *price.value;
  any = true;
}

// Every line through the one reader, a text file's as they come; a Bank of Russia answer (its first
// line that is not blank starts with '<') is parsed whole.
PriceList ReadPrices(rtl::TextFile& file) {
  file.Rules = PriceRules;
  rtl::Reset(file);
  enum { Unknown, Text, Xml } kind = Unknown;
  PriceList out;
  bool any = false;
  std::string xml;  // kept from the first line, so that a parser's offset gives the line
  std::string line;
  try {
    do {
      rtl::ReadLn(file, line);
      if (file.Decoder.StrayBytes() > 0)
        throw PriceError("строка " + std::to_string(file.LinesRead) +
                         ": байты, которые не читаются как UTF-8: файл испорчен");
      if (kind == Unknown && !rtl::TrimBlanks(line).empty()) kind = rtl::TrimBlanks(line).front() == '<' ? Xml : Text;
      if (kind == Text) {
        ParseTextLine(line, file.LinesRead, out, any);
      } else {
        // A line of plain ASCII, as a Bank of Russia answer is, needs no second copy to convert it.
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
          xml += line;
        else xml += rtl::Cp1251ToUtf8(line);
        xml += '\n';
      }
    } while (!rtl::Eof(file));
    rtl::CloseFile(file);
    std::string().swap(line);  // a one-line answer's line is as long as the answer
    if (kind == Xml) return ParseBankXml(xml);
  } catch (const std::bad_alloc&) {
    rtl::CloseFile(file);
    throw OutOfMemory(file.OpenedPath);
  }
  if (!any) throw PriceError("в файле нет ни одной цены");
  return out;
}

}  // namespace

std::string PriceList::CommonDate() const {
  std::string date;
  for (const Metal m : AllMetals) {
    if (!PerGram[Index(m)]) continue;
    const std::string& d = Dates[Index(m)];
    if (d.empty() || (!date.empty() && d != date)) return {};
    date = d;
  }
  return date;
}

std::vector<std::string> PriceList::QuoteDates() const {
  std::set<std::string> dates;
  for (const Quote& q : Quotes) dates.insert(q.Date);
  return {dates.begin(), dates.end()};
}

PriceList OnDate(const PriceList& prices, const std::string& isoDate) {
  if (!isoDate.empty() && !prices.FromBank)
    throw PriceError("в файле нет дат: дату выбирают только в ответе Банка России");
  PriceList out;
  out.FromBank = prices.FromBank;
  out.Quotes = prices.Quotes;
  out.Chosen = isoDate;
  for (const Quote& q : prices.Quotes) {
    std::string& date = out.Dates[Index(q.metal)];
    // The date asked for, or else the latest one.
    if (isoDate.empty() ? q.Date > date : q.Date == isoDate) {
      date = q.Date;
      out.PerGram[Index(q.metal)] = q.PerGram;
    }
  }
  if (!isoDate.empty() &&
      std::none_of(out.PerGram.begin(), out.PerGram.end(), [](const auto& p) { return p.has_value(); })) {
    std::string have;
    for (const std::string& d : prices.QuoteDates()) have += (have.empty() ? "" : ", ") + d;
    throw PriceError("в файле нет цен на " + isoDate + "; есть на " + have);
  }
  return out;
}

bool IsIsoDate(std::string_view t) {
  return t.size() == 10 && t[4] == '-' && t[7] == '-' && AllDigits(t.substr(0, 4)) && AllDigits(t.substr(5, 2)) &&
         AllDigits(t.substr(8, 2)) &&
         PossibleDate(Digits(t.substr(0, 4)), Digits(t.substr(5, 2)), Digits(t.substr(8, 2)));
}

PriceList ReadPricesFile(const std::string& nativePath) {
  rtl::TextFile file;
  rtl::AssignNativeFile(file, nativePath);
  return ReadPrices(file);
}

PriceList ParsePrices(std::string_view bytes) {
  rtl::TextFile file;
  rtl::AssignText(file, bytes);
  return ReadPrices(file);
}

bool Valuation::Complete() const {
  return std::none_of(UnpricedG.begin(), UnpricedG.end(), [](const auto& g) { return g.has_value(); });
}

Valuation Value(const PerMetal<Decimal>& grams, const PriceList& prices, Decimal payablePercent) {
  Valuation v;
  v.PayablePercent = payablePercent;
  for (const Metal m : AllMetals) {
    const std::size_t i = Index(m);
    const auto& price = prices.PerGram[i];
    if (!price) {
      if (!grams[i].IsZero()) v.UnpricedG[i] = grams[i];
      continue;
    }
    v.Rub[i] = MoneyValue(grams[i], *price, payablePercent);
    v.TotalRub += *v.Rub[i];
    v.Dates[i] = prices.Dates[i];
  }
  v.Date = prices.CommonDate();
  for (const Metal m : AllMetals)
    if (v.Rub[Index(m)] && !v.Dates[Index(m)].empty() && v.Dates[Index(m)] != v.Date) v.DatesDiffer = true;
  return v;
}

std::string PriceDatesText(const Valuation& v) {
  if (!v.Date.empty()) return "цены Банка России на " + v.Date;
  if (!v.DatesDiffer) return {};
  std::string s = "цены Банка России разных дат: ";
  bool first = true;
  for (const Metal m : AllMetals) {
    if (!v.Rub[Index(m)] || v.Dates[Index(m)].empty()) continue;
    s += (first ? "" : ", ") + std::string(Info(m).Russian) + " на " + v.Dates[Index(m)];
    first = false;
  }
  return s;
}

std::string UnpricedText(const Valuation& v) {
  std::string s;
  for (const Metal m : AllMetals)
    if (const auto& g = v.UnpricedG[Index(m)])
      s += (s.empty() ? "" : ", ") + std::string(Info(m).Russian) + " " + g->ToString(',') + " г";
  return s;
}

std::optional<Decimal> ParsePercent(std::string_view text) {
  std::string_view t = rtl::TrimBlanks(text);
  if (!t.empty() && t.back() == '%') t = rtl::TrimBlanks(t.substr(0, t.size() - 1));
  const auto d = Decimal::Parse(t);
  if (!d || d->Sign() < 0 || *d > Decimal::FromInteger(100)) return std::nullopt;
  return d;
}

}  // namespace tally
