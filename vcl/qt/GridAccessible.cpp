#include "vcl/qt/GridAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <map>

#include "vcl/qt/GridModel.h"
#include "vcl/qt/GridView.h"

namespace vcl::qt {
namespace {

// A child of the grid's table: a cell, a header section or the corner. Children are numbered row
// by row over a grid one wider and one higher than the model's, the headers in row and column 0.
class GridPart : public QAccessibleInterface {
 public:
  explicit GridPart(GridView* view) : view_(view) {}

  // Where the part stands now in that numbering for a table `width` children wide; -1 once gone.
  virtual int indexIn(int width) const = 0;

  GridView* view() const { return view_; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  QPointer<GridView> view_;
};

QRect Global(const QWidget* w, const QRect& r) { return r.translated(w->mapToGlobal(QPoint(0, 0))); }

class GridHeader final : public GridPart {
 public:
  GridHeader(GridView* view, Qt::Orientation orientation, int section)
      : GridPart(view), orientation_(orientation), section_(section) {}

  int indexIn(int width) const override {
    if (!isValid()) return -1;
    return orientation_ == Qt::Horizontal ? section_ + 1 : (section_ + 1) * width;
  }
  bool isValid() const override {
    if (!view_ || section_ < 0) return false;
    const QAbstractItemModel* model = view_->model();
    return section_ < (orientation_ == Qt::Horizontal ? model->columnCount() : model->rowCount());
  }
  QAccessible::Role role() const override {
    return orientation_ == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? view_->model()->headerData(section_, orientation_).toString()
                                               : QString();
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const QHeaderView* h = header();
    const int at = h->sectionViewportPosition(section_), size = h->sectionSize(section_);
    return Global(h->viewport(),
                  orientation_ == Qt::Horizontal ? QRect(at, 0, size, h->height()) : QRect(0, at, h->width(), size));
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!view_) return s;
    s.invisible = !header()->isVisible();
    s.disabled = !header()->isEnabled();
    return s;
  }

 private:
  QHeaderView* header() const {
    return orientation_ == Qt::Horizontal ? view_->horizontalHeader() : view_->verticalHeader();
  }

  Qt::Orientation orientation_;
  int section_;
};

// Child 0, where the headers meet; the grid has no corner button.
class GridCorner final : public GridPart {
 public:
  using GridPart::GridPart;
  int indexIn(int) const override { return view_ ? 0 : -1; }
  bool isValid() const override { return view_; }
  QAccessible::Role role() const override { return QAccessible::Pane; }
  QString text(QAccessible::Text) const override { return {}; }
  QRect rect() const override { return {}; }
  QAccessible::State state() const override { return {}; }
};

class GridCell final : public GridPart, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
 public:
  GridCell(GridView* view, const QModelIndex& index) : GridPart(view), index_(index) {}

