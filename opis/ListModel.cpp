/*
 * Table model over a parsed list: lines_ keeps every line of the list file, and rows_ maps each
 * table row to the index in lines_ of an item or invalid line, so the other lines survive edits
 * and saves without showing. Each change to lines_ goes through Recount, which rebuilds rows_,
 * renumbers the lines by table row, tallies them against the catalogue into result_ and revalues
 * the totals, all between the model's begin and end signals and followed by Changed. Prices are
 * kept twice: the whole file in prices_ and the chosen date's quotes in priced_, from which
 * Revalue computes value_ with payable_. Cell edits are not applied here but emitted as
 * EditRequested lines.
 */
#include "ListModel.h"

#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMap>
#include <algorithm>
#include <functional>
#include <new>

#include "rtl/SysUtils.h"

#include "Text.h"
#include "reference/DataFolder.h"
#include "reference/GroupCatalogue.h"
#include "tally/Formats.h"
#include "tally/Key.h"
#include "tally/Metal.h"
#include "tally/Reasons.h"

namespace opis {

using tally::Fate;

// Starts with an empty catalogue, so Recount, Act and Format can dereference catalogue_ before any
// data folder is loaded.
ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent), catalogue_(std::make_unique<tally::Catalogue>()) {}

ListModel::~ListModel() = default;

namespace {

// Only item and invalid lines become table rows; blank lines and the other kinds stay in lines_
// without a row.
bool InTable(const tally::ListLine& line) {
  return line.kind == tally::ListLine::Item || line.kind == tally::ListLine::Invalid;
}

// A line made here, not read from the file: a save writes it in the list form.
tally::ListLine Typed(tally::ListLine line) {
  line.Typed = true;
  return line;
}

}  // namespace

namespace {

// Why a file the window reads could not be read, in the core's words.
QString ReadFailure(const QString& what, const QString& path, const std::function<void()>& read) {
  // Runs the read and returns an empty string when it completes; each of the three caught
  // exceptions becomes a Russian sentence naming the file with native separators, and any other
  // exception passes on to the caller.
  const QString name = QDir::toNativeSeparators(path);
  try {
    read();
    return {};
  } catch (const rtl::EInOutError& e) {
    return QStringLiteral("Не удалось прочитать %1 «%2»: %3").arg(what, name, FromUtf8(tally::ReadErrorReason(e)));
  } catch (const tally::PriceError& e) {
    return QStringLiteral("Не удалось прочитать %1 «%2»: %3").arg(what, name, FromUtf8(e.what()));
  } catch (const tally::OutOfMemory&) {
    return QStringLiteral("Не хватает памяти, чтобы прочитать %1 «%2»").arg(what, name);
  }
}

}  // namespace

// *lines is assigned only when ReadListFile returns, so on failure the caller's vector stays as it
// was; the result is true exactly when no error text came back.
bool ListModel::ReadList(const QString& path, std::vector<tally::ListLine>* lines, QString* error) {
  *error = ReadFailure(QStringLiteral("файл"), path,
                       [&] { *lines = std::move(tally::ReadListFile(QFile::encodeName(path).toStdString()).Lines); });
  return error->isEmpty();
}

std::vector<tally::ListLine> ListModel::NewLines(std::string_view bytes, QString* heading) {
  std::vector<tally::ListLine> rows;
  // Blank lines are skipped before this flag is cleared, so a heading after leading empty lines is
  // still recognised.
  bool first = true;
  for (tally::ListLine& line : tally::ParseListText(bytes, tally::ListGrammar::Pasted).Lines) {
    if (line.kind == tally::ListLine::Blank) continue;
    // Only the first line can be a spreadsheet's heading; a problem line further down stays.
    if (first && tally::IsHeadingLine(line)) {
      if (heading) *heading = FromCp(line.Input);
      first = false;
      continue;
    }
    // Any other non-blank line, kept or not, ends the chance of a heading.
    first = false;
    // Non-table kinds of pasted text are dropped; kept lines are marked typed so that a save
    // writes them in list form.
    if (InTable(line)) rows.push_back(Typed(std::move(line)));
  }
  return rows;
}

