#include "tally/Formats.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "rtl/Cp1251.h"

namespace tally {
namespace {

using Json = nlohmann::ordered_json;

std::string U(std::string_view cp1251) { return rtl::Cp1251ToUtf8(cp1251); }

std::string Shown(const Figure& f, char mark) { return f.kind == Figure::Number ? f.value.ToString(mark) : ""; }

}  // namespace

const char* FateRussian(Fate f) {
  switch (f) {
    case Fate::Matched: return "учтена";
    case Fate::Ambiguous: return "неоднозначна";
    case Fate::Unmatched: return "не найдена";
    case Fate::Invalid: return "ошибка";
  }
  return "";
}

std::string Capitalised(std::string_view utf8Russian) {
  // The metal names start with a small Russian letter а..я: its capital is 0x20 below.
  char32_t first = 0;
  const int n = rtl::Utf8Sequence(utf8Russian.data(), utf8Russian.data() + utf8Russian.size(), &first);
  if (first < 0x430 || first > 0x44F) return std::string(utf8Russian);
  std::string s;
  rtl::AppendUtf8(s, first - 0x20);
  s += utf8Russian.substr(static_cast<std::size_t>(n));
  return s;
}

namespace {

// Rows of cells in one buffer: a table of 100,000 rows as vectors of strings took a million
// allocations and tens of megabytes.
class Cells {
 public:
  void Add(std::string_view cell) {
    text_ += cell;
    ends_.push_back(text_.size());
  }
  void EndRow() { rowEnds_.push_back(ends_.size()); }
  void Reserve(std::size_t rows, std::size_t bytesPerRow, std::size_t columns) {
    text_.reserve(rows * bytesPerRow);
    ends_.reserve(rows * columns);
    rowEnds_.reserve(rows);
  }
  std::size_t Rows() const { return rowEnds_.size(); }
  std::size_t Count() const { return ends_.size(); }
  std::size_t Bytes() const { return text_.size(); }
  std::size_t RowBegin(std::size_t row) const { return row ? rowEnds_[row - 1] : 0; }
  std::size_t RowEnd(std::size_t row) const { return rowEnds_[row]; }
  std::string_view Cell(std::size_t i) const {
    const std::size_t begin = i ? ends_[i - 1] : 0;
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;     // where each cell ends in text_
  std::vector<std::size_t> rowEnds_;  // where each row ends in ends_
};

// Plain columns for a terminal: padded by display width, two spaces apart, no trailing spaces.
std::string Table(const Cells& cells, const std::vector<bool>& right) {
  std::vector<std::size_t> width;
  for (std::size_t r = 0; r < cells.Rows(); ++r)
    for (std::size_t i = cells.RowBegin(r), c = 0; i < cells.RowEnd(r); ++i, ++c) {
      if (width.size() <= c) width.resize(c + 1, 0);
      width[c] = std::max(width[c], DisplayWidth(cells.Cell(i)));
    }
  std::size_t lineWidth = 0;
  for (const std::size_t w : width) lineWidth += w + 2;
  std::string out;
  // A Cyrillic letter takes two bytes for its one column: room for twice the columns, so that a
  // long table is not copied again and again as it grows.
  out.reserve(cells.Rows() * (2 * lineWidth + 1));
  std::string line;
  for (std::size_t r = 0; r < cells.Rows(); ++r) {
    line.clear();
    for (std::size_t i = cells.RowBegin(r), c = 0; i < cells.RowEnd(r); ++i, ++c) {
      const std::string_view cell = cells.Cell(i);
      const std::size_t pad = width[c] - DisplayWidth(cell);
      if (c) line += "  ";
      if (c < right.size() && right[c]) line.append(pad, ' ').append(cell);
      else line.append(cell).append(pad, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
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
void AppendCsvField(std::string& out, std::string_view field) {
  const bool formula =
      !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos && !IsPlainNumber(field);
  const bool quoted = field.find_first_of(";\"\r\n") != std::string_view::npos;
  if (quoted) out += '"';
  if (formula) out += '\'';
  if (!quoted) {
    out += field;
    return;
  }
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string CsvRows(const Cells& cells) {
  std::string out;
  out.reserve(cells.Bytes() + cells.Bytes() / 8 + 4 * cells.Rows() + cells.Count());  // separators, quotes, CR LF
  for (std::size_t r = 0; r < cells.Rows(); ++r) {
    for (std::size_t i = cells.RowBegin(r); i < cells.RowEnd(r); ++i) {
      if (i > cells.RowBegin(r)) out += ';';
      AppendCsvField(out, cells.Cell(i));
    }
    out += "\r\n";
  }
  return out;
}

std::string EntryRef(const Entry& e) { return U(e.Name()) + " (" + GroupCaption(e.Group) + ", " + SourceOf(e) + ")"; }

}  // namespace

std::string LeftOutReason(const TallyLine& l) {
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

namespace {

Json MetalObject(const PerMetal<Decimal>& v) {
  Json o = Json::object();
  for (const Metal m : AllMetals) o[std::string(Info(m).Key)] = v[Index(m)].ToString('.');
  return o;
}

Json EntryJson(const Entry& e) {
  return Json{{"group", GroupCaption(e.Group)}, {"name", U(e.Name())}, {"source", SourceOf(e)}, {"example", e.Example}};
}

std::string Money(const Decimal& d, char mark) { return d.ToString(mark, 2); }

// "всего 12,30 руб., к оплате 100 %, цены Банка России на 2026-12-02; без цены: рутений 0,3 г"
std::string ValueNote(const Valuation& v) {
  const std::string dates = PriceDatesText(v), unpriced = UnpricedText(v);
  return "всего " + Money(v.TotalRub, ',') + " руб., к оплате " + v.PayablePercent.ToString(',') + " %" +
         (dates.empty() ? "" : ", " + dates) + (unpriced.empty() ? "" : "; без цены: " + unpriced);
}

Cells CsvTable(const TallyResult& r, const TallyOutputContext& context) {
  Cells cells;
  cells.Reserve(r.Lines.size() + 5, 180, 23);
  static constexpr const char* kLineHeads[] = {"Строка", "Исходный текст", "Количество", "Статус", "Группа",
                                               "Наименование", "По справочнику", "Источник", "Пример"};
  for (const char* head : kLineHeads) cells.Add(head);
  for (const Metal m : AllMetals) cells.Add(Capitalised(Info(m).Russian) + ", мг/шт.");
  for (const Metal m : AllMetals) cells.Add(Capitalised(Info(m).Russian) + ", мг всего");
  cells.Add("Пояснение");
  cells.EndRow();
  for (const TallyLine& l : r.Lines) {
    const Entry* e = l.match.entry;
    cells.Add(std::to_string(l.Line));
    cells.Add(U(l.Input));
    cells.Add(l.Quantity ? std::to_string(*l.Quantity) : "");
    cells.Add(FateRussian(l.match.fate));
    cells.Add(e ? GroupCaption(e->Group) : "");
    cells.Add(U(l.Name));
    cells.Add(e ? U(e->Name()) : "");
    cells.Add(e ? SourceOf(*e) : "");
    cells.Add(l.Example ? "пример" : "");
    const bool matched = l.match.fate == Fate::Matched;
    for (const Metal m : AllMetals) cells.Add(matched ? Shown(l.PerPiece[Index(m)], ',') : "");
    for (const Metal m : AllMetals) cells.Add(matched ? l.TotalMg[Index(m)].ToString(',') : "");
    cells.Add(matched ? "" : LeftOutReason(l));
    cells.EndRow();
  }
  // A row below the lines: its caption under «Исходный текст», a note under «Пример», the per-piece
  // columns empty; then a figure under each metal's total, from the one count of the columns above.
  const auto lead = [&](const char* caption, const char* note) {
    cells.Add("");
    cells.Add(caption);
    for (std::size_t i = 2; i + 1 < std::size(kLineHeads); ++i) cells.Add("");
    cells.Add(note);
    for (std::size_t i = 0; i < MetalCount; ++i) cells.Add("");
  };
  const auto totals = [&](const char* caption, const PerMetal<Decimal>& v) {
    lead(caption, r.IncludesExamples ? "включая примеры" : "");
    for (const Metal m : AllMetals) cells.Add(v[Index(m)].ToString(','));
    cells.Add("");
    cells.EndRow();
  };
  totals("Итого, мг", r.TotalMg);
  totals("Итого, г", r.TotalG);
  if (const Valuation* v = context.Value) {
    lead("Стоимость, руб.", "");
    for (const Metal m : AllMetals) cells.Add(v->Rub[Index(m)] ? Money(*v->Rub[Index(m)], ',') : "");
    cells.Add(ValueNote(*v));
    cells.EndRow();
    if (!PriceDatesText(*v).empty()) {
      lead("Цена на дату", "");
      for (const Metal m : AllMetals) cells.Add(v->Rub[Index(m)] ? v->Dates[Index(m)] : "");
      cells.Add("");
      cells.EndRow();
    }
  }
  return cells;
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) { return rtl::Utf8Length(utf8); }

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
  Cells cells;
  cells.Reserve(r.Lines.size() + 4, 110, 11);
  cells.Add("Стр.");
  cells.Add("Наименование");
  cells.Add("Кол-во");
  for (const Metal m : AllMetals) cells.Add(std::string(Info(m).Column) + ", мг");
  cells.Add("По справочнику");
  cells.Add("Источник");
  cells.EndRow();
  std::string name;
  for (const TallyLine& l : r.Lines) {
    if (l.match.fate != Fate::Matched) continue;
    const Entry& e = *l.match.entry;
    cells.Add(std::to_string(l.Line));
    name = U(l.Name);
    if (l.Example) name += " *";
    cells.Add(name);
    cells.Add(std::to_string(*l.Quantity));
    for (const Metal m : AllMetals) cells.Add(l.TotalMg[Index(m)].ToString(','));
    cells.Add(U(e.Name()));
    cells.Add(SourceOf(e));
    cells.EndRow();
  }
  const auto totals = [&](const char* caption, const PerMetal<Decimal>& v) {
    cells.Add("");
    cells.Add(caption);
    cells.Add("");
    for (const Metal m : AllMetals) cells.Add(v[Index(m)].ToString(','));
    cells.EndRow();
  };
  totals("Итого, мг", r.TotalMg);
  totals("Итого, г", r.TotalG);
  if (const Valuation* v = context.Value) {
    cells.Add("");
    cells.Add("Стоимость, руб.");
    cells.Add("");
    for (const Metal m : AllMetals) cells.Add(v->Rub[Index(m)] ? Money(*v->Rub[Index(m)], ',') : "—");
    cells.EndRow();
  }
  std::vector<bool> right = {true, false, true};
  for (std::size_t i = 0; i < MetalCount; ++i) right.push_back(true);
  std::string out = Table(cells, right);
  if (const Valuation* v = context.Value) {
    const std::string dates = PriceDatesText(*v), unpriced = UnpricedText(*v);
    out += "Всего: " + Money(v->TotalRub, ',') + " руб. (к оплате " + v->PayablePercent.ToString(',') + " %" +
           (dates.empty() ? "" : ", " + dates) + ")" + (unpriced.empty() ? "" : "; без цены: " + unpriced) + "\n";
  }
  if (r.IncludesExamples) out += "* пример: цифры примерные, итог их включает\n";
  if (r.LeftOut > 0) {
    out += "\nНе учтены (" + std::to_string(r.LeftOut) + "):\n";
    for (const TallyLine& l : r.Lines)
      if (l.match.fate != Fate::Matched)
        out += "  стр. " + std::to_string(l.Line) + ": «" + U(l.Input) + "»: " + FateRussian(l.match.fate) + ": " +
               LeftOutReason(l) + "\n";
  }
  return out;
}

std::string FormatTallyJson(const TallyResult& r, const TallyOutputContext& context) {
  const auto dump = [](const Json& j) { return j.dump(2, ' ', false, Json::error_handler_t::replace); };
  // Written a line at a time, each indented as it stands in the whole document: a tree of the
  // whole answer took a gigabyte for 100,000 lines.
  std::string out = "{\n  \"data\": " + dump(Json(context.DataFolder)) + ",\n  \"lines\": ";
  out.reserve(out.size() + r.Lines.size() * 1024 + 4096);  // some 700 bytes a line
  if (r.Lines.empty()) out += "[]";
  else out += "[\n";
  for (std::size_t n = 0; n < r.Lines.size(); ++n) {
    const TallyLine& l = r.Lines[n];
    const Entry* e = l.match.entry;
    const bool matched = l.match.fate == Fate::Matched;
    Json line;
    line["line"] = l.Line;
    line["input"] = U(l.Input);
    line["quantity"] = l.Quantity ? Json(*l.Quantity) : Json(nullptr);
    line["status"] = FateName(l.match.fate);
    line["group"] = e ? Json(GroupCaption(e->Group)) : Json(nullptr);
    line["name"] = e ? Json(U(e->Name())) : Json(nullptr);
    line["written_name"] = l.Name.empty() ? Json(nullptr) : Json(U(l.Name));
    line["source"] = e ? Json(SourceOf(*e)) : Json(nullptr);
    line["example"] = l.Example;
    if (matched) {
      Json perPiece = Json::object();
      for (const Metal m : AllMetals) {
        const Figure& f = l.PerPiece[Index(m)];
        perPiece[std::string(Info(m).Key)] = f.kind == Figure::Number ? Json(f.value.ToString('.')) : Json(nullptr);
      }
      line["per_piece_mg"] = std::move(perPiece);
      line["total_mg"] = MetalObject(l.TotalMg);
    } else {
      line["per_piece_mg"] = nullptr;
      line["total_mg"] = nullptr;
    }
    Json candidates = Json::array();
    for (const Entry* c : l.match.candidates) candidates.push_back(EntryJson(*c));
    for (const Entry* c : l.match.suggestions) candidates.push_back(EntryJson(*c));
    line["candidates"] = std::move(candidates);
    line["message"] = l.match.reason.empty() ? Json(nullptr) : Json(l.match.reason);
    // Strings are escaped, so every line end here is one of the layout's.
    out += "    ";
    const std::string text = dump(line);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
      out.append(text, at, end - at);
      if (text[end - 1] == '\n') out += "    ";
      at = end;
    }
    out += n + 1 < r.Lines.size() ? ",\n" : "\n  ]";
  }
  Json rest;
  rest["totals_mg"] = MetalObject(r.TotalMg);
  rest["totals_g"] = MetalObject(r.TotalG);
  rest["left_out"] = r.LeftOut;
  rest["includes_examples"] = r.IncludesExamples;
  if (const Valuation* v = context.Value) {
    Json value = Json::object();
    for (const Metal m : AllMetals)
      value[std::string(Info(m).Key)] = v->Rub[Index(m)] ? Json(Money(*v->Rub[Index(m)], '.')) : Json(nullptr);
    rest["value_rub"] = value;
    rest["value_total_rub"] = Money(v->TotalRub, '.');
    rest["price_date"] = v->Date.empty() ? Json(nullptr) : Json(v->Date);
    Json dates = Json::object(), unpriced = Json::object();
    for (const Metal m : AllMetals) {
      const std::string& d = v->Dates[Index(m)];
      dates[std::string(Info(m).Key)] = v->Rub[Index(m)] && !d.empty() ? Json(d) : Json(nullptr);
      const auto& g = v->UnpricedG[Index(m)];
      unpriced[std::string(Info(m).Key)] = g ? Json(g->ToString('.')) : Json(nullptr);
    }
    rest["price_dates"] = dates;
    rest["unpriced_g"] = unpriced;
    rest["payable_percent"] = v->PayablePercent.ToString('.');
  }
  // The rest of the members as they follow "lines" in the whole document: its opening "{\n" off.
  out += ",\n";
  out += std::string_view(dump(rest)).substr(2);
  out += '\n';
  return out;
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
  Cells cells;
  for (const char* head : {"Наименование", "Обозначение", "Количество, шт."}) cells.Add(head);
  for (const Metal m : AllMetals) {
    cells.Add(Capitalised(Info(m).Russian) + ", г в 1 шт.");
    cells.Add(Capitalised(Info(m).Russian) + ", г всего");
  }
  cells.EndRow();
  for (const TallyLine& l : r.Lines) {
    if (l.match.fate != Fate::Matched) continue;
    const Entry& e = *l.match.entry;
    cells.Add(U(l.Name));
    cells.Add(U(e.DecimalNumber()));
    cells.Add(std::to_string(*l.Quantity));
    for (const Metal m : AllMetals) {
      cells.Add(l.PerPiece[Index(m)].Mg().DividedByPow10(3).ToString(','));
      cells.Add(l.TotalMg[Index(m)].DividedByPow10(3).ToString(','));
    }
    cells.EndRow();
  }
  for (const char* cell : {"Итого", "", ""}) cells.Add(cell);
  for (const Metal m : AllMetals) {
    cells.Add("");
    cells.Add(r.TotalG[Index(m)].ToString(','));
  }
  cells.EndRow();
  return rtl::Utf8ToCp1251(CsvRows(cells));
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
  Cells cells;
  if (format == FindFormat::Csv) {
    for (const char* head : {"Группа", "Источник", "№ п/п", "Децимальный номер", "Наименование"}) cells.Add(head);
    for (const Metal m : AllMetals) cells.Add(Capitalised(Info(m).Russian) + ", мг/шт.");
  } else {
    for (const char* head : {"Группа", "Источник", "№", "Дец. номер", "Наименование"}) cells.Add(head);
    for (const Metal m : AllMetals) cells.Add(std::string(Info(m).Column) + ", мг");
  }
  cells.Add("Примечание");
  cells.EndRow();
  const char mark = ',';
  for (const Entry* e : entries) {
    cells.Add(GroupCaption(e->Group));
    cells.Add(SourceOf(*e));
    cells.Add(U(e->Number()));
    cells.Add(U(e->DecimalNumber()));
    cells.Add(U(e->Name()));
    for (const Metal m : AllMetals) {
      const Figure f = e->FigureOf(m);
      cells.Add(f.IsBad() ? U(e->FigureText(m)) : Shown(f, mark));
    }
    cells.Add(U(e->Note()));
    cells.EndRow();
  }
  if (format == FindFormat::Csv) return rtl::Utf8ToCp1251(CsvRows(cells));
  std::vector<bool> right = {false, false, true, false, false};
  for (std::size_t i = 0; i < MetalCount; ++i) right.push_back(true);
  return Table(cells, right);
}

std::string FormatFindings(CheckFormat format, const std::vector<Finding>& findings) {
  if (format == CheckFormat::Json) {
    Json list = Json::array();
    for (const Finding& f : findings)
      list.push_back(Json{{"file", f.File}, {"line", f.Line}, {"code", f.Code}, {"message", f.Message}, {"note", f.Note}});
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
