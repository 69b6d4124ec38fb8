#include "vcl/qt/GridModel.h"

#include "vcl/qt/Text.h"

#include <algorithm>

namespace vcl::qt {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setRowNameColumn(int col) { rowNameCol_ = col; }

void GridModel::setGridColCount(int count) { cols_ = std::max(count, 0); }

void GridModel::setGridRowCount(int count) {
  count = std::max(count, 0);
  store_.setRowCount(count);
  lowestRowCount_ = std::min(lowestRowCount_, count);
  if (count < 2) firstRowWhole_ = false;  // row 1 made again is blank
}

void GridModel::setCell(int col, int row, std::string_view text) {
  store_.setCell(col, row, text);
  markWritten(row);
  if (row == 1) firstRowWhole_ = false;
}

void GridModel::setRowText(int row, std::string_view text, char separator) {
  store_.setRowText(row, text, separator, std::max(cols_, 1));
  markWritten(row);
  // A data line is a row even with every shown field empty (a line "5|", say).
  if (row == 1) firstRowWhole_ = true;
}

int GridModel::readerRowCount() const {
  if (shownRows_ != 1 || firstRowWhole_) return shownRows_;
  for (int c = 0; c < shownCols_; ++c)
    if (!store_.cell(c, 1).empty()) return shownRows_;
  return 0;
}

void GridModel::markWritten(int row) {
  if (row == 0) {
    headerDirty_ = true;
  } else {
    dirtyFirst_ = std::min(dirtyFirst_, row);
    dirtyLast_ = std::max(dirtyLast_, row);
  }
}

void GridModel::publish() {
  if (cols_ > shownCols_) {
    beginInsertColumns(QModelIndex(), shownCols_, cols_ - 1);
    shownCols_ = cols_;
    endInsertColumns();
  } else if (cols_ < shownCols_) {
    beginRemoveColumns(QModelIndex(), cols_, shownCols_ - 1);
    shownCols_ = cols_;
    endRemoveColumns();
  }

  const int oldRows = shownRows_;
  const int newRows = std::max(store_.rowCount() - 1, 0);
  const int kept = std::min(oldRows, newRows);
  // Model rows from `recreated` on were dropped and grown again: whatever they show now is new.
  const int recreated = std::max(lowestRowCount_ - 1, 0);
  int first = dirtyFirst_ - 1;
  int last = std::min(dirtyLast_ - 1, kept - 1);
  if (recreated < kept) {
    first = std::min(first, recreated);
    last = kept - 1;
  }

  if (newRows > oldRows) {
    beginInsertRows(QModelIndex(), oldRows, newRows - 1);
    shownRows_ = newRows;
    endInsertRows();
  } else if (newRows < oldRows) {
    beginRemoveRows(QModelIndex(), newRows, oldRows - 1);
    shownRows_ = newRows;
    endRemoveRows();
  }
  if (first <= last && shownCols_ > 0)
    emit dataChanged(index(first, 0), index(last, shownCols_ - 1), {Qt::DisplayRole});
  if (headerDirty_ && shownCols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, shownCols_ - 1);

  lowestRowCount_ = store_.rowCount();
  dirtyFirst_ = INT32_MAX;
  dirtyLast_ = -1;
  headerDirty_ = false;
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownCols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      // Between a write and publish() the store may already be shorter than what the view knows.
      const auto text = store_.cell(index.column(), index.row() + 1);
      return text.empty() ? QVariant() : QVariant(vcl::qt::ToQString(text));
    }
    case Qt::AccessibleTextRole: {
      // A screen reader hears the text shown, without the padding the data files put around it.
      const auto text = store_.cell(index.column(), index.row() + 1);
      return vcl::qt::ToQString(text).trimmed();
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // The hidden row header names the row to a screen reader, so a cell is heard with its row's name.
  if (orientation == Qt::Vertical)
    return rowNameCol_ >= 0 ? QVariant(vcl::qt::ToQString(store_.cell(rowNameCol_, section + 1)).trimmed())
                            : QVariant(section + 1);
  const auto text = store_.cell(section, 0);
  return text.empty() ? QVariant() : QVariant(vcl::qt::ToQString(text));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace vcl::qt