tally::ListLine ListModel::ItemOf(const QString& name, const QString& quantity) {
  // Builds the text as a list file holds it, name;quantity, and lets the core parse it; the line
  // number 0 is replaced by Recount once the line is in the table.
  return Typed(tally::ParseListLine(ToCp(name) + ";" + ToCp(quantity), 0));
}

// With chosen empty the usual lookup runs; with a chosen path that is not a directory, a problem
// is reported and, only when fallBack is set, the usual lookup replaces the result. Problems are
// collected as Russian phrases for the caller to show.
DataLoad ListModel::LoadData(const QString& chosen, bool fallBack) {
  DataLoad load;
  std::optional<std::string> argument;
  if (!chosen.isEmpty()) argument = QFile::encodeName(chosen).toStdString();
  reference::DataFolder found = reference::FindDataFolder(argument);
  if (argument && !QFileInfo(chosen).isDir()) {
    load.problems << QStringLiteral("нет папки данных «%1»").arg(QDir::toNativeSeparators(chosen));
    // A folder remembered from earlier may be gone: the usual lookup stands in for it.
    if (fallBack) found = reference::FindDataFolder();
  }
  load.folder = found.Path.empty()
                    ? QString()
                    : QFileInfo(QFile::decodeName(QByteArray::fromStdString(found.Path))).absoluteFilePath();
  // The catalogue is loaded only from a folder that was found and exists on disk; otherwise an
  // empty one stands in.
  const bool readable = found.Source != reference::DataFolderSource::None && QFileInfo(load.folder).isDir();
  // The old lines point into the old catalogue: replace and recount in one reset.
  beginResetModel();
  try {
    catalogue_ = std::make_unique<tally::Catalogue>(readable ? tally::Catalogue::Load(found.Path) : tally::Catalogue());
    // Suggestions on every key press and the unknown names of a list both want the trigram index:
    // built on the second core while the window comes up.
    catalogue_->IndexInBackground();
  } catch (const tally::OutOfMemory& e) {
    catalogue_.reset();  // memory is short: the old one goes first (the count below is made afresh)
    catalogue_ = std::make_unique<tally::Catalogue>();
    load.problems << QStringLiteral("не хватает памяти, чтобы прочитать файл данных «%1»")
                         .arg(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(e.Path()))));
  }
  // Recount runs before endResetModel, so the view never reads lines matched against the discarded
  // catalogue.
  Recount();
  endResetModel();
  if (found.Source == reference::DataFolderSource::None)
    load.problems << QStringLiteral("папка «данные» не найдена: выберите её в меню «Данные»");
  if (found.Source == reference::DataFolderSource::InstalledSample)
    load.problems << QStringLiteral(
        "используется установленный образец данных: цифры в нём по большей части примерные");
  for (const tally::CatalogueWarning& w : catalogue_->Warnings()) load.problems << FromUtf8(w.Message);
  // Emitted even when problems were found, since the catalogue and the tally have been replaced
  // either way.
  emit Changed();
  return load;
}

// Replaces every line, hidden ones included, as ReplaceLines needs for both redo and undo; a full
// reset, because rows may appear, vanish or move.
void ListModel::SetItems(std::vector<tally::ListLine> lines) {
  beginResetModel();
  lines_ = std::move(lines);
  Recount();
  endResetModel();
  emit Changed();
}

void ListModel::InsertItems(int row, const std::vector<tally::ListLine>& items) {
  if (items.empty()) return;
  // A table row maps to the position in lines_ of the line now shown there, so the new lines go
  // just before it; a row at or past the end appends after every line, trailing non-table lines
  // included. With rows_ = {1, 3} and row 1, the items go in at index 3.
  const std::size_t at = std::size_t(row) < rows_.size() ? rows_[std::size_t(row)] : lines_.size();
  // The view is told of items.size() new rows, so each item must be an item or invalid line for
  // the count to match rows_ after Recount.
  beginInsertRows({}, row, row + int(items.size()) - 1);
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), items.begin(), items.end());
  Recount();
  endInsertRows();
  emit Changed();
}

