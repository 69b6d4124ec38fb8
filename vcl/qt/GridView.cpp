#include "vcl/qt/GridView.h"

#include "a11y/Accessibility.h"
#include "vcl/qt/GridAccessible.h"
#include "vcl/qt/GridCopy.h"
#include "vcl/qt/GridModel.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace vcl::qt {

GridView::GridView(GridModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(model_);

  // No fixed column: the row numbers of the vertical header are never shown.
  auto* rows = verticalHeader();
  rows->hide();
  // Fixed uniform rows let the header compute any row's position without measuring, so a jump to
  // the last of a million rows costs nothing.
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);

  // The fixed header row stays put while the cells scroll; it only resizes, it never selects.
  auto* cols = horizontalHeader();
  cols->setSectionResizeMode(QHeaderView::Interactive);
  cols->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cols->setSectionsClickable(false);
  cols->setHighlightSections(false);
  cols->setStretchLastSection(false);
  cols->setMinimumSectionSize(1);

  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setShowGrid(true);  // before any size: sections include the line
  setGridStyle(Qt::SolidLine);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);  // the classic grid clips long texts at the cell edge
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);            // Tab leaves the grid for the next control
  setVerticalScrollMode(ScrollPerItem);  // the classic grid scrolls by whole rows and columns
  setHorizontalScrollMode(ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setRowHeight(24);
  a11y::SayCurrentCellOnFocus(this);
  InstallGridAccessibility(this);
}

void GridView::setRowHeight(int pixels) {
  rowHeight_ = pixels;
  verticalHeader()->setDefaultSectionSize(pixels + lineWidth());
  horizontalHeader()->setFixedHeight(pixels + lineWidth());
}

int GridView::columnWidth(int col) const { return std::max(horizontalHeader()->sectionSize(col) - lineWidth(), 0); }

void GridView::setColumnWidth(int col, int pixels) { horizontalHeader()->resizeSection(col, pixels + lineWidth()); }

int GridView::defaultColumnWidth() const { return horizontalHeader()->defaultSectionSize() - lineWidth(); }

void GridView::setDefaultColumnWidth(int pixels) { horizontalHeader()->setDefaultSectionSize(pixels + lineWidth()); }

void GridView::setGridLines(bool on) {
  if (on == showGrid()) return;
  const int step = on ? 1 : -1;
  auto* cols = horizontalHeader();
  const int defaultWidth = cols->defaultSectionSize();
  std::vector<int> widths;
  for (int c = 0; c < cols->count(); ++c) widths.push_back(cols->sectionSize(c));
  setShowGrid(on);
  cols->setDefaultSectionSize(defaultWidth + step);
  for (int c = 0; c < cols->count(); ++c) cols->resizeSection(c, widths[std::size_t(c)] + step);
  setRowHeight(rowHeight_);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  // Qt's own copy takes the current cell alone, padding and all.
  if (event == QKeySequence::Copy) {
    QGuiApplication::clipboard()->setText(SelectionAsText(*this));
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace vcl::qt

namespace vcl::qt {

void GridView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  bool moved = false;
  for (auto [bar, header] :
       {std::pair{verticalScrollBar(), verticalHeader()}, std::pair{horizontalScrollBar(), horizontalHeader()}}) {
    if (bar->maximum() <= 0 || bar->value() != bar->maximum()) continue;
    const int first = header->sectionPosition(header->logicalIndex(bar->value()));
    if (header->offset() == first) continue;
    header->setOffset(first);
    moved = true;
  }
  if (moved) viewport()->update();
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // A cell of the blank row is none of the reader's: the table keeps the focus.
  const int child =
      QAccessible::isActive() && current.isValid() ? a11y::CellChild(this, current.row(), current.column()) : -1;
  if (child >= 0) {
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
  }
  QAbstractItemView::currentChanged(current, previous);  // QTableView's would add an event of its own
}

void GridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  if (QAccessible::isActive()) {
    // The first cell of each change only, as Qt does: a selection may span a million rows.
    const auto tell = [this](const QItemSelection& cells, QAccessible::Event type) {
      if (cells.isEmpty()) return;
      const QModelIndex first = cells.first().topLeft();
      const int child = a11y::CellChild(this, first.row(), first.column());
      if (child < 0) return;
      QAccessibleEvent event(this, type);
      event.setChild(child);
      QAccessible::updateAccessibility(&event);
    };
    tell(selected, QAccessible::SelectionAdd);
    tell(deselected, QAccessible::SelectionRemove);
  }
  QAbstractItemView::selectionChanged(selected, deselected);
}

}  // namespace vcl::qt
