#include "tally/ActXlsx.h"

#include <locale.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "rtl/Cp1251.h"

namespace tally {
namespace {

// libxlsxwriter prints numbers with snprintf("%.16G"), which follows LC_NUMERIC: in a window
// whose locale writes a decimal comma the file would hold "1274,5" where XML needs "1274.5".
// The C locale for this thread while the workbook is written.
class CNumbers {
 public:
  CNumbers()
      : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))), old_(c_ ? uselocale(c_) : nullptr) {}
  ~CNumbers() {
    if (!c_) return;
    uselocale(old_);
    freelocale(c_);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  locale_t c_;
  locale_t old_;
};

// A cell holds a binary double. Every figure, total and sum of money here has at most 15
// significant digits in practice, and a double keeps 15 significant digits through the trip:
// from_chars gives the double nearest the exact decimal, the writer prints it with 16 digits, a
// spreadsheet reads that back and shows at most 15, which are the exact decimal's. A value with
// more significant digits cannot be kept so; the sheet says which those are, with their exact text.
double Double(const std::string& plain) {
  double d = 0;
  std::from_chars(plain.data(), plain.data() + plain.size(), d);
  return d;
}

int SignificantDigits(const std::string& plain) {
  int digits = 0, zeros = 0;  // zeros: trailing ones not yet known to be followed by a digit
  bool leading = true;
  for (const char c : plain) {
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    if (c == '0') {
      ++zeros;
    } else {
      digits += zeros + 1;
      zeros = 0;
    }
  }
  return plain.find('.') != std::string::npos ? digits : digits + zeros;
}

std::size_t Chars(const std::string& utf8) { return rtl::Utf8Length(utf8); }

std::string Cell(lxw_row_t row, lxw_col_t col) {
  char name[32];
  lxw_rowcol_to_cell(name, row, col);
  return name;
}

std::string Range(lxw_row_t firstRow, lxw_col_t col, lxw_row_t lastRow) {
  char range[64];
  lxw_rowcol_to_range(range, firstRow, col, lastRow, col);
  return range;
}