void ListModel::RemoveItems(int row, int count) {
  if (count <= 0) return;
  beginRemoveRows({}, row, row + count - 1);
  // Erased from the last row up: rows_ is only rebuilt by Recount, and erasing the higher indices
  // first leaves the lower ones pointing at the same lines.
  for (int r = row + count - 1; r >= row; --r) lines_.erase(lines_.begin() + std::ptrdiff_t(rows_[std::size_t(r)]));
  Recount();
  endRemoveRows();
  emit Changed();
}

std::size_t ListModel::RemoveItem(int row) {
  // The line's position among all lines, read before removal; RemoveLines keeps it for PutBack.
  const std::size_t at = rows_[std::size_t(row)];
  RemoveItems(row, 1);
  return at;
}

void ListModel::PutBack(std::size_t at, tally::ListLine item) {
  // The restored line's row is the first row whose line sits at or after at, since that line gets
  // pushed down; rows_ is ascending, so lower_bound finds it. With rows_ = {1, 3, 4} and at = 3,
  // the line becomes row 1. One row is announced, so item must be a table line.
  const int row = int(std::lower_bound(rows_.begin(), rows_.end(), at) - rows_.begin());
  beginInsertRows({}, row, row);
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::move(item));
  Recount();
  endInsertRows();
  emit Changed();
}

void ListModel::SetItem(int row, tally::ListLine item) {
  // Row count and order stay the same, so only this row's cells are announced as changed.
  lines_[rows_[std::size_t(row)]] = std::move(item);
  Recount();
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
  emit Changed();
}

void ListModel::Recount() {
  // rows_ is rebuilt in ascending order, the order the table rows take.
  rows_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (InTable(lines_[i])) rows_.push_back(i);
  // Rows are numbered as the table shows them, so every export names the row a person sees.
  for (std::size_t r = 0; r < rows_.size(); ++r) lines_[rows_[r]].Line = int(r + 1);
  try {
    result_ = tally::Tally(*catalogue_, lines_);
  } catch (const std::bad_alloc&) {
    // The catalogue's indexes or the lines did not fit: every line stays in view, left out and
    // saying why, and nothing is counted. (No exception may leave the slot that got here.)
    result_ = {};
    result_ = tally::Uncounted(lines_, "не хватает памяти, чтобы сопоставить строку со справочником");
  }
  Revalue();
}

void ListModel::Revalue() {
  // Both are cleared first, so without prices both stay empty and ValueLine says none are loaded;
  // at most one of them ends up set.
  value_.reset();
  valueError_.clear();
  if (!priced_) return;
  try {
    value_ = tally::Value(result_.TotalG, *priced_, payable_);
  } catch (const tally::DecimalOverflow&) {
    // Only absurd prices get here; the totals in mass stay right, the value is said to be out of reach.
    valueError_ = QStringLiteral("стоимость не вычислить: число слишком велико");
  }
}

// Writes every line in lines_, not only the table rows, so comments and act fields survive a save.
std::string ListModel::ListText() const { return tally::WriteListLines(lines_); }

// Builds new lines without changing the model: every act-field line is dropped, and the lines for
// fields go where the first of them stood, or at the top when there was none. [comment, field,
// item, field] becomes [comment, new fields…, item]. The result suits a ReplaceLines command.
std::vector<tally::ListLine> ListModel::WithActFields(const tally::ActFields& fields) const {
  std::vector<tally::ListLine> out;
  std::size_t at = std::string::npos;
  for (const tally::ListLine& line : lines_) {
    if (!tally::IsActFieldLine(line)) {
      out.push_back(line);
      continue;
    }
    if (at == std::string::npos) at = out.size();
  }
  std::vector<tally::ListLine> fieldLines;
  for (const std::string& text : tally::ActFieldLines(fields)) fieldLines.push_back(tally::ParseListLine(text, 0));
  out.insert(out.begin() + std::ptrdiff_t(at == std::string::npos ? 0 : at), fieldLines.begin(), fieldLines.end());
  return out;
}

