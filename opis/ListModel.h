#pragma once
// The list of parts as a table: the core's list lines, their fates, figures and totals. The model
// only presents what the core works out; every change re-runs the core's tally.
#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tally/Act.h"
#include "tally/Catalogue.h"
#include "tally/ListParse.h"
#include "tally/Metal.h"
#include "tally/Prices.h"
#include "tally/Tally.h"

namespace opis {

struct DataLoad {
  QString folder;        // native path in use; empty when none was found
  QStringList problems;  // missing group files, the installed sample, a folder that is gone
};

class ListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    NumberColumn,  // the list's own order: sorting by it gives the list back
    NameColumn,    // as written
    GroupColumn,
    QuantityColumn,
    FirstPerPieceColumn,
    FirstLineColumn = FirstPerPieceColumn + int(tally::MetalCount),
    DataNameColumn = FirstLineColumn + int(tally::MetalCount),  // the data file's spelling
    SourceColumn,
    StatusColumn,
    ColumnCount
  };
  enum Output { Csv, Gost, OneC, Json, Text, CsvUtf8 };
  // The candidates' groups of an ambiguous line, for the group cell's editor: per group its
  // number, how many candidates it holds and a description (figures and source).
  static constexpr int CandidateGroupsRole = Qt::UserRole + 1;
  // A cell as a program reads it: numbers without grouping (for copying to a spreadsheet).
  static constexpr int PlainRole = Qt::UserRole + 2;

  explicit ListModel(QObject* parent = nullptr);
  ~ListModel() override;

  // Every line of a list file as read, comments and empty lines included, through the core's
  // reader (its limits, encodings, refusals); false with a message naming the file and the reason.
  static bool ReadList(const QString& path, std::vector<tally::ListLine>* lines, QString* error);
  // Pasted text as new table lines: items and problem lines; each item as a list file writes it.
  // A spreadsheet's heading row first is skipped and handed back in `heading` (UTF-16).
  static std::vector<tally::ListLine> NewLines(std::string_view bytes, QString* heading = nullptr);
  // The name and quantity fields read as one list line.
  static tally::ListLine ItemOf(const QString& name, const QString& quantity);

  // Reads the catalogue of a data folder: `chosen` if given, else the usual lookup; when `chosen`
  // is not a folder, the usual lookup if `fallBack`, else nothing.
  DataLoad LoadData(const QString& chosen, bool fallBack = false);
  const tally::Catalogue& Catalogue() const { return *catalogue_; }

  // Edits, called by the undo commands only. Rows are the table's: items and problem lines. The
  // file's comment and empty lines are kept among them unseen, so a save writes them back.
  void SetItems(std::vector<tally::ListLine> lines);  // every line of a file
  void InsertItems(int row, const std::vector<tally::ListLine>& items);
  void RemoveItems(int row, int count);
  // Removes one row; returns where its line stood among all lines, for PutBack.
  std::size_t RemoveItem(int row);
  void PutBack(std::size_t at, tally::ListLine item);
  void SetItem(int row, tally::ListLine item);
  const tally::ListLine& Item(int row) const { return lines_[rows_[std::size_t(row)]]; }

  const std::vector<tally::ListLine>& AllLines() const { return lines_; }
  // Every line, the act's particulars written over its old ones (or first, where it had none).
  std::vector<tally::ListLine> WithActFields(const tally::ActFields& fields) const;
  tally::ActFields ActFields() const { return tally::ReadActFields(lines_); }
  // The act the print, the PDF and the spreadsheet show.
  tally::ActDocument Act() const;

  const tally::TallyResult& Result() const { return result_; }
  const tally::TallyLine& Line(int row) const { return result_.Lines[std::size_t(row)]; }
  int LeftOutCount() const { return result_.LeftOut; }
  // The list file text: every line in order, those not edited as they were read.
  std::string ListText() const;

  bool LoadPrices(const QString& path, QString* error);
  void ClearPrices();
  // The dates of a Bank of Russia answer, oldest first; none for a text price file.
  QStringList PriceDates() const;
  // Prices of one date of the answer ("YYYY-MM-DD"), or each metal's latest for an empty one.
  bool SetPriceDate(const QString& isoDate, QString* error);
  bool SetPayable(const QString& percent, QString* error);
  QString PayableText() const;
  const std::optional<tally::Valuation>& Value() const { return value_; }
  QString ValueError() const { return valueError_; }
  QString PriceSource() const { return priceSource_; }

  std::string Format(Output output, std::vector<std::string>* warnings = nullptr) const;
  // Cells of this model, in its own rows, as tab-separated lines (numbers ungrouped).
  QString CellsAsTsv(const QModelIndexList& cells) const;
  // The totals as the «Итого» box shows them, one metal a line, then the value.
  QString TotalsText() const;
  // Whether row a comes before row b by the column, exactly for figures.
  bool Less(int rowA, int rowB, int column) const;

  // Texts shared by the table, the totals and the printed report.
  static QString MetalHeading(int metal);          // "Au"
  static QString MetalName(int metal);             // "золото"
  static QString Number(const tally::Decimal& d);  // decimal comma, no rounding, grouped for people
  static QString Money(const tally::Decimal& d);   // two decimals, grouped
  static QString FateText(const tally::TallyLine& line);
  // "KT315Б: Au 1,5, Pd 0,25 мг/шт. (Полупроводниковые приборы.txt:3)": a candidate as a chooser shows it.
  static QString EntryText(const tally::Entry& e);
  QString TotalLine(int metal) const;  // "Золото: 180 мг = 0,18 г", with its value when priced
  QString ValueLine() const;           // "Стоимость всего: …", or why there is none
  static QString GroupName(int group);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // After every change of rows, figures, totals or prices.
  void Changed();
  // A cell was edited in the table: the window turns it into an undoable command.
  void EditRequested(int row, const tally::ListLine& item, const QString& what);

 private:
  void Recount();
  void Revalue();

  std::unique_ptr<tally::Catalogue> catalogue_;
  std::vector<tally::ListLine> lines_;  // all lines, in file order
  std::vector<std::size_t> rows_;       // the table's rows: their places in lines_
  tally::TallyResult result_;
  std::optional<tally::PriceList> prices_;  // as read: every record of an answer
  std::optional<tally::PriceList> priced_;  // the date chosen from them
  QString priceSource_;
  tally::Decimal payable_ = tally::Decimal::FromInteger(100);
  std::optional<tally::Valuation> value_;
  QString valueError_;
};

}  // namespace opis