class Sheet {
 public:
  Sheet(lxw_workbook* book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {}

  // A number format with `decimals` fixed places and groups of thousands, italic for an example.
  lxw_format* NumberFormat(int decimals, bool italic = false, bool bold = false) {
    const int key = decimals * 4 + (italic ? 1 : 0) + (bold ? 2 : 0);
    auto& f = numbers_[key];
    if (!f) {
      f = workbook_add_format(book_);
      std::string code = "#,##0";
      if (decimals > 0) code.append(1, '.').append(static_cast<std::size_t>(decimals), '0');
      format_set_num_format(f, code.c_str());
      if (italic) format_set_italic(f);
      if (bold) format_set_bold(f);
    }
    return f;
  }
  lxw_format* TextFormat(bool italic = false, bool bold = false, bool wrap = false) {
    auto& f = texts_[(italic ? 1 : 0) + (bold ? 2 : 0) + (wrap ? 4 : 0)];
    if (!f) {
      f = workbook_add_format(book_);
      if (italic) format_set_italic(f);
      if (bold) format_set_bold(f);
      if (wrap) {
        format_set_text_wrap(f);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
      }
    }
    return f;
  }

  void Text(lxw_row_t row, lxw_col_t col, const std::string& text, lxw_format* format = nullptr) {
    if (text.empty()) return;
    worksheet_write_string(sheet_, row, col, text.c_str(), format);
    Measure(row, col, Chars(text));
  }
  // `what` names the cell for the note on inexact values: a text, or a function making it only
  // when such a note is due (a name built for every figure of a long list costs more than its cell).
  template <class What>
  void Number(lxw_row_t row, lxw_col_t col, const ActNumber& n, lxw_format* format, const What& what) {
    if (n.Empty()) return;
    worksheet_write_number(sheet_, row, col, Double(n.Plain), format);
    Keep(row, col, n, what);
  }
  // A formula whose stored result is the exact value, so that a reader that does not calculate
  // shows what the core worked out.
  template <class What>
  void Formula(lxw_row_t row, lxw_col_t col, const std::string& formula, const ActNumber& exact, lxw_format* format,
               const What& what) {
    worksheet_write_formula_num(sheet_, row, col, ("=" + formula).c_str(), format, Double(exact.Plain));
    Keep(row, col, exact, what);
  }
  // Column widths from what they hold; table columns only (the particulars above run wide).
  void Measure(lxw_row_t row, lxw_col_t col, std::size_t chars) {
    if (row < measureFrom_ || stop_) return;
    if (width_.size() <= col) width_.resize(col + 1, 0);
    width_[col] = std::max(width_[col], chars);
  }
  void MeasureFrom(lxw_row_t row) { measureFrom_ = row; }
  void StopMeasuring() { stop_ = true; }
  void SetWidths(std::size_t cap) {
    for (lxw_col_t c = 0; c < width_.size(); ++c)
      worksheet_set_column(sheet_, c, c, static_cast<double>(std::min(width_[c], cap)) + 2, nullptr);
  }
  const std::vector<std::string>& Inexact() const { return inexact_; }
  lxw_worksheet* Raw() const { return sheet_; }

 private:
  template <class What>
  void Keep(lxw_row_t row, lxw_col_t col, const ActNumber& n, const What& what) {
    // Shown with grouping, a number takes about a third more room than its digits.
    Measure(row, col, Chars(n.Plain) + Chars(n.Plain) / 3 + 1);
    if (SignificantDigits(n.Plain) <= 15) return;
    std::string named;
    if constexpr (std::is_invocable_v<What>) named = what();
    else named = what;
    inexact_.push_back(Cell(row, col) + " (" + named + "): точно " + n.Shown);
  }

  lxw_workbook* book_;
  lxw_worksheet* sheet_;
  std::map<int, lxw_format*> numbers_, texts_;
  std::vector<std::size_t> width_;
  lxw_row_t measureFrom_ = 0;
  bool stop_ = false;
  std::vector<std::string> inexact_;
};

int MaxDecimals(const std::vector<ActLine>& lines, const PerMetal<ActNumber> ActLine::*field, std::size_t metal,
                const ActNumber& total) {
  int d = total.Decimals;
  for (const ActLine& l : lines) d = std::max(d, (l.*field)[metal].Decimals);
  return std::min(d, 12);
}

// The library's own words are English; the user gets the reason in Russian.
std::string CloseFailure(lxw_error error) {
  switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "электронная таблица не записана: не хватило памяти";
    case LXW_ERROR_CREATING_XLSX_FILE: return "электронная таблица не записана: файл не создан";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return "электронная таблица не записана: не удалось записать временный файл";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return "электронная таблица не записана: ошибка записи (нет места на диске?)";
    default: return "электронная таблица не записана: ошибка libxlsxwriter " + std::to_string(static_cast<int>(error));
  }
}

std::string Person(const Signer& s) {
  if (s.Position.empty()) return s.Name;
  if (s.Name.empty()) return s.Position;
  return s.Position + ", " + s.Name;
}

}  // namespace