tally::ActDocument ListModel::Act() const {
  tally::ActPrices prices;
  // Prices go into the act only when a value was computed; with no price list, or a value that
  // overflowed, the act carries none.
  if (priced_ && value_) {
    prices.Prices = &*priced_;  // the date chosen in «Дата цен», as the totals show
    prices.FileName = QFileInfo(priceSource_).fileName().toStdString();
    prices.PayablePercent = payable_;
  }
  return tally::MakeAct(result_, ActFields(), catalogue_->Folder(), prices);
}

bool ListModel::LoadPrices(const QString& path, QString* error) {
  // Read into a local first, so a failed read leaves the loaded prices, their date and their
  // source as they were.
  tally::PriceList read;
  *error = ReadFailure(QStringLiteral("файл цен"), path,
                       [&] { read = tally::ReadPricesFile(QFile::encodeName(path).toStdString()); });
  if (!error->isEmpty()) return false;
  prices_ = std::move(read);
  // Until a date is chosen, the whole price list is used as read.
  priced_ = prices_;
  priceSource_ = QDir::toNativeSeparators(path);
  Revalue();
  emit Changed();
  return true;
}

void ListModel::ClearPrices() {
  prices_.reset();
  priced_.reset();
  priceSource_.clear();
  Revalue();
  emit Changed();
}

QStringList ListModel::PriceDates() const {
  QStringList dates;
  if (prices_)
    for (const std::string& d : prices_->QuoteDates()) dates << FromUtf8(d);
  return dates;
}

bool ListModel::SetPriceDate(const QString& isoDate, QString* error) {
  // Without a loaded price list this fails without setting error.
  if (!prices_) return false;
  try {
    // On a PriceError, priced_ keeps the previous date's prices.
    priced_ = tally::OnDate(*prices_, isoDate.toStdString());
  } catch (const tally::PriceError& e) {
    *error = QStringLiteral("Файл цен «%1»: %2").arg(priceSource_, FromUtf8(e.what()));
    return false;
  }
  Revalue();
  emit Changed();
  return true;
}

bool ListModel::SetPayable(const QString& percent, QString* error) {
  // The text is trimmed and converted before parsing; on failure payable_ keeps its old value.
  const std::optional<tally::Decimal> p = tally::ParsePercent(ToCp(percent.trimmed()));
  if (!p) {
    *error = QStringLiteral("Доля к выплате — число от 0 до 100");
    return false;
  }
  payable_ = *p;
  Revalue();
  emit Changed();
  return true;
}

QString ListModel::PayableText() const { return Number(payable_); }

std::string ListModel::Format(Output output, std::vector<std::string>* warnings) const {
  tally::TallyOutputContext context;
  context.DataFolder = catalogue_->Folder();
  context.Value = value_ ? &*value_ : nullptr;
  // Indexed by the Output value, so this order must follow the Output enumerators.
  static constexpr tally::TallyFormat kFormats[] = {tally::TallyFormat::Csv,  tally::TallyFormat::Gost,
                                                    tally::TallyFormat::OneC, tally::TallyFormat::Json,
                                                    tally::TallyFormat::Text, tally::TallyFormat::CsvUtf8};
  return tally::FormatTally(kFormats[output], result_, context, warnings);
}

