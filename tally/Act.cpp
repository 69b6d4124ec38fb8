/*
 * Reads and writes an act's particulars as "#акт field: value" comment lines of a list, and builds
 * the whole act from a tally result. SplitFieldLine parses one CP1251 comment. ReadActFields
 * matches the uppercased field against the known names, converts the value to UTF-8 and splits a
 * person at its first ';'. ActFieldLines writes the fields back, flattening values so that each
 * line reads back to the same field. MakeAct turns each tally line into an ActLine, numbers and
 * fills in metal figures only for matched lines, and, given a price list, values the totals at 100
 * % and at the payable percent.
 */
#include "tally/Act.h"

#include <filesystem>

#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "tally/Formats.h"
#include "tally/Key.h"

namespace tally {
namespace {

// The field names of the comment lines, as written (UTF-8).
constexpr const char* kOrganisation = "организация";
constexpr const char* kDepartment = "подразделение";
constexpr const char* kNumber = "номер";
constexpr const char* kDate = "дата";
constexpr const char* kBasis = "основание";
constexpr const char* kChairman = "председатель";
constexpr const char* kMember = "член комиссии";
constexpr const char* kResponsible = "ответственное лицо";

// "#акт поле: значение" (CP1251), spaces allowed around each part: the field and the value.
bool SplitFieldLine(std::string_view cp1251, std::string* field, std::string* value) {
  std::string_view s = rtl::TrimBlanks(cp1251);
  if (s.empty() || s.front() != '#') return false;
  s = rtl::TrimBlanks(s.substr(1));
  // Both sides are uppercased, so "#АКТ" and "#Акт" match too.
  static const std::string kAct = rtl::UpperCp1251(rtl::Utf8ToCp1251("акт"));
  // A blank is required right after the word, so "#актовый: x" is rejected. The size check keeps
  // that blank's index in range.
  if (s.size() <= kAct.size() || rtl::UpperCp1251(s.substr(0, kAct.size())) != kAct ||
      (s[kAct.size()] != ' ' && s[kAct.size()] != '\t'))
    return false;
  s = s.substr(kAct.size());
  // Only the first colon splits, so a value may hold colons of its own.
  const std::size_t colon = s.find(':');
  if (colon == std::string_view::npos) return false;
  *field = rtl::UpperCp1251(rtl::TrimBlanks(s.substr(0, colon)));
  *value = std::string(rtl::TrimBlanks(s.substr(colon + 1)));
  return true;
}

bool Is(const std::string& field, const char* utf8Name) {
  // The name is converted and uppercased on every call, so the comparison is between uppercased
  // CP1251 strings.
  return field == rtl::UpperCp1251(rtl::Utf8ToCp1251(utf8Name));
}

bool Known(const std::string& field) {
  for (const char* name : {kOrganisation, kDepartment, kNumber, kDate, kBasis, kChairman, kMember, kResponsible})
    if (Is(field, name)) return true;
  return false;
}

Signer SignerOf(const std::string& utf8) {
  const std::size_t semicolon = utf8.find(';');
  // With no ';' the whole text is the name: "Петров" gives {"", "Петров"}.
  if (semicolon == std::string::npos) return {"", std::string(rtl::TrimBlanks(utf8))};
  // "кладовщик; Иванов И. И." gives {"кладовщик", "Иванов И. И."}. Any later ';' stays in the
  // name.
  return {std::string(rtl::TrimBlanks(std::string_view(utf8).substr(0, semicolon))),
          std::string(rtl::TrimBlanks(std::string_view(utf8).substr(semicolon + 1)))};
}

// A value as one comment line holds it: no line end, no '#' (a comment inside the comment), and
// for a person's parts no ';'.
std::string OneLine(std::string_view utf8, bool person) {
  std::string out;
  for (const char c : utf8)
    out += (c == '\r' || c == '\n' || c == '#' || c == '\x1A' || (person && c == ';')) ? ' ' : c;
  // Trimming lets a value made only of blanks and line ends come out empty, so add() leaves it
  // out.
  return std::string(rtl::TrimBlanks(out));
}

ActNumber Num(const Decimal& d, int minDecimals = 0) {
  ActNumber n;
  n.Plain = d.ToString('.', minDecimals);
  n.Shown = d.ToGroupedString(',', minDecimals);
  // The reported decimals are never fewer than the places forced on both strings.
  n.Decimals = std::max(d.Decimals(), minDecimals);
  return n;
}

// A figure that is not a number gives an empty ActNumber, which the writers leave blank.
ActNumber FigureNum(const Figure& f) { return f.kind == Figure::Number ? Num(f.value) : ActNumber{}; }

std::string U(std::string_view cp1251) { return rtl::Cp1251ToUtf8(cp1251); }

}  // namespace

bool IsActFieldLine(const ListLine& line) {
  std::string field, value;
  // "#акт" lines with an unknown field parse but fail Known, so they stay plain comments.
  return line.kind == ListLine::Comment && SplitFieldLine(line.Input, &field, &value) && Known(field);
}

ActFields ReadActFields(const std::vector<ListLine>& lines) {
  ActFields f;
  std::string field, cp;
  for (const ListLine& line : lines) {
    // Unknown fields fall through every branch below and are ignored. A repeated field overwrites
    // the earlier one, while members accumulate.
    if (line.kind != ListLine::Comment || !SplitFieldLine(line.Input, &field, &cp)) continue;
    const std::string value = U(cp);
    if (Is(field, kOrganisation)) f.Organisation = value;
    else if (Is(field, kDepartment)) f.Department = value;
    else if (Is(field, kNumber)) f.Number = value;
    else if (Is(field, kDate)) f.Date = value;
    else if (Is(field, kBasis)) f.Basis = value;
    else if (Is(field, kChairman)) f.Chairman = SignerOf(value);
    else if (Is(field, kMember)) f.Members.push_back(SignerOf(value));
    else if (Is(field, kResponsible)) f.Responsible = SignerOf(value);
  }
  return f;
}

std::vector<std::string> ActFieldLines(const ActFields& f) {
  std::vector<std::string> out;
  const auto add = [&](const char* name, const std::string& value) {
    const std::string v = OneLine(value, false);
    if (!v.empty()) out.push_back(rtl::Utf8ToCp1251(std::string("#акт ") + name + ": " + v));
  };
  const auto person = [&](const char* name, const Signer& s) {
    const std::string position = OneLine(s.Position, true), who = OneLine(s.Name, true);
    // A person is written when either part is present. "; Иванов" reads back with an empty
    // position, because SignerOf trims.
    if (position.empty() && who.empty()) return;
    out.push_back(rtl::Utf8ToCp1251(std::string("#акт ") + name + ": " + position + "; " + who));
  };
  add(kOrganisation, f.Organisation);
  add(kDepartment, f.Department);
  add(kNumber, f.Number);
  add(kDate, f.Date);
  add(kBasis, f.Basis);
  person(kChairman, f.Chairman);
  for (const Signer& m : f.Members) person(kMember, m);
  person(kResponsible, f.Responsible);
  return out;
}

ActDocument MakeAct(const TallyResult& r, const ActFields& fields, const std::string& dataFolder,
                    const ActPrices& prices) {
  ActDocument act;
  act.Fields = fields;
  act.Title = fields.Number.empty() ? "АКТ № ______" : "АКТ № " + fields.Number;
  act.Subject = "о содержании драгоценных металлов в радиоэлементах";
  act.DateLine = fields.Date.empty() ? "от «____» ______________ 20___ г." : "от " + fields.Date;
  std::filesystem::path folder(dataFolder);
  while (!folder.empty() && folder.filename().empty()) folder = folder.parent_path();  // "данные/" names "данные"
  act.DataName = folder.filename().string();
  act.LeftOut = r.LeftOut;
  act.IncludesExamples = r.IncludesExamples;

  int number = 0;
  act.Lines.reserve(r.Lines.size());
  for (std::size_t i = 0; i < r.Lines.size(); ++i) {
    const TallyLine& l = r.Lines[i];
    const Entry* e = l.match.entry;
    ActLine& a = act.Lines.emplace_back();
    // Row counts every line, but Number counts only matched ones: matched, not found, matched
    // gives Numbers 1, 0, 2.
    a.Row = static_cast<int>(i + 1);
    a.Counted = l.match.fate == Fate::Matched;
    a.Number = a.Counted ? ++number : 0;
    a.Example = l.Example;
    // A line without a parsed name shows its trimmed input instead.
    a.Name = U(l.Name.empty() ? std::string_view(rtl::TrimBlanks(l.Input)) : std::string_view(l.Name));
    a.Pieces = l.Quantity;
    a.Quantity = l.Quantity ? std::to_string(*l.Quantity) : U(l.QuantityText);
    a.QuantityShown = l.Quantity ? Decimal::FromInteger(*l.Quantity).ToGroupedString(',') : a.Quantity;
    a.Status = FateRussian(l.match.fate);
    if (e) {
      a.Group = GroupCaption(e->Group);
      a.DataName = U(e->Name());
      a.Source = SourceOf(*e);
    }
    // Lines that are not counted keep empty metal figures, and writers show blanks there.
    if (!a.Counted) {
      a.Why = LeftOutReason(l);
      continue;
    }
    for (const Metal m : AllMetals) {
      const std::size_t k = Index(m);
      a.PerPieceMg[k] = FigureNum(l.PerPiece[k]);
      a.TotalMg[k] = Num(l.TotalMg[k]);
      // Grams are the milligram total divided by 10^3.
      a.TotalG[k] = Num(l.TotalMg[k].DividedByPow10(3));
    }
  }
  if (r.IncludesExamples)
    act.ExampleNote =
        "Пометка «пример»: цифры этой записи справочника примерные (в файле данных она помечена "
        "как пример); в итог они вошли, но подтверждены должны быть по документации изделия.";

  std::optional<Valuation> full, payable;
  if (prices.Prices) {
    // The same totals are valued twice: at 100 % for the full value and at the payable percent for
    // the sum to pay.
    full = Value(r.TotalG, *prices.Prices, Decimal::FromInteger(100));
    payable = Value(r.TotalG, *prices.Prices, prices.PayablePercent);
    act.Priced = true;
    act.PriceSource = prices.Prices->FromBank ? "Банк России, учётные цены (файл «" + prices.FileName + "»)"
                                              : "файл цен «" + prices.FileName + "»";
    act.PayablePercent = Num(prices.PayablePercent);
    act.ValueTotal = Num(full->TotalRub, 2);
    act.PayableTotal = Num(payable->TotalRub, 2);
    act.PriceDates = PriceDatesText(*full);
    act.DatesDiffer = full->DatesDiffer;
    act.Unpriced = UnpricedText(*full);
  }
  for (const Metal m : AllMetals) {
    const std::size_t k = Index(m);
    ActTotal& t = act.Metals.emplace_back();
    t.Name = std::string(Info(m).Russian);
    t.Column = std::string(Info(m).Column);
    t.Index = k;
    // A metal occurs when its milligram total is non-zero.
    t.Occurs = !r.TotalMg[k].IsZero();
    t.Mg = Num(r.TotalMg[k]);
    t.G = Num(r.TotalG[k]);
    // Without prices, the price, value and payable fields stay empty.
    if (!prices.Prices) continue;
    // A metal without a price in the list is left unpriced here; UnpricedText above reports such
    // metals.
    if (const auto& price = prices.Prices->PerGram[k]) {
      t.PricePerGram = Num(*price, 2);
      t.PriceDate = full->Dates[k];
      t.Value = Num(*full->Rub[k], 2);
      t.Payable = Num(*payable->Rub[k], 2);
    }
  }
  return act;
}

}  // namespace tally