  int indexIn(int width) const override { return isValid() ? (index_.row() + 1) * width + index_.column() + 1 : -1; }
  bool isValid() const override { return view_ && index_.isValid(); }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    // The accessible text even when empty: Qt's own cell would fall back to the shown text, and a
    // cell of padding alone would be read as spaces.
    if (t == QAccessible::Name) {
      const QVariant name = index_.data(Qt::AccessibleTextRole);
      return name.isValid() ? name.toString() : index_.data(Qt::DisplayRole).toString();
    }
    return t == QAccessible::Description ? index_.data(Qt::AccessibleDescriptionRole).toString() : QString();
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = view_->visualRect(index_);
    return r.isNull() ? QRect() : Global(view_->viewport(), r);
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    if (!Global(view_, view_->rect()).intersects(rect())) s.invisible = true;
    const QItemSelectionModel* selection = view_->selectionModel();
    s.selected = selection->isSelected(index_);
    s.focused = index_ == selection->currentIndex();
    if (index_.flags() & Qt::ItemIsSelectable) {
      s.selectable = true;
      s.focusable = true;
      s.multiSelectable = view_->selectionMode() == QAbstractItemView::MultiSelection;
      s.extSelectable = view_->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  bool isSelected() const override { return isValid() && view_->selectionModel()->isSelected(index_); }
  // Made anew for the caller, as Qt's own cells do; the caller hands them to the cache.
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    if (!isValid()) return {};
    return {new GridHeader(view_, Qt::Horizontal, index_.column())};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    if (!isValid()) return {};
    return {new GridHeader(view_, Qt::Vertical, index_.row())};
  }
  int columnIndex() const override { return index_.column(); }
  int rowIndex() const override { return index_.row(); }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  QStringList actionNames() const override { return {toggleAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  // Toggles the cell's selection, or its row's when the grid selects whole rows.
  void doAction(const QString& name) override {
    if (name != toggleAction() || !isValid() || view_->selectionMode() == QAbstractItemView::NoSelection) return;
    QItemSelectionModel* selection = view_->selectionModel();
    const QItemSelectionModel::SelectionFlags how = selection->isSelected(index_) ? QItemSelectionModel::Deselect
                                                    : view_->selectionMode() == QAbstractItemView::SingleSelection
                                                        ? QItemSelectionModel::ClearAndSelect
                                                        : QItemSelectionModel::Select;
    const bool rows = view_->selectionBehavior() == QAbstractItemView::SelectRows;
    selection->select(index_, rows ? how | QItemSelectionModel::Rows : how);
  }

 private:
  QPersistentModelIndex index_;
};

class GridAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridAccessible(GridView* view) : QAccessibleWidget(view, QAccessible::Table) {}
  ~GridAccessible() override {
    for (const auto& [index, id] : children_) QAccessible::deleteAccessibleInterface(id);
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return view()->accessibleName();
    return t == QAccessible::Description ? view()->accessibleDescription() : QString();
  }
  QRect rect() const override { return view()->isVisible() ? QAccessibleWidget::rect() : QRect(); }

  int childCount() const override { return (rowCount() + 1) * width(); }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < childCount() ? part(index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* p = dynamic_cast<const GridPart*>(child);
    const int index = p && p->view() == view() ? p->indexIn(width()) : -1;
    return index < childCount() ? index : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QWidget* cells = view()->viewport();
    const QPoint inCells = cells->mapFromGlobal(QPoint(x, y));
    if (cells->rect().contains(inCells)) {
      const QModelIndex index = view()->indexAt(inCells);
      return index.isValid() && index.row() < rowCount() ? cellAt(index.row(), index.column()) : nullptr;
    }
    const QHeaderView* columns = view()->horizontalHeader();
    const QPoint inHeader = columns->viewport()->mapFromGlobal(QPoint(x, y));
    if (!columns->isVisible() || !columns->viewport()->rect().contains(inHeader)) return nullptr;
    const int section = columns->logicalIndexAt(inHeader);
    return section >= 0 ? part(section + 1) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = view()->currentIndex();
    if (view()->hasFocus() && current.isValid() && current.row() < rowCount())
      return cellAt(current.row(), current.column());
    return QAccessibleWidget::focusChild();
  }

  // Table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Any cell the view has, the blank row's too: Qt's bridge finds a column's header through the
  // column's cell in row 0, and an empty table has its headers. It is no child then.
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= view()->model()->rowCount() || column >= columnCount()) return nullptr;
    return part((row + 1) * width() + column + 1);
  }
  int selectedCellCount() const override { return int(selectedIndexes().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : selectedIndexes()) cells.append(cellAt(index.row(), index.column()));
    return cells;
  }
  QString columnDescription(int column) const override {
    return view()->model()->headerData(column, Qt::Horizontal).toString();
  }
  QString rowDescription(int row) const override {
    return row >= 0 && row < rowCount() ? view()->model()->headerData(row, Qt::Vertical).toString() : QString();
  }
  int selectedColumnCount() const override { return int(selectedColumns().size()); }
  int selectedRowCount() const override { return int(selectedRows().size()); }
  int columnCount() const override { return view()->model()->columnCount(); }
  // Through the view's model: the grid's model, a child of the view, goes first when the view is
  // destroyed, and the view then holds an empty one.
  int rowCount() const override {
    const auto* model = qobject_cast<const GridModel*>(view()->model());
    return model ? model->readerRowCount() : view()->model()->rowCount();
  }
  QList<int> selectedColumns() const override {
    QList<int> columns;
    if (rowCount() > 0)
      for (const QModelIndex& index : view()->selectionModel()->selectedColumns()) columns.append(index.column());
    return columns;
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    const int shown = rowCount();
    for (const QModelIndex& index : view()->selectionModel()->selectedRows())
      if (index.row() < shown) rows.append(index.row());
    return rows;
  }
  bool isColumnSelected(int column) const override {
    return rowCount() > 0 && view()->selectionModel()->isColumnSelected(column, QModelIndex());
  }
  bool isRowSelected(int row) const override {
    return row >= 0 && row < rowCount() && view()->selectionModel()->isRowSelected(row, QModelIndex());
  }
  bool selectRow(int row) override { return selectLine(row, QAbstractItemView::SelectRows, true); }
  bool selectColumn(int column) override { return selectLine(column, QAbstractItemView::SelectColumns, true); }
  bool unselectRow(int row) override { return selectLine(row, QAbstractItemView::SelectRows, false); }
  bool unselectColumn(int column) override { return selectLine(column, QAbstractItemView::SelectColumns, false); }

