#include "tally/Formats.h"

#include <nlohmann/json.hpp>

#include "rtl/Cp1251.h"

namespace tally {
namespace {

using Json = nlohmann::ordered_json;

std::string U(std::string_view cp1251) { return rtl::Cp1251ToUtf8(cp1251); }

std::string Shown(const Figure& f, char mark) { return f.kind == Figure::Number ? f.value.ToString(mark) : ""; }

const char* StatusRu(Fate f) {
  switch (f) {
    case Fate::Matched: return "учтена";
    case Fate::Ambiguous: return "неоднозначна";
    case Fate::Unmatched: return "не найдена";
    case Fate::Invalid: return "ошибка";
  }
  return "";
}

std::string Capitalised(std::string_view utf8Russian) {
  // The metal names start with a small Cyrillic letter: two bytes, shifted by 0x20 (U+0430.. -> U+0410..).
  std::string s(utf8Russian);
  if (s.size() >= 2 && static_cast<unsigned char>(s[0]) == 0xD0) {
    const auto b = static_cast<unsigned char>(s[1]);
    if (b >= 0xB0 && b <= 0xBF) s[1] = static_cast<char>(b - 0x20);
  } else if (s.size() >= 2 && static_cast<unsigned char>(s[0]) == 0xD1) {
    const auto b = static_cast<unsigned char>(s[1]);
    if (b >= 0x80 && b <= 0x8F) {
      s[0] = static_cast<char>(0xD0);
      s[1] = static_cast<char>(b + 0x20);
    }
  }
  return s;
}

// Plain columns for a terminal: padded by display width, two spaces apart, no trailing spaces.
std::string Table(const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& right) {
  std::vector<std::size_t> width;
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (width.size() <= c) width.resize(c + 1, 0);
      width[c] = std::max(width[c], DisplayWidth(row[c]));
    }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string pad(width[c] - DisplayWidth(row[c]), ' ');
      if (c) line += "  ";
      line += c < right.size() && right[c] ? pad + row[c] : row[c] + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

// A number as the formats write it: an optional minus, digits, a decimal comma or point.
bool IsPlainNumber(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  return !s.empty() && s.find_first_not_of("0123456789,.") == std::string_view::npos &&
         s.find_first_of("0123456789") != std::string_view::npos;
}

// A field of the csv dialect: quoted when it holds the separator, a quote or a line end. Text from
// a list or a data file that a spreadsheet would take for a formula (= + - @ first) is kept as text
// by a leading apostrophe; the figures we write are numbers and stay as they are.
std::string CsvField(const std::string& field) {
  std::string s = field;
  if (!s.empty() && std::string_view("=+-@\t\r").find(s.front()) != std::string_view::npos && !IsPlainNumber(s))
    s.insert(0, 1, '\'');
  if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (const char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string CsvRows(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) out += ';';
      out += CsvField(row[c]);
    }
    out += "\r\n";
  }
  return out;
}

std::string EntryRef(const Entry& e) { return U(e.Name()) + " (" + GroupCaption(e.Group) + ", " + SourceOf(e) + ")"; }

// Why a line is left out, with its candidates or suggestions.
std::string LeftOutText(const TallyLine& l) {
  std::string s = l.match.reason;
  if (!l.match.candidates.empty()) {
    s += "; записи: ";
    for (std::size_t i = 0; i < l.match.candidates.size(); ++i) s += (i ? ", " : "") + EntryRef(*l.match.candidates[i]);
    if (l.match.candidateCount > l.match.candidates.size())
      s += " и ещё " + std::to_string(l.match.candidateCount - l.match.candidates.size());
  }
  if (!l.match.suggestions.empty()) {
    s += "; возможно: ";
    for (std::size_t i = 0; i < l.match.suggestions.size(); ++i) s += (i ? ", " : "") + EntryRef(*l.match.suggestions[i]);
  }
  return s;
}

Json MetalObject(const PerMetal<Decimal>& v) {
  Json o = Json::object();
  for (const Metal m : AllMetals) o[std::string(Info(m).Key)] = v[Index(m)].ToString('.');
  return o;
}

Json EntryJson(const Entry& e) {
  return Json{{"group", GroupCaption(e.Group)}, {"name", U(e.Name())}, {"source", SourceOf(e)}, {"example", e.Example}};
}

std::string Money(const Decimal& d, char mark) { return d.ToString(mark, 2); }

std::vector<std::vector<std::string>> CsvTable(const TallyResult& r, const TallyOutputContext& context) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {"Строка", "Исходный текст", "Количество", "Статус", "Группа", "Наименование",
                                   "Источник", "Пример"};
  for (const Metal m : AllMetals) head.push_back(Capitalised(Info(m).Russian) + ", мг/шт.");
  for (const Metal m : AllMetals) head.push_back(Capitalised(Info(m).Russian) + ", мг всего");
  head.push_back("Пояснение");
  rows.push_back(head);
  for (const TallyLine& l : r.Lines) {
    const Entry* e = l.match.entry;
    std::vector<std::string> row = {std::to_string(l.Line), U(l.Input), l.Quantity ? std::to_string(*l.Quantity) : "",
                                    StatusRu(l.match.fate), e ? GroupCaption(e->Group) : "", e ? U(e->Name()) : "",
                                    e ? SourceOf(*e) : "", l.Example ? "пример" : ""};
    const bool matched = l.match.fate == Fate::Matched;
    for (const Metal m : AllMetals) row.push_back(matched ? Shown(l.PerPiece[Index(m)], ',') : "");
    for (const Metal m : AllMetals) row.push_back(matched ? l.TotalMg[Index(m)].ToString(',') : "");
    row.push_back(matched ? "" : LeftOutText(l));
    rows.push_back(row);
  }
  const auto totals = [&](const char* caption, const PerMetal<Decimal>& v) {
    std::vector<std::string> row = {"", caption, "", "", "", "", "", r.IncludesExamples ? "включая примеры" : ""};
    for (std::size_t i = 0; i < MetalCount; ++i) row.push_back("");
    for (const Metal m : AllMetals) row.push_back(v[Index(m)].ToString(','));
    row.push_back("");
    rows.push_back(row);
  };
  totals("Итого, мг", r.TotalMg);
  totals("Итого, г", r.TotalG);
  if (const Valuation* v = context.Value) {
    std::vector<std::string> row = {"", "Стоимость, руб.", "", "", "", "", "", ""};
    for (std::size_t i = 0; i < MetalCount; ++i) row.push_back("");
    for (const Metal m : AllMetals) row.push_back(v->Rub[Index(m)] ? Money(*v->Rub[Index(m)], ',') : "");
    row.push_back("всего " + Money(v->TotalRub, ',') + " руб., к оплате " + v->PayablePercent.ToString(',') + " %" +
                  (v->Date.empty() ? "" : ", цены на " + v->Date));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::optional<TallyFormat> ParseTallyFormat(std::string_view name) {
  if (name == "text") return TallyFormat::Text;
  if (name == "json") return TallyFormat::Json;
  if (name == "csv") return TallyFormat::Csv;
  if (name == "csv-utf8") return TallyFormat::CsvUtf8;
  if (name == "1c") return TallyFormat::OneC;
  if (name == "gost") return TallyFormat::Gost;
  return std::nullopt;
}

std::optional<FindFormat> ParseFindFormat(std::string_view name) {
  if (name == "text") return FindFormat::Text;
  if (name == "csv") return FindFormat::Csv;
  if (name == "json") return FindFormat::Json;
  return std::nullopt;
}

std::optional<CheckFormat> ParseCheckFormat(std::string_view name) {
  if (name == "text") return CheckFormat::Text;
  if (name == "json") return CheckFormat::Json;
  return std::nullopt;
}

std::string FormatTally(TallyFormat format, const TallyResult& result, const TallyOutputContext& context,
                        std::vector<std::string>* warnings) {
  switch (format) {
    case TallyFormat::Text: return FormatTallyText(result, context);
    case TallyFormat::Json: return FormatTallyJson(result, context);
    case TallyFormat::Csv: return FormatTallyCsv(result, context, false);
    case TallyFormat::CsvUtf8: return FormatTallyCsv(result, context, true);
    case TallyFormat::OneC: return FormatTally1C(result, warnings);
    case TallyFormat::Gost: return FormatTallyGost(result);
  }
  return {};
}

std::string FormatTallyText(const TallyResult& r, const TallyOutputContext& context) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {"Стр.", "Наименование", "Кол-во"};
  for (const Metal m : AllMetals) head.push_back(std::string(Info(m).Column) + ", мг");
  head.push_back("Источник");
  rows.push_back(head);
  for (const TallyLine& l : r.Lines) {
    if (l.match.fate != Fate::Matched) continue;
    const Entry& e = *l.match.entry;
    std::vector<std::string> row = {std::to_string(l.Line), U(e.Name()) + (l.Example ? " *" : ""),
                                    std::to_string(*l.Quantity)};
    for (const Metal m : AllMetals) row.push_back(l.TotalMg[Index(m)].ToString(','));
    row.push_back(SourceOf(e));
    rows.push_back(row);
  }
  const auto totals = [&](const char* caption, const PerMetal<Decimal>& v) {
    std::vector<std::string> row = {"", caption, ""};
    for (const Metal m : AllMetals) row.push_back(v[Index(m)].ToString(','));
    rows.push_back(row);
  };
  totals("Итого, мг", r.TotalMg);
  totals("Итого, г", r.TotalG);
  if (const Valuation* v = context.Value) {
    std::vector<std::string> row = {"", "Стоимость, руб.", ""};
    for (const Metal m : AllMetals) row.push_back(v->Rub[Index(m)] ? Money(*v->Rub[Index(m)], ',') : "—");
    rows.push_back(row);
  }
  std::vector<bool> right = {true, false, true};
  for (std::size_t i = 0; i < MetalCount; ++i) right.push_back(true);
  std::string out = Table(rows, right);
  if (const Valuation* v = context.Value)
    out += "Всего: " + Money(v->TotalRub, ',') + " руб. (к оплате " + v->PayablePercent.ToString(',') + " %" +
           (v->Date.empty() ? "" : ", цены Банка России на " + v->Date) + ")\n";
  if (r.IncludesExamples) out += "* пример: цифры примерные, итог их включает\n";
  if (r.LeftOut > 0) {
    out += "\nНе учтены (" + std::to_string(r.LeftOut) + "):\n";
    for (const TallyLine& l : r.Lines)
      if (l.match.fate != Fate::Matched)
        out += "  стр. " + std::to_string(l.Line) + ": «" + U(l.Input) + "»: " + StatusRu(l.match.fate) + ": " +
               LeftOutText(l) + "\n";
  }
  return out;
}

std::string FormatTallyJson(const TallyResult& r, const TallyOutputContext& context) {
  Json lines = Json::array();
  for (const TallyLine& l : r.Lines) {
    const Entry* e = l.match.entry;
    const bool matched = l.match.fate == Fate::Matched;
    Json line;
    line["line"] = l.Line;
    line["input"] = U(l.Input);
    line["quantity"] = l.Quantity ? Json(*l.Quantity) : Json(nullptr);
    line["status"] = FateName(l.match.fate);
    line["group"] = e ? Json(GroupCaption(e->Group)) : Json(nullptr);
    line["name"] = e ? Json(U(e->Name())) : Json(nullptr);
    line["source"] = e ? Json(SourceOf(*e)) : Json(nullptr);
    line["example"] = l.Example;
    if (matched) {
      Json perPiece = Json::object();
      for (const Metal m : AllMetals) {
        const Figure& f = l.PerPiece[Index(m)];
        perPiece[std::string(Info(m).Key)] = f.kind == Figure::Number ? Json(f.value.ToString('.')) : Json(nullptr);
      }
      line["per_piece_mg"] = perPiece;
      line["total_mg"] = MetalObject(l.TotalMg);
    } else {
      line["per_piece_mg"] = nullptr;
      line["total_mg"] = nullptr;
    }
    Json candidates = Json::array();
    for (const Entry* c : l.match.candidates) candidates.push_back(EntryJson(*c));
    for (const Entry* c : l.match.suggestions) candidates.push_back(EntryJson(*c));
    line["candidates"] = candidates;
    line["message"] = l.match.reason.empty() ? Json(nullptr) : Json(l.match.reason);
    lines.push_back(line);
  }
  Json out;
  out["data"] = context.DataFolder;
  out["lines"] = lines;
  out["totals_mg"] = MetalObject(r.TotalMg);
  out["totals_g"] = MetalObject(r.TotalG);
  out["left_out"] = r.LeftOut;
  out["includes_examples"] = r.IncludesExamples;
  if (const Valuation* v = context.Value) {
    Json value = Json::object();
    for (const Metal m : AllMetals)
      value[std::string(Info(m).Key)] = v->Rub[Index(m)] ? Json(Money(*v->Rub[Index(m)], '.')) : Json(nullptr);
    out["value_rub"] = value;
    out["value_total_rub"] = Money(v->TotalRub, '.');
    out["price_date"] = v->Date.empty() ? Json(nullptr) : Json(v->Date);
    out["payable_percent"] = v->PayablePercent.ToString('.');
  }
  return out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string FormatTallyCsv(const TallyResult& r, const TallyOutputContext& context, bool utf8) {
  const std::string text = CsvRows(CsvTable(r, context));
  return utf8 ? "\xEF\xBB\xBF" + text : rtl::Utf8ToCp1251(text);
}

std::string FormatTally1C(const TallyResult& r, std::vector<std::string>* warnings) {
  std::string out = "&";
  bool first = true;
  for (const Metal m : AllMetals) {
    const Decimal& g = r.TotalG[Index(m)];
    if (g.IsZero()) continue;
    if (Info(m).OneC.empty()) {
      if (warnings)
        warnings->push_back(Capitalised(Info(m).Russian) + " " + g.ToString(',') +
                            " г: в строке для 1С для него нет места, он не выведен");
      continue;
    }
    if (!first) out += ';';
    first = false;
    out += std::string(Info(m).OneC) + g.ToString(',');
  }
  return out + "&\n";
}

std::string FormatTallyGost(const TallyResult& r) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {"Наименование", "Обозначение", "Количество, шт."};
  for (const Metal m : AllMetals) {
    head.push_back(Capitalised(Info(m).Russian) + ", г в 1 шт.");
    head.push_back(Capitalised(Info(m).Russian) + ", г всего");
  }
  rows.push_back(head);
  for (const TallyLine& l : r.Lines) {
    if (l.match.fate != Fate::Matched) continue;
    const Entry& e = *l.match.entry;
    std::vector<std::string> row = {U(e.Name()), U(e.DecimalNumber()), std::to_string(*l.Quantity)};
    for (const Metal m : AllMetals) {
      row.push_back(l.PerPiece[Index(m)].Count().DividedByPow10(3).ToString(','));
      row.push_back(l.TotalMg[Index(m)].DividedByPow10(3).ToString(','));
    }
    rows.push_back(row);
  }
  std::vector<std::string> total = {"Итого", "", ""};
  for (const Metal m : AllMetals) {
    total.push_back("");
    total.push_back(r.TotalG[Index(m)].ToString(','));
  }
  rows.push_back(total);
  return rtl::Utf8ToCp1251(CsvRows(rows));
}

std::string FormatFind(FindFormat format, const std::vector<const Entry*>& entries) {
  if (format == FindFormat::Json) {
    Json list = Json::array();
    for (const Entry* e : entries) {
      Json o;
      o["group"] = GroupCaption(e->Group);
      o["group_index"] = e->Group;
      o["source"] = SourceOf(*e);
      o["number"] = U(e->Number());
      o["decimal_number"] = U(e->DecimalNumber());
      o["name"] = U(e->Name());
      Json mg = Json::object();
      for (const Metal m : AllMetals) {
        const Figure f = e->FigureOf(m);
        // A bad figure is given as written so nothing is hidden; a number in plain notation.
        mg[std::string(Info(m).Key)] = f.kind == Figure::Number ? Json(f.value.ToString('.'))
                                       : f.IsBad()               ? Json(U(e->FigureText(m)))
                                                                 : Json(nullptr);
      }
      o["per_piece_mg"] = mg;
      o["note"] = U(e->Note());
      o["example"] = e->Example;
      list.push_back(o);
    }
    return list.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {"Группа", "Источник", "№", "Дец. номер", "Наименование"};
  for (const Metal m : AllMetals) head.push_back(std::string(Info(m).Column) + ", мг");
  head.push_back("Примечание");
  if (format == FindFormat::Csv) {
    head.clear();
    head = {"Группа", "Источник", "№ п/п", "Децимальный номер", "Наименование"};
    for (const Metal m : AllMetals) head.push_back(Capitalised(Info(m).Russian) + ", мг/шт.");
    head.push_back("Примечание");
  }
  rows.push_back(head);
  const char mark = ',';
  for (const Entry* e : entries) {
    std::vector<std::string> row = {GroupCaption(e->Group), SourceOf(*e), U(e->Number()), U(e->DecimalNumber()),
                                    U(e->Name())};
    for (const Metal m : AllMetals) {
      const Figure f = e->FigureOf(m);
      row.push_back(f.IsBad() ? U(e->FigureText(m)) : Shown(f, mark));
    }
    row.push_back(U(e->Note()));
    rows.push_back(row);
  }
  if (format == FindFormat::Csv) return rtl::Utf8ToCp1251(CsvRows(rows));
  std::vector<bool> right = {false, false, true, false, false};
  for (std::size_t i = 0; i < MetalCount; ++i) right.push_back(true);
  return Table(rows, right);
}

std::string FormatFindings(CheckFormat format, const std::vector<Finding>& findings) {
  if (format == CheckFormat::Json) {
    Json list = Json::array();
    for (const Finding& f : findings)
      list.push_back(Json{{"file", f.File}, {"line", f.Line}, {"code", f.Code}, {"message", f.Message}});
    return list.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  std::string out;
  for (const Finding& f : findings) {
    out += f.File;
    if (f.Line > 0) out.append(":").append(std::to_string(f.Line));
    out.append(": ").append(f.Code).append(": ").append(f.Message).append("\n");
  }
  return out;
}

}  // namespace tally