void WriteActXlsx(const ActDocument& act, const std::string& path) {
  const CNumbers cNumbers;
  lxw_workbook* book = workbook_new(path.c_str());
  if (!book) throw XlsxError("файл электронной таблицы не создан");
  lxw_worksheet* raw = workbook_add_worksheet(book, kXlsxSheet);
  Sheet sheet(book, raw);
  std::string title = act.Title + " " + act.Subject;
  lxw_doc_properties properties{};
  properties.title = title.data();
  workbook_set_properties(book, &properties);

  // The particulars: caption in A, value in B.
  lxw_row_t row = 0;
  lxw_format* bold = sheet.TextFormat(false, true);
  sheet.Text(row++, 0, title, bold);
  sheet.Text(row++, 0, act.DateLine);
  const auto field = [&](const char* caption, const std::string& value) {
    sheet.Text(row, 0, caption);
    sheet.Text(row, 1, value);
    ++row;
  };
  field("Организация:", act.Fields.Organisation);
  field("Подразделение:", act.Fields.Department);
  field("Основание:", act.Fields.Basis);
  field("Справочник:", "данные «" + act.DataName + "»");
  if (act.Priced) field("Цены:", act.PriceSource);
  if (!act.PriceDates.empty()) field(act.DatesDiffer ? "Даты цен различаются:" : "Дата цен:", act.PriceDates);
  if (!act.Unpriced.empty()) field("Без цены:", act.Unpriced + " (в стоимость не вошли)");
  if (!act.Fields.Chairman.Position.empty() || !act.Fields.Chairman.Name.empty())
    field("Председатель комиссии:", Person(act.Fields.Chairman));
  for (const Signer& m : act.Fields.Members) field("Член комиссии:", Person(m));
  if (!act.Fields.Responsible.Position.empty() || !act.Fields.Responsible.Name.empty())
    field("Материально ответственное лицо:", Person(act.Fields.Responsible));
  ++row;

  // The table: every line of the list, counted or not.
  const lxw_row_t heading = row;
  sheet.MeasureFrom(heading);
  enum : lxw_col_t { kRow, kName, kQuantity, kStatus, kGroup, kDataName, kSource, kExample, kPerPiece };
  const lxw_col_t kLineMg = kPerPiece + MetalCount, kWhy = kLineMg + MetalCount;
  lxw_format* headingFormat = sheet.TextFormat(false, true, true);
  const char* captions[] = {"№",      "Наименование",   "Количество, шт.", "Статус",
                            "Группа", "По справочнику", "Источник",        "Пример"};
  for (lxw_col_t c = 0; c < kPerPiece; ++c) sheet.Text(row, c, captions[c], headingFormat);
  for (const ActTotal& m : act.Metals) {
    sheet.Text(row, kPerPiece + static_cast<lxw_col_t>(m.Index), m.Column + ", мг/шт.", headingFormat);
    sheet.Text(row, kLineMg + static_cast<lxw_col_t>(m.Index), m.Column + ", мг всего", headingFormat);
  }
  sheet.Text(row, kWhy, "Пояснение", headingFormat);
  worksheet_freeze_panes(raw, heading + 1, 0);
  ++row;

  std::vector<int> perPieceDecimals, lineDecimals;
  for (const ActTotal& m : act.Metals) {
    perPieceDecimals.push_back(MaxDecimals(act.Lines, &ActLine::PerPieceMg, m.Index, {}));
    lineDecimals.push_back(MaxDecimals(act.Lines, &ActLine::TotalMg, m.Index, m.Mg));
  }
  // The formats of a line, plain and italic, looked up once for the whole table.
  lxw_format* const texts[2] = {sheet.TextFormat(false), sheet.TextFormat(true)};
  lxw_format* const counts[2] = {sheet.NumberFormat(0, false), sheet.NumberFormat(0, true)};
  std::vector<std::array<lxw_format*, 2>> perPieceFormats, lineFormats;
  for (std::size_t k = 0; k < act.Metals.size(); ++k) {
    perPieceFormats.push_back({sheet.NumberFormat(perPieceDecimals[k]), sheet.NumberFormat(perPieceDecimals[k], true)});
    lineFormats.push_back({sheet.NumberFormat(lineDecimals[k]), sheet.NumberFormat(lineDecimals[k], true)});
  }
  const lxw_row_t firstLine = row;
  for (const ActLine& l : act.Lines) {
    const bool italic = l.Example;
    lxw_format* text = texts[italic];
    worksheet_write_number(raw, row, kRow, l.Row, counts[italic]);
    sheet.Measure(row, kRow, std::to_string(l.Row).size());
    sheet.Text(row, kName, l.Name, text);
    // A quantity the list wrote as a number is one; a problem line's text stays text.
    if (l.Pieces) {
      worksheet_write_number(raw, row, kQuantity, static_cast<double>(*l.Pieces), counts[italic]);
      sheet.Measure(row, kQuantity, l.Quantity.size() + l.Quantity.size() / 3);
    } else {
      sheet.Text(row, kQuantity, l.Quantity, text);
    }
    sheet.Text(row, kStatus, l.Status, text);
    sheet.Text(row, kGroup, l.Group, text);
    sheet.Text(row, kDataName, l.DataName, text);
    sheet.Text(row, kSource, l.Source, text);
    sheet.Text(row, kExample, l.Example ? "пример" : "", text);
    for (std::size_t k = 0; k < act.Metals.size(); ++k) {
      const std::size_t m = act.Metals[k].Index;
      const auto line = [&](const char* unit) {
        return "строка " + std::to_string(l.Row) + ", " + act.Metals[k].Name + unit;
      };
      sheet.Number(row, kPerPiece + static_cast<lxw_col_t>(m), l.PerPieceMg[m], perPieceFormats[k][italic],
                   [&] { return line(", мг/шт."); });
      sheet.Number(row, kLineMg + static_cast<lxw_col_t>(m), l.TotalMg[m], lineFormats[k][italic],
                   [&] { return line(", мг"); });
    }
    sheet.Text(row, kWhy, l.Why, text);
    ++row;
  }
  const lxw_row_t lastLine = row - 1;

  // Totals as formulas. A sum of doubles may be off in its last binary digit; rounded to the
  // places the exact total has it is that total again, in any spreadsheet that recalculates.
  const auto totals = [&](const char* caption, bool grams) {
    sheet.Text(row, kName, caption, bold);
    if (act.IncludesExamples) sheet.Text(row, kExample, "включая примеры", bold);
    for (std::size_t k = 0; k < act.Metals.size(); ++k) {
      const ActTotal& m = act.Metals[k];
      const lxw_col_t col = kLineMg + static_cast<lxw_col_t>(m.Index);
      const ActNumber& exact = grams ? m.G : m.Mg;
      const int decimals = grams ? std::min(lineDecimals[k] + 3, 12) : lineDecimals[k];
      std::string sum = act.Lines.empty() ? "0" : "SUM(" + Range(firstLine, col, lastLine) + ")";
      if (grams) sum += "/1000";
      sheet.Formula(row, col, "ROUND(" + sum + "," + std::to_string(exact.Decimals) + ")", exact,
                    sheet.NumberFormat(decimals, false, true), std::string(caption) + ", " + m.Name);
    }
    ++row;
  };
  totals("Итого, мг", false);
  totals("Итого, г", true);

  // With prices: the value of each metal, its price and the price's date.
  if (act.Priced) {
    ++row;
    const std::string payable = "К выплате (" + act.PayablePercent.Shown + " %), руб.";
    const char* priceHeads[] = {"Металл", "Всего, г", "Цена за 1 г, руб.", "Дата цены", "Стоимость, руб."};
    lxw_col_t c = kName;
    for (const char* h : priceHeads) sheet.Text(row, c++, h, headingFormat);
    sheet.Text(row, c, payable, headingFormat);
    ++row;
    const lxw_row_t firstPrice = row;
    lxw_format* money = sheet.NumberFormat(2);
    for (const ActTotal& m : act.Metals) {
      if (m.PricePerGram.Empty() || !m.Occurs) continue;
      sheet.Text(row, kName, m.Name);
      sheet.Number(row, kName + 1, m.G, sheet.NumberFormat(std::min(m.G.Decimals, 12)), m.Name + ", г");
      sheet.Number(row, kName + 2, m.PricePerGram, money, m.Name + ", цена");
      sheet.Text(row, kName + 3, m.PriceDate.empty() ? "не указана" : m.PriceDate);
      sheet.Number(row, kName + 4, m.Value, money, m.Name + ", стоимость");
      sheet.Number(row, kName + 5, m.Payable, money, m.Name + ", к выплате");
      ++row;
    }
    sheet.Text(row, kName, "Всего", bold);
    lxw_format* boldMoney = sheet.NumberFormat(2, false, true);
    const auto moneySum = [&](lxw_col_t col, const ActNumber& exact, const char* what) {
      const std::string sum = row == firstPrice ? "0" : "SUM(" + Range(firstPrice, col, row - 1) + ")";
      sheet.Formula(row, col, "ROUND(" + sum + ",2)", exact, boldMoney, what);
    };
    moneySum(kName + 4, act.ValueTotal, "стоимость всего");
    moneySum(kName + 5, act.PayableTotal, "к выплате всего");
    ++row;
  }

  ++row;
  sheet.StopMeasuring();  // the notes run across the sheet, as the particulars do
  if (!act.ExampleNote.empty()) sheet.Text(row++, 0, act.ExampleNote);
  if (act.LeftOut > 0)
    sheet.Text(
        row++, 0,
        "Не учтено строк: " + std::to_string(act.LeftOut) + " (в итог не входят; причина — в столбце «Пояснение»)");
  for (const std::string& inexact : sheet.Inexact())
    sheet.Text(row++, 0, "Больше 15 значащих цифр, ячейка хранит округлённое значение: " + inexact);

  sheet.SetWidths(48);
  const lxw_error error = workbook_close(book);
  if (error != LXW_NO_ERROR) throw XlsxError(CloseFailure(error));
}

}  // namespace tally
