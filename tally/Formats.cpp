#include "tally/Formats.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "rtl/Cp1251.h"

namespace tally {
namespace {

using Json = nlohmann::ordered_json;

// Text from the data and lists is Windows-1251, while every output is built in UTF-8.
std::string U(std::string_view cp1251) { return rtl::Cp1251ToUtf8(cp1251); }

// Only a Number figure is shown. No figure and a bad figure both give an empty cell.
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
  // Anything else is returned unchanged, such as ё (U+0451), a capital or a Latin letter.
  if (first < 0x430 || first > 0x44F) return std::string(utf8Russian);
  std::string s;
  rtl::AppendUtf8(s, first - 0x20);
  // n is the byte length of the first character, so the rest is copied unchanged.
  s += utf8Russian.substr(static_cast<std::size_t>(n));
  return s;
}

namespace {

// Rows of cells in one buffer: a table of 100,000 rows as vectors of strings took a million
// allocations and tens of megabytes.
class Cells {
 public:
  // Each cell adds only its bytes and an end offset. Cell i runs from the end of cell i-1 to its
  // own end.
  void Add(std::string_view cell) {
    text_ += cell;
    ends_.push_back(text_.size());
  }
  // A row is known only by the number of cells added so far. An EndRow with no Add between records
  // an empty row.
  void EndRow() { rowEnds_.push_back(ends_.size()); }
  std::size_t Rows() const { return rowEnds_.size(); }
  std::size_t Count() const { return ends_.size(); }
  std::size_t Bytes() const { return text_.size(); }
  // rowEnds_ indexes ends_, so one row's cells are ends_ indices RowBegin to RowEnd.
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

// The cells of one row, kept between rows so that a long table reuses their buffers.
class RowCells {
 public:
  // Strings past count_ are cleared and reused instead of being created, so their capacity
  // outlives the row.
  std::string& Add() {
    if (count_ == cells_.size()) cells_.emplace_back();
    std::string& cell = cells_[count_++];
    cell.clear();
    return cell;
  }
  void Add(std::string_view text) { Add().assign(text); }
  // Only the count is reset: the strings and their buffers stay for the next row.
  void Clear() { count_ = 0; }
  // Hands the row to `row`, then starts the next.
  template <class RowFn>
  void EndRow(RowFn& row) {
    row(*this);
    Clear();
  }
  std::size_t Size() const { return count_; }
  // Only indices below Size() belong to the current row. Higher ones hold stale text.
  std::string_view operator[](std::size_t i) const { return cells_[i]; }