// QMap keeps rows in ascending order, and every line spans the columns from the leftmost to the
// rightmost selected cell; rows without a selected cell are left out. Selecting (0,1) with «a» and
// (2,3) with «b» gives two lines: «a» then two tabs, and two tabs then «b». An empty selection
// gives a single newline.
QString ListModel::CellsAsTsv(const QModelIndexList& cells) const {
  // Rows and columns of the selection, in table order; cells not selected stay empty. Numbers
  // without grouping, so that a spreadsheet takes them as numbers.
  QMap<int, QMap<int, QString>> grid;
  int minCol = ColumnCount, maxCol = -1;
  for (const QModelIndex& i : cells) {
    grid[i.row()][i.column()] = data(i, PlainRole).toString();
    minCol = std::min(minCol, i.column());
    maxCol = std::max(maxCol, i.column());
  }
  QStringList lines;
  for (auto row = grid.cbegin(); row != grid.cend(); ++row) {
    QStringList fields;
    for (int c = minCol; c <= maxCol; ++c) fields << row.value().value(c);
    lines << fields.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString ListModel::MetalHeading(int metal) {
  // metal indexes AllMetals without a check, so it must lie from 0 to MetalCount − 1; the same
  // holds for MetalName.
  return FromUtf8(tally::Info(tally::AllMetals[std::size_t(metal)]).Column);
}

QString ListModel::MetalName(int metal) { return FromUtf8(tally::Info(tally::AllMetals[std::size_t(metal)]).Russian); }

// Grouped digits with a decimal comma; Money fixes two decimal places.
QString ListModel::Number(const tally::Decimal& d) { return FromUtf8(d.ToGroupedString(',')); }
QString ListModel::Money(const tally::Decimal& d) { return FromUtf8(d.ToGroupedString(',', 2)); }

// One line per metal, then the value line, each ended by a newline.
QString ListModel::TotalsText() const {
  QStringList lines;
  for (int m = 0; m < int(tally::MetalCount); ++m) lines << TotalLine(m);
  lines << ValueLine();
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString ListModel::TotalLine(int m) const {
  QString text =
      QStringLiteral("%1: %2 мг = %3 г")
          .arg(MetalName(m), Number(result_.TotalMg[std::size_t(m)]), Number(result_.TotalG[std::size_t(m)]));
  // A ruble figure for the metal comes first; without one, the no-price note appears only when
  // some of the metal's mass was left unpriced.
  if (value_ && value_->Rub[std::size_t(m)]) {
    text += QStringLiteral("; %1 ₽").arg(Money(*value_->Rub[std::size_t(m)]));
    // Each metal's own date where the prices are of different days.
    if (value_->DatesDiffer && !value_->Dates[std::size_t(m)].empty())
      text += QStringLiteral(" (цена на %1)").arg(FromUtf8(value_->Dates[std::size_t(m)]));
  } else if (value_ && value_->UnpricedG[std::size_t(m)]) {
    text += QStringLiteral("; нет цены");
  }
  // The metal's name leads the line and is capitalised here.
  text[0] = text[0].toUpper();
  return text;
}

QString ListModel::ValueLine() const {
  // Three cases: a computed value with its price dates and unpriced metals, the overflow message,
  // or a pointer to the menu that loads prices.
  if (value_) {
    QString text = QStringLiteral("Стоимость всего: %1 ₽ (к выплате %2 %")
                       .arg(Money(value_->TotalRub), PayableText());
    if (const std::string dates = tally::PriceDatesText(*value_); !dates.empty())
      text += QStringLiteral(", ") + FromUtf8(dates);
    text += QStringLiteral(")");
    if (const std::string unpriced = tally::UnpricedText(*value_); !unpriced.empty())
      text += QStringLiteral("; без цены: ") + FromUtf8(unpriced);
    return text;
  }
  if (!valueError_.isEmpty()) return QStringLiteral("Стоимость: %1").arg(valueError_);
  return QStringLiteral("Стоимость: цены не загружены (меню «Данные» → «Цены…»)");
}

// A strict order for sorting by column in which ties fall back to the row number, so equal cells
// keep the list's order. Quantity, per-piece and line-total columns compare as numbers; the number
// column sorts by row; the rest compare their display text by locale.
bool ListModel::Less(int a, int b, int column) const {
  const tally::TallyLine &la = Line(a), &lb = Line(b);
  // A row without a value comes first; equal values keep the list's order.
  const auto byDecimal = [&](const std::optional<tally::Decimal>& x, const std::optional<tally::Decimal>& y) {
    // A missing value is less than any present one; two present values compare as decimals.
    if (x != y) return !x || (y && *x < *y);
    return a < b;
  };
  const auto figure = [&](const tally::TallyLine& l, int col) -> std::optional<tally::Decimal> {
    // Unmatched lines have no figures and so sort first in these columns.
    if (l.match.fate != Fate::Matched) return std::nullopt;
    if (col < FirstLineColumn) {
      const tally::Figure& f = l.PerPiece[std::size_t(col - FirstPerPieceColumn)];
      return f.kind == tally::Figure::Number ? std::optional(f.value) : std::nullopt;
    }
    // A zero line total counts as a value here, though its cell shows blank.
    return l.TotalMg[std::size_t(col - FirstLineColumn)];
  };
  if (column == NumberColumn) return a < b;
  if (column == QuantityColumn) {
    const auto q = [](const tally::TallyLine& l) {
      return l.Quantity ? std::optional(tally::Decimal::FromInteger(*l.Quantity)) : std::nullopt;
    };
    return byDecimal(q(la), q(lb));
  }
  if (column >= FirstPerPieceColumn && column < DataNameColumn)
    return byDecimal(figure(la, column), figure(lb, column));
  const int order = data(index(a, column), Qt::DisplayRole)
                        .toString()
                        .localeAwareCompare(data(index(b, column), Qt::DisplayRole).toString());
  return order != 0 ? order < 0 : a < b;
}

QString ListModel::GroupName(int group) {
  // Numbers outside 1 to GroupCount give an empty name.
  return group >= 1 && group <= reference::GroupCount ? FromUtf8(tally::GroupCaption(group)) : QString();
}

// Lists only the metals with a nonzero numeric figure, then the entry's source; with none, the
// entry is described as holding no precious metals.
QString ListModel::EntryText(const tally::Entry& e) {
  QStringList figures;
  for (int m = 0; m < int(tally::MetalCount); ++m) {
    const tally::Figure f = e.FigureOf(tally::AllMetals[std::size_t(m)]);
    if (f.kind == tally::Figure::Number && !f.value.IsZero())
      figures << MetalHeading(m) + QLatin1Char(' ') + Number(f.value);
  }
  return QStringLiteral("%1: %2 (%3)")
      .arg(FromCp(e.Name()),
           figures.isEmpty() ? QStringLiteral("без драгметаллов")
                             : figures.join(QStringLiteral(", ")) + QStringLiteral(" мг/шт."),
           FromUtf8(tally::SourceOf(e)));
}

QString ListModel::FateText(const tally::TallyLine& line) {
  const tally::Match& m = line.match;
  switch (m.fate) {
    case Fate::Matched:
      return line.Example ? QStringLiteral("учтена; пример: цифры примерные") : QStringLiteral("учтена");
    case Fate::Ambiguous: {
      QStringList groups;
      for (const tally::Entry* e : m.candidates) groups << GroupName(e->Group);
      // Several candidates may share a group, so each group is named once.
      groups.removeDuplicates();
      return QStringLiteral("неоднозначна: выберите группу (%1)").arg(groups.join(QStringLiteral(", ")));
    }
    case Fate::Unmatched: {
      QStringList names;
      for (const tally::Entry* e : m.suggestions) names << FromCp(e->Name()).trimmed();
      return names.isEmpty() ? QStringLiteral("не найдена")
                             : QStringLiteral("не найдена; похожие: %1").arg(names.join(QStringLiteral(", ")));
    }
    case Fate::Invalid: return QStringLiteral("ошибка: %1").arg(FromUtf8(m.reason));
  }
  return {};
}

// A flat table: no item has children.
int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ListModel::data(const QModelIndex& index, int role) const {
  // Indices past the last row give no data.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const tally::ListLine& item = Item(index.row());
  const tally::TallyLine& line = Line(index.row());
  const bool matched = line.match.fate == Fate::Matched;
  const int col = index.column();

  if (role == Qt::DisplayRole || role == Qt::EditRole || role == PlainRole) {
    // For people numbers come grouped; a program (the clipboard, an editor) gets them plain.
    const bool plain = role != Qt::DisplayRole;
    const auto number = [plain](const tally::Decimal& d) { return plain ? FromUtf8(d.ToString(',')) : Number(d); };
    if (col == NumberColumn) return QString::number(index.row() + 1);
    // The name as written; a line that has none shows what was written.
    if (col == NameColumn) return FromCp(!item.Name.empty() ? item.Name : rtl::TrimBlanks(item.Input));
    if (col == GroupColumn) {
      if (line.match.entry) return GroupName(line.match.entry->Group);
      if (item.Group) return GroupName(item.Group);
      return {};
    }
    if (col == QuantityColumn)
      return line.Quantity ? number(tally::Decimal::FromInteger(*line.Quantity)) : FromCp(item.QuantityText);
    if (col >= FirstPerPieceColumn && col < FirstLineColumn) {
      // Figures and totals show only for matched lines; other lines leave these columns blank.
      if (!matched) return {};
      const tally::Figure& f = line.PerPiece[std::size_t(col - FirstPerPieceColumn)];
      return f.kind == tally::Figure::Number ? number(f.value) : QString();
    }
    if (col >= FirstLineColumn && col < DataNameColumn) {
      if (!matched) return {};
      const tally::Decimal& d = line.TotalMg[std::size_t(col - FirstLineColumn)];
      // Zero totals are shown as empty cells.
      return d.IsZero() ? QString() : number(d);
    }
    if (col == DataNameColumn) return line.match.entry ? FromCp(line.match.entry->Name()) : QString();
    if (col == SourceColumn) return line.match.entry ? FromUtf8(tally::SourceOf(*line.match.entry)) : QString();
    if (col == StatusColumn) return FateText(line);
  }
  if (role == Qt::ToolTipRole) {
    if (line.match.entry)
      return QStringLiteral("По справочнику: %1 (%2, %3)")
          .arg(FromCp(line.match.entry->Name()), GroupName(line.match.entry->Group),
               FromUtf8(tally::SourceOf(*line.match.entry)));
    return FateText(line);
  }
  if (role == Qt::TextAlignmentRole && (col == NumberColumn || (col >= QuantityColumn && col < DataNameColumn)))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  // Lines that did not match are tinted: one colour for ambiguous lines, another for unmatched and
  // invalid ones.
  if (role == Qt::BackgroundRole && !matched)
    return QBrush(line.match.fate == Fate::Ambiguous ? QColor(255, 243, 205) : QColor(250, 218, 218));
  // Matched lines from example data are drawn in another colour and in italics, matching the note
  // in their status.
  if (role == Qt::ForegroundRole && matched && line.Example) return QBrush(QColor(110, 80, 0));
  if (role == Qt::FontRole && matched && line.Example) {
    QFont f;
    f.setItalic(true);
    return f;
  }
  if (role == CandidateGroupsRole && line.match.fate == Fate::Ambiguous) {
    // Group number → how many candidates it holds and what they are; one group holding two
    // cannot settle the line.
    QVariantList groups;
    QMap<int, int> count;
    QMap<int, QStringList> what;
    for (const tally::Entry* e : line.match.candidates) {
      ++count[e->Group];
      what[e->Group] << EntryText(*e);
    }
    // Each element lists the group number, its candidate count and the candidates' descriptions
    // joined by «; », in ascending group order.
    for (auto it = count.cbegin(); it != count.cend(); ++it)
      groups.append(QVariant(QVariantList{it.key(), it.value(), what[it.key()].join(QStringLiteral("; "))}));
    return groups;
  }
  return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers number the rows from 1.
  if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const bool tip = role == Qt::ToolTipRole;
  switch (section) {
    case NumberColumn:
      return tip ? QStringLiteral("Номер строки в описи; щелчок — порядок описи") : QStringLiteral("№");
    case NameColumn:
      return tip ? QStringLiteral("Наименование, как оно записано в описи") : QStringLiteral("Наименование");
    case GroupColumn: return QStringLiteral("Группа");
    case QuantityColumn: return tip ? QStringLiteral("Количество, шт.") : QStringLiteral("Кол-во");
    case DataNameColumn:
      return tip ? QStringLiteral("Наименование, как оно записано в файле данных") : QStringLiteral("По справочнику");
    case SourceColumn: return tip ? QStringLiteral("Файл данных и строка в нём") : QStringLiteral("Источник");
    case StatusColumn: return QStringLiteral("Состояние");
    default: break;
  }
  if (section >= FirstPerPieceColumn && section < FirstLineColumn) {
    const int m = section - FirstPerPieceColumn;
    return tip ? QStringLiteral("%1, мг в одной штуке").arg(MetalName(m))
               : QStringLiteral("%1 мг/шт").arg(MetalHeading(m));
  }
  if (section >= FirstLineColumn && section < DataNameColumn) {
    const int m = section - FirstLineColumn;
    return tip ? QStringLiteral("%1, мг во всех штуках строки").arg(MetalName(m))
               : QStringLiteral("%1 мг").arg(MetalHeading(m));
  }
  return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid()) return f;
  if (index.column() == NameColumn || index.column() == QuantityColumn) f |= Qt::ItemIsEditable;
  // The group cell is editable only while the line is ambiguous, where choosing a group settles
  // it.
  if (index.column() == GroupColumn && Line(index.row()).match.fate == Fate::Ambiguous) f |= Qt::ItemIsEditable;
  return f;
}

// Nothing changes here: an accepted edit emits EditRequested with the new line and an undo text,
// for an undoable command such as ChangeLine to apply. Returning true only means the edit was
// accepted.
bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const tally::ListLine& item = Item(index.row());
  // The current name, or the raw input for a line without one, and the texts as read are reused
  // for the fields not being edited.
  const QString name = FromCp(item.Name.empty() ? item.Input : item.Name);
  const QString quantity = FromCp(item.QuantityText);
  const QString group = FromCp(item.GroupText);
  // An edited cell makes a new list line, read by the core as if typed in a file.
  auto lineOf = [](const QString& n, const QString& q, const QString& g) {
    QString text = n + QLatin1Char(';') + q;
    if (!g.isEmpty()) text += QLatin1Char(';') + g;
    return Typed(tally::ParseListLine(ToCp(text), 0));
  };
  switch (index.column()) {
    case NameColumn: {
      const QString n = value.toString().trimmed();
      // An empty or unchanged name is refused.
      if (n.isEmpty() || n == name) return false;
      emit EditRequested(index.row(), lineOf(n, quantity, group), QStringLiteral("изменение наименования"));
      return true;
    }
    case QuantityColumn: {
      const QString q = value.toString().trimmed();
      // An unchanged quantity is refused; an empty one is passed on for the core to judge.
      if (q == quantity) return false;
      emit EditRequested(index.row(), lineOf(name, q, group), QStringLiteral("изменение количества"));
      return true;
    }
    case GroupColumn: {
      const int g = value.toInt();
      // Only a group number in range and different from the line's present group is accepted; its
      // caption becomes the third field of the line text.
      if (g < 1 || g > reference::GroupCount || g == item.Group) return false;
      emit EditRequested(index.row(), lineOf(name, quantity, GroupName(g)), QStringLiteral("выбор группы"));
      return true;
    }
    default: return false;
  }
}

}  // namespace opis