  // Cells keep their identity (and a reader its place) while rows come and go; what stands
  // nowhere now goes, and everything goes when the columns change. (The blank row comes and goes
  // with no change of the model: its cells keep their numbers throughout.)
  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    using Change = QAccessibleTableModelChangeEvent;
    const Change::ModelChangeType type = event->modelChangeType();
    if (type == Change::DataChanged) return;
    const bool rowsOnly = type == Change::RowsInserted || type == Change::RowsRemoved;
    std::map<int, QAccessible::Id> kept;
    for (const auto& [index, id] : children_) {
      const auto* p = static_cast<const GridPart*>(QAccessible::accessibleInterface(id));
      const int now = rowsOnly && p ? p->indexIn(width()) : -1;
      if (now < 0 || !kept.emplace(now, id).second) QAccessible::deleteAccessibleInterface(id);
    }
    children_.swap(kept);
  }

 private:
  GridView* view() const { return static_cast<GridView*>(widget()); }
  int width() const { return columnCount() + 1; }

  // The part numbered `index`, made when first asked for (and again if what was made stands
  // elsewhere now: the model may change while no reader listens).
  QAccessibleInterface* part(int index) const {
    if (auto it = children_.find(index); it != children_.end()) {
      auto* made = static_cast<GridPart*>(QAccessible::accessibleInterface(it->second));
      if (made && made->indexIn(width()) == index) return made;
      QAccessible::deleteAccessibleInterface(it->second);
      children_.erase(it);
    }
    const int row = index / width() - 1, column = index % width() - 1;
    GridPart* made = nullptr;
    if (row < 0 && column < 0) {
      made = new GridCorner(view());
    } else if (row < 0) {
      made = new GridHeader(view(), Qt::Horizontal, column);
    } else if (column < 0) {
      made = new GridHeader(view(), Qt::Vertical, row);
    } else {
      const QModelIndex cell = view()->model()->index(row, column);
      if (!cell.isValid()) return nullptr;
      made = new GridCell(view(), cell);
    }
    children_.emplace(index, QAccessible::registerAccessibleInterface(made));
    return made;
  }

  QModelIndexList selectedIndexes() const {
    QModelIndexList cells;
    const int shown = rowCount();
    if (shown > 0)
      for (const QModelIndex& index : view()->selectionModel()->selectedIndexes())
        if (index.row() < shown) cells.append(index);
    return cells;
  }

  bool selectLine(int line, QAbstractItemView::SelectionBehavior behavior, bool select) {
    const bool rows = behavior == QAbstractItemView::SelectRows;
    const QModelIndex first = rows ? view()->model()->index(line, 0) : view()->model()->index(0, line);
    if (!first.isValid() || (rows && line >= rowCount()) || (!rows && rowCount() == 0)) return false;
    const QAbstractItemView::SelectionMode mode = view()->selectionMode();
    if (mode == QAbstractItemView::NoSelection) return false;
    if (select && view()->selectionBehavior() != behavior) {
      // Not across the way the grid selects, nor a line of several cells where it selects one.
      const QAbstractItemView::SelectionBehavior other =
          rows ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows;
      if (view()->selectionBehavior() == other) return false;
      if (mode == QAbstractItemView::SingleSelection && (rows ? columnCount() : rowCount()) > 1) return false;
    }
    QItemSelectionModel::SelectionFlags how = rows ? QItemSelectionModel::Rows : QItemSelectionModel::Columns;
    if (!select) how |= QItemSelectionModel::Deselect;
    else if (mode == QAbstractItemView::SingleSelection) how |= QItemSelectionModel::ClearAndSelect;
    else how |= QItemSelectionModel::Select;
    view()->selectionModel()->select(first, how);
    return true;
  }

  mutable std::map<int, QAccessible::Id> children_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<GridView*>(object)) return new GridAccessible(view);
  return nullptr;
}

}  // namespace

void InstallGridAccessibility(GridView* view) {
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
  QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view);
  if (made && !dynamic_cast<GridAccessible*>(made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace vcl::qt