 private:
  std::vector<std::string> cells_;
  std::size_t count_ = 0;
};

// Output made in a buffer and handed to the sink a piece at a time.
class Pieces {
 public:
  explicit Pieces(TextSink& sink) : sink_(sink) {}
  std::string& Text() { return text_; }
  void Step() {
    // Text reaches the sink only at 64 KiB or on Flush. Nothing flushes on destruction, so each
    // writer ends with Flush.
    if (text_.size() >= kPiece) Flush();
  }
  void Flush() {
    if (text_.empty()) return;
    sink_.Write(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kPiece = std::size_t(1) << 16;
  TextSink& sink_;
  std::string text_;
};

class StringSink final : public TextSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  // Everything the writers send goes into the referenced string, which FormatTally returns.
  void Write(std::string_view bytes) override { out_ += bytes; }

 private:
  std::string& out_;
};

// Plain columns for a terminal: each column as wide as its widest cell (in display width).
template <class Row>
void Widen(std::vector<std::size_t>& width, const Row& row) {
  // The width vector grows to the longest row, and a column a row lacks keeps its width.
  if (width.size() < row.Size()) width.resize(row.Size(), 0);
  for (std::size_t c = 0; c < row.Size(); ++c) width[c] = std::max(width[c], DisplayWidth(row[c]));
}

// One row of them: padded by display width, two spaces apart, no trailing spaces.
template <class Row>
void AppendPadded(std::string& out, const Row& row, const std::vector<std::size_t>& width,
                  const std::vector<bool>& right) {
  const std::size_t start = out.size();
  for (std::size_t c = 0; c < row.Size(); ++c) {
    const std::string_view cell = row[c];
    // This needs widths from Widen over the same rows, or the unsigned subtraction wraps.
    const std::size_t pad = width[c] - DisplayWidth(cell);
    if (c) out += "  ";
    // Columns without an entry in right are left-aligned.
    if (c < right.size() && right[c]) out.append(pad, ' ').append(cell);
    else out.append(cell).append(pad, ' ');
  }
  while (out.size() > start && out.back() == ' ') out.pop_back();
  out += '\n';
}

// A row of a Cells table, as AppendPadded and AppendCsvRow read one.
struct CellsRow {
  const Cells& cells;
  std::size_t row;
  // A view onto one stored row, giving the Size and operator[] that the row templates expect.
  std::size_t Size() const { return cells.RowEnd(row) - cells.RowBegin(row); }
  std::string_view operator[](std::size_t i) const { return cells.Cell(cells.RowBegin(row) + i); }
};

std::string Table(const Cells& cells, const std::vector<bool>& right) {
  std::vector<std::size_t> width;
  // Two passes: every width is known before the first row is padded.
  for (std::size_t r = 0; r < cells.Rows(); ++r) Widen(width, CellsRow{cells, r});
  std::string out;
  for (std::size_t r = 0; r < cells.Rows(); ++r) AppendPadded(out, CellsRow{cells, r}, width, right);
  return out;
}

// A number as the formats write it: an optional minus, digits, a decimal comma or point.
bool IsPlainNumber(std::string_view s) {
  // Example: "-12,5" and "1.2.3" pass. "-" and "-," fail because they hold no digit.
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  return !s.empty() && s.find_first_not_of("0123456789,.") == std::string_view::npos &&
         s.find_first_of("0123456789") != std::string_view::npos;
}

// A field of the csv dialect: quoted when it holds the separator, a quote or a line end. Text from
// a list or a data file that a spreadsheet would take for a formula (= + - @ first) is kept as text
// by a leading apostrophe; the figures we write are numbers and stay as they are.
void AppendCsvField(std::string& out, std::string_view field) {
  // "=A1" becomes "'=A1". "-12,5" stays as it is because it is a plain number, while "-abc" gets
  // the apostrophe.
  const bool formula = !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos &&
                       !IsPlainNumber(field);
  // Quotes inside are doubled: a"b becomes "a""b". The apostrophe goes inside the quotes.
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

template <class Row>
void AppendCsvRow(std::string& out, const Row& row) {
  for (std::size_t i = 0; i < row.Size(); ++i) {
    if (i) out += ';';
    AppendCsvField(out, row[i]);
  }
  // Fields are joined by semicolons, and each row ends with CR LF whatever the platform.
  out += "\r\n";
}

std::string CsvRows(const Cells& cells) {
  std::string out;
  // Space is reserved for the bytes, an eighth more for quoting, four per row and one per cell for
  // separators and line ends.
  out.reserve(cells.Bytes() + cells.Bytes() / 8 + 4 * cells.Rows() + cells.Count());  // separators, quotes, CR LF
  for (std::size_t r = 0; r < cells.Rows(); ++r) AppendCsvRow(out, CellsRow{cells, r});
  return out;
}

// CSV rows made one at a time into the output, in UTF-8 or Windows-1251.
class CsvPieces {
 public:
  CsvPieces(TextSink& sink, bool utf8) : out_(sink), utf8_(utf8) {}
  // In UTF-8 the row goes straight into the buffer. Otherwise it is built in line_ and converted
  // one row at a time, so no whole-table copy is kept.
  void Row(const RowCells& row) {
    if (utf8_) {
      AppendCsvRow(out_.Text(), row);
    } else {
      line_.clear();
      AppendCsvRow(line_, row);
      out_.Text() += rtl::Utf8ToCp1251(line_);
    }
    out_.Step();
  }
  Pieces& Out() { return out_; }

 private:
  Pieces out_;
  bool utf8_;
  std::string line_;
};

// Gives "name (group, source)", as used in the reasons for lines left out.
std::string EntryRef(const Entry& e) { return U(e.Name()) + " (" + GroupCaption(e.Group) + ", " + SourceOf(e) + ")"; }

}  // namespace

// It starts with the match reason, then the shown candidates, then " и ещё N" for the ones not
// listed. Example: 5 candidates with 3 shown gives " и ещё 2". Suggestions follow last.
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
    for (std::size_t i = 0; i < l.match.suggestions.size(); ++i)
      s += (i ? ", " : "") + EntryRef(*l.match.suggestions[i]);
  }
  return s;
}

namespace {

// Always at least two decimals, and never rounds: the value must already be whole kopecks, as
// MoneyValue gives.
std::string Money(const Decimal& d, char mark) { return d.ToString(mark, 2); }

// "всего 12,30 руб., к оплате 100 %, цены Банка России на 2026-12-02; без цены: рутений 0,3 г"
std::string ValueNote(const Valuation& v) {
  const std::string dates = PriceDatesText(v), unpriced = UnpricedText(v);
  return "всего " + Money(v.TotalRub, ',') + " руб., к оплате " + v.PayablePercent.ToString(',') + " %" +
         (dates.empty() ? "" : ", " + dates) + (unpriced.empty() ? "" : "; без цены: " + unpriced);
}

// The rows of the csv forms, each handed to `row` when it is complete.
template <class RowFn>
void CsvTable(const TallyResult& r, const TallyOutputContext& context, RowFn&& row) {
  RowCells cells;
  static constexpr const char* kLineHeads[] = {"Строка",       "Исходный текст", "Количество", "Статус", "Группа",
                                               "Наименование", "По справочнику", "Источник",   "Пример"};
  for (const char* head : kLineHeads) cells.Add(head);
  // The per-piece columns for every metal come first, then the total columns, in the same
  // AllMetals order used by every row below.
  for (const Metal m : AllMetals) cells.Add(Capitalised(Info(m).Russian) + ", мг/шт.");
  for (const Metal m : AllMetals) cells.Add(Capitalised(Info(m).Russian) + ", мг всего");
  cells.Add("Пояснение");
  cells.EndRow(row);
  // Every line is written, matched or not. A line that did not match leaves the metal columns
  // empty and gets its reason under «Пояснение».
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
    cells.EndRow(row);
  }
  // A row below the lines: its caption under «Исходный текст», a note under «Пример», the per-piece
  // columns empty; then a figure under each metal's total, from the one count of the columns above.
  const auto lead = [&](const char* caption, const char* note) {
    cells.Add("");
    cells.Add(caption);
    // With 9 heads this adds 6 empty cells, for heads 2 to 7, so the note lands under the ninth
    // head, «Пример».
    for (std::size_t i = 2; i + 1 < std::size(kLineHeads); ++i) cells.Add("");
    cells.Add(note);
    for (std::size_t i = 0; i < MetalCount; ++i) cells.Add("");
  };
  const auto totals = [&](const char* caption, const PerMetal<Decimal>& v) {
    lead(caption, r.IncludesExamples ? "включая примеры" : "");
    // Each totals row then adds MetalCount figures and an empty «Пояснение», so it is as wide as
    // the header.
    for (const Metal m : AllMetals) cells.Add(v[Index(m)].ToString(','));
    cells.Add("");
    cells.EndRow(row);
  };
  totals("Итого, мг", r.TotalMg);
  totals("Итого, г", r.TotalG);
  if (const Valuation* v = context.Value) {
    lead("Стоимость, руб.", "");
    for (const Metal m : AllMetals) cells.Add(v->Rub[Index(m)] ? Money(*v->Rub[Index(m)], ',') : "");
    // The whole value note goes in the «Пояснение» column of the cost row.
    cells.Add(ValueNote(*v));
    cells.EndRow(row);
    // The price date row appears only when the valuation has dates to show.
    if (!PriceDatesText(*v).empty()) {
      lead("Цена на дату", "");
      for (const Metal m : AllMetals) cells.Add(v->Rub[Index(m)] ? v->Dates[Index(m)] : "");
      cells.Add("");
      cells.EndRow(row);
    }
  }
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8) { return rtl::Utf8Length(utf8); }

std::optional<TallyFormat> ParseTallyFormat(std::string_view name) {
  // Names must match exactly and case-sensitively. Any other name gives nullopt.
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

namespace {

// The rows of the text table, each handed to `row` when it is complete: the table is made twice,
// once for the columns' widths and once to write it, so that no row is kept.
template <class RowFn>
void TextTable(const TallyResult& r, const TallyOutputContext& context, RowFn&& row) {
  // Rows come out in the same order on every call, so the widths from the first pass fit the
  // second.
  RowCells cells;
  cells.Add("Стр.");
  cells.Add("Наименование");
  cells.Add("Кол-во");
  for (const Metal m : AllMetals) cells.Add(std::string(Info(m).Column) + ", мг");
  cells.Add("По справочнику");
  cells.Add("Источник");
  cells.EndRow(row);
  for (const TallyLine& l : r.Lines) {
    // Only matched lines go in the table. For those it relies on an entry and a quantity being
    // set.
    if (l.match.fate != Fate::Matched) continue;
    const Entry& e = *l.match.entry;
    cells.Add(std::to_string(l.Line));
    std::string& name = cells.Add();
    name = U(l.Name);
    // The asterisk is explained by the footnote that WriteTallyText adds.
    if (l.Example) name += " *";
    cells.Add(std::to_string(*l.Quantity));
    for (const Metal m : AllMetals) cells.Add(l.TotalMg[Index(m)].ToString(','));
    cells.Add(U(e.Name()));
    cells.Add(SourceOf(e));
    cells.EndRow(row);
  }
  const auto totals = [&](const char* caption, const PerMetal<Decimal>& v) {
    cells.Add("");
    cells.Add(caption);
    cells.Add("");
    for (const Metal m : AllMetals) cells.Add(v[Index(m)].ToString(','));
    cells.EndRow(row);
  };
  totals("Итого, мг", r.TotalMg);
  totals("Итого, г", r.TotalG);
  if (const Valuation* v = context.Value) {
    cells.Add("");
    cells.Add("Стоимость, руб.");
    cells.Add("");
    // A metal without a price shows a dash, where the CSV form leaves the cell empty.
    for (const Metal m : AllMetals) cells.Add(v->Rub[Index(m)] ? Money(*v->Rub[Index(m)], ',') : "—");
    cells.EndRow(row);
  }
}

void WriteTallyText(const TallyResult& r, const TallyOutputContext& context, TextSink& sink) {
  std::vector<std::size_t> width;
  TextTable(r, context, [&](const RowCells& row) { Widen(width, row); });
  // The line number and quantity are right-aligned, as are the metal columns. The last two columns
  // have no entry, so they stay left-aligned.
  std::vector<bool> right = {true, false, true};
  for (std::size_t i = 0; i < MetalCount; ++i) right.push_back(true);
  Pieces out(sink);
  TextTable(r, context, [&](const RowCells& row) {
    AppendPadded(out.Text(), row, width, right);
    out.Step();
  });
  // The footer goes into the same buffer after the table rows.
  std::string& text = out.Text();
  if (const Valuation* v = context.Value) {
    const std::string dates = PriceDatesText(*v), unpriced = UnpricedText(*v);
    text += "Всего: " + Money(v->TotalRub, ',') + " руб. (к оплате " + v->PayablePercent.ToString(',') + " %" +
            (dates.empty() ? "" : ", " + dates) + ")" + (unpriced.empty() ? "" : "; без цены: " + unpriced) + "\n";
  }
  if (r.IncludesExamples) text += "* пример: цифры примерные, итог их включает\n";
  if (r.LeftOut > 0) {
    text += "\nНе учтены (" + std::to_string(r.LeftOut) + "):\n";
    for (const TallyLine& l : r.Lines)
      if (l.match.fate != Fate::Matched) {
        text += "  стр. " + std::to_string(l.Line) + ": «" + U(l.Input) + "»: " + FateRussian(l.match.fate) + ": " +
                LeftOutReason(l) + "\n";
        // A long list of lines left out is also handed on in pieces.
        out.Step();
      }
  }
  out.Flush();
}

// A JSON string as the library's dump writes it (no ASCII escapes): a quote, a backslash and the
// control characters escaped, the short forms where JSON has them, lowercase hex otherwise. A text
// that is not UTF-8 goes through the library itself, which replaces what is not.
void AppendJsonString(std::string& out, std::string_view s) {
  // Only valid UTF-8 is escaped here. Anything else goes through the library, which replaces bad
  // bytes.
  if (!rtl::IsValidUtf8(s)) {
    out += Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // a run of bytes that need no escape is appended at once
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Bytes from 0x20 up, except a quote and a backslash, pass unchanged, including DEL and UTF-8
    // bytes above 0x7F.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(s, plain, s.size() - plain);
  out += '"';
}

// A member "name": value at the given indent, with the comma a member before the last has.
class JsonMembers {
 public:
  JsonMembers(std::string& out, std::size_t indent) : out_(out), indent_(indent) {}
  // A comma goes before every member but the first, so the last member is never followed by one.
  std::string& Next(std::string_view name) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_.append(indent_, ' ');
    out_ += '"';
    out_ += name;  // our own names: nothing to escape
    out_ += "\": ";
    return out_;
  }
  void String(std::string_view name, std::string_view value) { AppendJsonString(Next(name), value); }
  void Null(std::string_view name) { Next(name) += "null"; }
  void Bool(std::string_view name, bool value) { Next(name) += value ? "true" : "false"; }
  void Number(std::string_view name, std::int64_t value) { Next(name) += std::to_string(value); }
  // The members' closing brace at the indent of the object's opening.
  void End() {
    out_ += '\n';
    // indent must be at least 2.
    out_.append(indent_ - 2, ' ');
    out_ += '}';
  }

 private:
  std::string& out_;
  std::size_t indent_;
  bool first_ = true;
};

// {metal: value or null}, its members at `indent`.
template <class ValueOf>
void AppendMetalObject(std::string& out, std::size_t indent, ValueOf&& valueOf) {
  out += '{';
  JsonMembers o(out, indent);
  for (const Metal m : AllMetals) {
    // nullopt becomes a JSON null.
    const std::optional<std::string> v = valueOf(m);
    if (v) o.String(Info(m).Key, *v);
    else o.Null(Info(m).Key);
  }
  o.End();
}

void AppendEntryJson(std::string& out, std::size_t indent, const Entry& e) {
  out += '{';
  JsonMembers o(out, indent);
  o.String("group", GroupCaption(e.Group));
  o.String("name", U(e.Name()));
  o.String("source", SourceOf(e));
  o.Bool("example", e.Example);
  o.End();
}

// One line's object, as it stands in the whole document: its members at six spaces.
void AppendLineJson(std::string& out, const TallyLine& l) {
  const Entry* e = l.match.entry;
  out += "    {";
  // The document's top members are at 2 spaces and the lines array at 4, so line members are at 6
  // and the metal objects at 8.
  JsonMembers o(out, 6);
  o.Number("line", l.Line);
  o.String("input", U(l.Input));
  if (l.Quantity) o.Number("quantity", *l.Quantity);
  else o.Null("quantity");
  o.String("status", FateName(l.match.fate));
  if (e) o.String("group", GroupCaption(e->Group));
  else o.Null("group");
  if (e) o.String("name", U(e->Name()));
  else o.Null("name");
  if (l.Name.empty()) o.Null("written_name");
  else o.String("written_name", U(l.Name));
  if (e) o.String("source", SourceOf(*e));
  else o.Null("source");
  o.Bool("example", l.Example);
  if (l.match.fate == Fate::Matched) {
    AppendMetalObject(o.Next("per_piece_mg"), 8, [&](Metal m) -> std::optional<std::string> {
      const Figure& f = l.PerPiece[Index(m)];
      if (f.kind != Figure::Number) return std::nullopt;
      return f.value.ToString('.');
    });
    AppendMetalObject(o.Next("total_mg"), 8,
                      [&](Metal m) -> std::optional<std::string> { return l.TotalMg[Index(m)].ToString('.'); });
  } else {
    o.Null("per_piece_mg");
    o.Null("total_mg");
  }
  std::string& candidates = o.Next("candidates");
  if (l.match.candidates.empty() && l.match.suggestions.empty()) {
    candidates += "[]";
  } else {
    candidates += '[';
    bool first = true;
    // Candidates come first, then suggestions, in one array, with no mark telling them apart.
    for (const auto* list : {&l.match.candidates, &l.match.suggestions})
      for (const Entry* c : *list) {
        candidates += first ? "\n        " : ",\n        ";
        first = false;
        // The entry objects open at 8 spaces, and their members are at 10.
        AppendEntryJson(candidates, 10, *c);
      }
    candidates += "\n      ]";
  }
  if (l.match.reason.empty()) o.Null("message");
  else o.String("message", l.match.reason);
  o.End();
}

Json MetalObject(const PerMetal<Decimal>& v) {
  Json o = Json::object();
  // Values are written as strings with a point, so the decimals stay exact and are not turned into
  // floating point.
  for (const Metal m : AllMetals) o[std::string(Info(m).Key)] = v[Index(m)].ToString('.');
  return o;
}

void WriteTallyJson(const TallyResult& r, const TallyOutputContext& context, TextSink& sink) {
  Pieces out(sink);
  std::string& text = out.Text();
  // The head and the lines are written by hand so that they can be flushed as each line ends.
  text = "{\n  \"data\": ";
  AppendJsonString(text, context.DataFolder);
  text += ",\n  \"lines\": ";
  if (r.Lines.empty()) text += "[]";
  else text += "[\n";
  for (std::size_t n = 0; n < r.Lines.size(); ++n) {
    AppendLineJson(text, r.Lines[n]);
    // The array is closed after the last line. An empty array was already written as [] above.
    text += n + 1 < r.Lines.size() ? ",\n" : "\n  ]";
    out.Step();
  }
  // The members after "lines" are few: the library writes them, as they follow in the whole document.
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
  // Its opening "{\n" off.
  text += ",\n";
  // The dump is indented by 2, so its members line up with "data" and "lines". Its closing brace
  // closes the whole document.
  text += std::string_view(rest.dump(2, ' ', false, Json::error_handler_t::replace)).substr(2);
  text += '\n';
  out.Flush();
}

void WriteTallyCsv(const TallyResult& r, const TallyOutputContext& context, bool utf8, TextSink& sink) {
  CsvPieces csv(sink, utf8);
  // Only the UTF-8 form gets a byte order mark, placed before the first row.
  if (utf8) csv.Out().Text() = "\xEF\xBB\xBF";
  CsvTable(r, context, [&](const RowCells& row) { csv.Row(row); });
  csv.Out().Flush();
}

void WriteTallyGost(const TallyResult& r, TextSink& sink) {
  // The GOST form is always in Windows-1251.
  CsvPieces csv(sink, false);
  RowCells cells;
  for (const char* head : {"Наименование", "Обозначение", "Количество, шт."}) cells.Add(head);
  for (const Metal m : AllMetals) {
    cells.Add(Capitalised(Info(m).Russian) + ", г в 1 шт.");
    cells.Add(Capitalised(Info(m).Russian) + ", г всего");
  }
  csv.Row(cells);
  for (const TallyLine& l : r.Lines) {
    if (l.match.fate != Fate::Matched) continue;
    const Entry& e = *l.match.entry;
    cells.Clear();
    cells.Add(U(l.Name));
    cells.Add(U(e.DecimalNumber()));
    cells.Add(std::to_string(*l.Quantity));
    for (const Metal m : AllMetals) {
      // mg becomes g by dividing by 10^3. This is exact for figures of at most 9 decimals, since 9
      // + 3 fits the 12 kept. Example: 1234,5 mg gives 1,2345 g.
      cells.Add(l.PerPiece[Index(m)].Mg().DividedByPow10(3).ToString(','));
      cells.Add(l.TotalMg[Index(m)].DividedByPow10(3).ToString(','));
    }
    csv.Row(cells);
  }
  cells.Clear();
  for (const char* cell : {"Итого", "", ""}) cells.Add(cell);
  for (const Metal m : AllMetals) {
    // The totals row leaves each per-piece column empty and puts the total in grams beside it.
    cells.Add("");
    cells.Add(r.TotalG[Index(m)].ToString(','));
  }
  csv.Row(cells);
  csv.Out().Flush();
}

}  // namespace

void WriteTally(TallyFormat format, const TallyResult& result, const TallyOutputContext& context, TextSink& sink,
                std::vector<std::string>* warnings) {
  switch (format) {
    case TallyFormat::Text: return WriteTallyText(result, context, sink);
    case TallyFormat::Json: return WriteTallyJson(result, context, sink);
    case TallyFormat::Csv: return WriteTallyCsv(result, context, false, sink);
    case TallyFormat::CsvUtf8: return WriteTallyCsv(result, context, true, sink);
    // The 1C line is made whole, and it is the only form that produces warnings.
    case TallyFormat::OneC: return sink.Write(FormatTally1C(result, warnings));
    case TallyFormat::Gost: return WriteTallyGost(result, sink);
  }
}

std::string FormatTally(TallyFormat format, const TallyResult& result, const TallyOutputContext& context,
                        std::vector<std::string>* warnings) {
  std::string out;
  StringSink sink(out);
  WriteTally(format, result, context, sink, warnings);
  return out;
}

std::string FormatTallyText(const TallyResult& r, const TallyOutputContext& context) {
  return FormatTally(TallyFormat::Text, r, context);
}

std::string FormatTallyJson(const TallyResult& r, const TallyOutputContext& context) {
  return FormatTally(TallyFormat::Json, r, context);
}

std::string FormatTallyCsv(const TallyResult& r, const TallyOutputContext& context, bool utf8) {
  return FormatTally(utf8 ? TallyFormat::CsvUtf8 : TallyFormat::Csv, r, context);
}

std::string FormatTally1C(const TallyResult& r, std::vector<std::string>* warnings) {
  // Example shape: "&" + code + grams for each metal, joined by ";", then "&". When every total is
  // zero, the result is "&&".
  std::string out = "&";
  bool first = true;
  for (const Metal m : AllMetals) {
    const Decimal& g = r.TotalG[Index(m)];
    // A metal with zero grams is left out.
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

// The GOST form reads no valuation, so an empty context is passed.
std::string FormatTallyGost(const TallyResult& r) { return FormatTally(TallyFormat::Gost, r, {}); }

std::string FormatFind(FindFormat format, const std::vector<const Entry*>& entries) {
  // JSON is built by the library as a whole, not in pieces.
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
                                       : f.IsBad()              ? Json(U(e->FigureText(m)))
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
  // The CSV and text listings both use a decimal comma.
  const char mark = ',';
  for (const Entry* e : entries) {
    cells.Add(GroupCaption(e->Group));
    cells.Add(SourceOf(*e));
    cells.Add(U(e->Number()));
    cells.Add(U(e->DecimalNumber()));
    cells.Add(U(e->Name()));
    for (const Metal m : AllMetals) {
      const Figure f = e->FigureOf(m);
      // A bad figure is shown as written in the data file, in both CSV and text.
      cells.Add(f.IsBad() ? U(e->FigureText(m)) : Shown(f, mark));
    }
    cells.Add(U(e->Note()));
    cells.EndRow();
  }
  // The whole CSV is made in UTF-8, then converted at once.
  if (format == FindFormat::Csv) return rtl::Utf8ToCp1251(CsvRows(cells));
  // The entry number and the metal columns are right-aligned.
  std::vector<bool> right = {false, false, true, false, false};
  for (std::size_t i = 0; i < MetalCount; ++i) right.push_back(true);
  return Table(cells, right);
}

std::string FormatFindings(CheckFormat format, const std::vector<Finding>& findings) {
  if (format == CheckFormat::Json) {
    Json list = Json::array();
    for (const Finding& f : findings)
      list.push_back(
          Json{{"file", f.File}, {"line", f.Line}, {"code", f.Code}, {"message", f.Message}, {"note", f.Note}});
    return list.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  std::string out;
  for (const Finding& f : findings) {
    out += f.File;
    // A line of 0 or less is omitted, giving "file: code: message". The note is given only in
    // JSON.
    if (f.Line > 0) out.append(":").append(std::to_string(f.Line));
    out.append(": ").append(f.Code).append(": ").append(f.Message).append("\n");
  }
  return out;
}

}  // namespace tally
