#pragma once
// The string grid's cells and the Qt model that shows them.
#include <QAbstractTableModel>

#include <string_view>

#include "rtl/CellStore.h"

namespace vcl::qt {

// Model over a CellStore. Row 0 of the grid (its fixed header row) is the horizontal header; model
// row i is grid row i + 1. Writes go to the store at once, but the views learn of them only in
// publish(), so a loop that raises the row count a million times costs one rowsInserted.
class GridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridModel(QObject* parent = nullptr);

  int gridColCount() const { return cols_; }
  void setGridColCount(int count);
  int gridRowCount() const { return store_.rowCount(); }
  void setGridRowCount(int count);
  std::string_view cell(int col, int row) const { return store_.cell(col, row); }
  void setCell(int col, int row, std::string_view text);
  void setRowText(int row, std::string_view text, char separator);
  const rtl::CellStore& store() const { return store_; }
  // The column whose text names a row to screen readers (its row header); -1 for the row number.
  void setRowNameColumn(int col);
  // The model rows a screen reader is told of: all of them, or none while the only one is the
  // blank row the classic grid keeps under its header when there is nothing to show (no cell
  // of it holds text, and it was not written whole, as a data line is, since it was made).
  int readerRowCount() const;

  // Tells the views what changed since the last call: one insert or remove for the net row count
  // change, one dataChanged for the rows rewritten or recreated above the old count.
  void publish();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void markWritten(int row);

  rtl::CellStore store_;
  int cols_ = 0;
  int shownRows_ = 0;  // model rows the views know of
  int shownCols_ = 0;
  // Since the last publish: lowest grid row count reached, rows written, header written.
  int lowestRowCount_ = 0;
  int dirtyFirst_ = INT32_MAX;
  int dirtyLast_ = -1;
  bool headerDirty_ = false;
  int rowNameCol_ = -1;
  bool firstRowWhole_ = false;  // grid row 1 was last written by setRowText
};

}  // namespace vcl::qt
