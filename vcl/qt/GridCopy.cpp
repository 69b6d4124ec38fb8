#include "vcl/qt/GridCopy.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <climits>

namespace vcl::qt {
namespace {

QString CellText(const QAbstractItemModel& model, int row, int col) {
  // As a screen reader hears it: without the padding, and a tab would start a new cell.
  QString text = model.data(model.index(row, col), Qt::AccessibleTextRole).toString();
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return text.trimmed();
}

}  // namespace

QString SelectionAsText(const QTableView& view) {
  const QAbstractItemModel* model = view.model();
  const QItemSelectionModel* selection = view.selectionModel();
  if (!model || !selection) return {};
  const QItemSelection ranges = selection->selection();
  if (ranges.isEmpty()) {
    const QModelIndex current = selection->currentIndex();
    return current.isValid() ? CellText(*model, current.row(), current.column()) : QString();
  }
  int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
  for (const QItemSelectionRange& r : ranges) {
    top = std::min(top, r.top());
    bottom = std::max(bottom, r.bottom());
    left = std::min(left, r.left());
    right = std::max(right, r.right());
  }
  const bool whole = ranges.size() == 1;  // one rectangle: no need to ask cell by cell
  QString out;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      if (col > left) out += QLatin1Char('\t');
      if (whole || selection->isSelected(model->index(row, col))) out += CellText(*model, row, col);
    }
    out += QLatin1Char('\n');
  }
  return out;
}

}  // namespace vcl::qt
