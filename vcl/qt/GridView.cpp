#include "vcl/qt/GridView.h"

#include "vcl/qt/GridCopy.h"
#include "vcl/qt/GridModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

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
  setShowGrid(true);
  setGridStyle(Qt::SolidLine);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);  // the classic grid clips long texts at the cell edge
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);       // Tab leaves the grid for the next control
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setRowHeight(24);
}

void GridView::setRowHeight(int pixels) {
  verticalHeader()->setDefaultSectionSize(pixels);
  horizontalHeader()->setFixedHeight(pixels);
}

int GridView::rowHeight() const {
  return verticalHeader()->defaultSectionSize();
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
