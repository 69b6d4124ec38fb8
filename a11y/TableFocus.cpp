/*
 * Makes a screen reader hear the current cell when a table gains focus. A filter queues Say()
 * after each FocusIn; Say() makes the first cell current if none is, then sends a Focus event
 * naming that cell's child index from CellChild.
 */
#include <QAccessible>
#include <QEvent>
#include <QItemSelectionModel>
#include <QTableView>

#include "a11y/Accessibility.h"

namespace a11y {
namespace {

class CellOnFocus final : public QObject {
 public:
  explicit CellOnFocus(QTableView* table) : QObject(table), table_(table) {}

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::FocusIn) return false;
    // After the view's own handling, which may make the first cell current.
    QMetaObject::invokeMethod(
        this, [this] { Say(); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void Say() {
    // Focus may have left while the call waited in the queue.
    if (!QAccessible::isActive() || !table_->hasFocus() || !table_->model()) return;
    QModelIndex current = table_->currentIndex();
    if (!current.isValid()) {
      current = table_->model()->index(0, 0);
      if (!current.isValid()) return;
      // NoUpdate makes the cell current without selecting it.
      table_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    const int child = CellChild(table_, current.row(), current.column());
    if (child < 0) return;  // Qt told the reader of the table
    QAccessibleEvent focus(table_, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
  }

  QTableView* table_;
};

}  // namespace

int CellChild(const QTableView* table, int row, int column) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(const_cast<QTableView*>(table));
  QAccessibleTableInterface* shown = iface ? iface->tableInterface() : nullptr;
  if (shown && row >= shown->rowCount()) return -1;
  const int columns = table->model() ? table->model()->columnCount() : 0;
  // Children 0 through columns are the corner and the column headers, and each row then starts
  // with its header. With 3 columns, cell (0,0) is 1*4+0+1 = 5 and cell (2,1) is 3*4+1+1 = 14.
  return (row + 1) * (columns + 1) + column + 1;
}

void SayCurrentCellOnFocus(QTableView* table) { table->installEventFilter(new CellOnFocus(table)); }

}  // namespace a11y
