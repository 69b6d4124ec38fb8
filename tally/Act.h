#pragma once
// The act: the document a commission signs for a list, printed (PDF) or handed over as a
// spreadsheet (XLSX). Its particulars live in the list file as comment lines, so that the window
// and the command line make the same document from the same file:
//
//   #акт организация: ООО «Радиодеталь»
//   #акт подразделение: склад № 2
//   #акт номер: 17
//   #акт дата: 15.03.2027
//   #акт основание: приказ № 5 от 01.03.2027
//   #акт председатель: главный инженер; Петров П. П.
//   #акт член комиссии: бухгалтер; Сидорова С. С.        (one line a member)
//   #акт ответственное лицо: кладовщик; Иванов И. И.
//
// A person is "position; name", either part may be empty. Any other comment, "#акт" with a field
// not named here too, stays a comment.
// MakeAct lays out the whole content as text; the writers (ActPdf, ActXlsx) only place it, so
// they need nothing else from the core.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tally/Decimal.h"
#include "tally/ListParse.h"
#include "tally/Prices.h"
#include "tally/Tally.h"

namespace tally {

struct Signer {
  std::string Position, Name;  // UTF-8
  friend bool operator==(const Signer&, const Signer&) = default;
};

struct ActFields {
  std::string Organisation, Department, Number, Date, Basis;  // UTF-8
  Signer Chairman;
  std::vector<Signer> Members;
  Signer Responsible;
  friend bool operator==(const ActFields&, const ActFields&) = default;
};

// The particulars from a list's comment lines (the last line of a field wins; members add up).
ActFields ReadActFields(const std::vector<ListLine>& lines);
// Whether a list line is one of the particulars' comment lines (a field named above).
bool IsActFieldLine(const ListLine& line);
// The comment lines for the particulars, in the order above, CP1251; empty fields are left out.
// A value's line ends and '#' become spaces, so that every line reads back to the same field.
std::vector<std::string> ActFieldLines(const ActFields& fields);

// A number as both writers need it: Plain for a spreadsheet cell ("1274.5"), Shown for print
// ("1274,5", "12 745" with a narrow no-break space). Empty when there is none.
struct ActNumber {
  std::string Plain, Shown;
  int Decimals = 0;
  bool Empty() const { return Plain.empty(); }
};

// One row of the list (an item or a problem line), in list order.
struct ActLine {
  int Row = 0;     // the list's row, from 1, as the window numbers it
  int Number = 0;  // counted lines: their number in the act, from 1; else 0
  bool Counted = false;
  bool Example = false;
  std::string Name;                                 // as written (UTF-8); the input when the line has no name
  std::string Quantity;                             // as written; the number for an item
  std::string QuantityShown;                        // for print: an item's number grouped, else as written
  std::optional<std::int64_t> Pieces;               // items
  std::string Status;                               // "учтена", "не найдена", ...
  std::string Group, DataName, Source;              // the entry's; empty without one
  std::string Why;                                  // left out: the reason with candidates or suggestions
  PerMetal<ActNumber> PerPieceMg, TotalMg, TotalG;  // counted lines
};

struct ActTotal {
  std::string Name;       // "золото"
  std::string Column;     // "Au"
  std::size_t Index = 0;  // 0..5, in the order of the data files
  bool Occurs = false;    // a counted line holds some of it
  ActNumber Mg, G;
  ActNumber PricePerGram, Value, Payable;  // with prices, where the metal has one
  std::string PriceDate;                   // this metal's own, "YYYY-MM-DD"; empty for a price file without dates
};

struct ActDocument {
  ActFields Fields;
  std::string Title;  // "АКТ № 17"
  std::string Subject;  // "о содержании драгоценных металлов в радиоэлементах"
  std::string DateLine;          // "от 15.03.2027", or a blank to fill in by hand
  std::string DataName;          // the data folder's name, never its path
  std::vector<ActTotal> Metals;  // all six; the act's table shows those that occur
  std::vector<ActLine> Lines;
  int LeftOut = 0;
  bool IncludesExamples = false;
  std::string ExampleNote;  // what the «пример» mark means; empty when no counted line has it
  bool Priced = false;
  std::string PriceSource;  // "Банк России (файл «metall.xml»)", "файл цен «цены.txt»"
  ActNumber PayablePercent;
  ActNumber ValueTotal, PayableTotal;
  // The dates the value rests on, as the command line and the window say them: "цены Банка
  // России на 2026-12-02", or each metal's where they differ; empty for a price file without dates.
  std::string PriceDates;
  bool DatesDiffer = false;
  std::string Unpriced;  // metals that occur without a price, "рутений 0,3 г"; empty when none
};

struct ActPrices {
  const PriceList* Prices = nullptr;  // of the date chosen, if one was (OnDate)
  std::string FileName;               // the price file's name, without its folder
  Decimal PayablePercent = Decimal::FromInteger(100);
};

// Everything the act says. `dataFolder` is named by its last component only. Throws
// DecimalOverflow only for absurd prices, as Value does.
ActDocument MakeAct(const TallyResult& result, const ActFields& fields, const std::string& dataFolder,
                    const ActPrices& prices = {});

}  // namespace tally
