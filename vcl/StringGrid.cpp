/*
 * TStringGrid maps the classic grid's properties onto a Qt grid view and its model. Cell text and
 * counts live in the model; column widths, row height, lines, selection and scroll bars live on
 * the view. Cell, row and row-count writes go to the model but only mark the grid dirty, and
 * WriteDeferred later publishes the model and lays out the view. Cells and ColWidths are proxies
 * whose references read and write through GetCell/SetCell and GetColWidth/SetColWidth.
 */
#include <QHeaderView>
#include <algorithm>

#include "vcl/Grids.h"
#include "vcl/qt/GridModel.h"
#include "vcl/qt/GridView.h"

namespace {
// One message is shared by every out-of-range index.
constexpr const char* IndexError = "Grid index out of range";
}

TStringGrid::TStringGrid(TComponent* AOwner)
    : TWinControl(AOwner, new vcl::qt::GridView(new vcl::qt::GridModel())),
      ColCount(this, &TStringGrid::GetColCount, &TStringGrid::SetColCount),
      RowCount(this, &TStringGrid::GetRowCount, &TStringGrid::SetRowCount),
      FixedRows(this, &TStringGrid::GetFixedRows, &TStringGrid::SetFixedRows),
      FixedCols(this, &TStringGrid::GetFixedCols, &TStringGrid::SetFixedCols),
      DefaultRowHeight(this, &TStringGrid::GetDefaultRowHeight, &TStringGrid::SetDefaultRowHeight),
      DefaultColWidth(this, &TStringGrid::GetDefaultColWidth, &TStringGrid::SetDefaultColWidth),
      Options(this, &TStringGrid::GetOptions, &TStringGrid::SetOptions),
      ScrollBars(this, &TStringGrid::GetScrollBars, &TStringGrid::SetScrollBars),
      BorderStyle(this, &TStringGrid::GetBorderStyle, &TStringGrid::SetBorderStyle),
      ReaderRowNameCol(this, &TStringGrid::GetReaderRowNameCol, &TStringGrid::SetReaderRowNameCol),
      Cells(this),
      ColWidths(this) {
  // Widget() returns the view given to the base constructor. The model is parented to the view, so
  // Qt deletes the model together with the view.
  view_ = static_cast<vcl::qt::GridView*>(Widget());
  model_ = view_->gridModel();
  model_->setParent(view_);
  // The starting 5 by 5 grid is published at once, so the view has its columns from the start.
  view_->setDefaultColumnWidth(64);
  model_->setGridColCount(5);
  model_->setGridRowCount(5);
  model_->publish();
  SetOptions(TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine << goRangeSelect);
  SetWidget(view_);
  // The mouse lands on the viewports, not on the view: they count as the grid.
  HookWidget(view_->viewport());
  HookWidget(view_->horizontalHeader()->viewport());
}

TStringGrid::~TStringGrid() = default;

// Writes and width access throw on a bad column, while GetCell returns empty for one instead.
void TStringGrid::CheckCol(int col) const {
  if (col < 0 || col >= model_->gridColCount()) throw EInvalidGridOperation(IndexError);
}

// Only the column is checked here; the row is passed to the model as it is.
AnsiString TStringGrid::GetCell(int col, int row) const {
  if (col < 0 || col >= model_->gridColCount()) return {};
  return AnsiString(model_->cell(col, row));
}

// The model takes the text at once, but the view learns of it only when WriteDeferred publishes.
void TStringGrid::SetCell(int col, int row, std::string_view text) {
  CheckCol(col);
  if (row < 0 || row >= model_->gridRowCount()) throw EInvalidGridOperation(IndexError);
  model_->setCell(col, row, text);
  MarkDirty();
}

// Only the row is checked; the text is split on separator by the model.
void TStringGrid::SetRowText(int row, std::string_view text, char separator) {
  if (row < 0 || row >= model_->gridRowCount()) throw EInvalidGridOperation(IndexError);
  model_->setRowText(row, text, separator);
  MarkDirty();
}

int TStringGrid::GetColWidth(int col) const {
  CheckCol(col);
  return view_->columnWidth(col);
}

// A negative width is stored as 0.
void TStringGrid::SetColWidth(int col, int width) {
  CheckCol(col);
  view_->setColumnWidth(col, std::max(width, 0));
}

int TStringGrid::GetColCount() const { return model_->gridColCount(); }
int TStringGrid::GetRowCount() const { return model_->gridRowCount(); }

// Accepts only the one supported value and throws on any other; nothing is stored.
void TStringGrid::SetFixedRows(int value) {
  if (value != 1) throw EInvalidGridOperation("Only one fixed row is supported");
}

void TStringGrid::SetFixedCols(int value) {
  if (value != 0) throw EInvalidGridOperation("Fixed columns are not supported");
}

int TStringGrid::GetDefaultRowHeight() const { return view_->rowHeight(); }
// A row height below 1 is raised to 1.
void TStringGrid::SetDefaultRowHeight(int value) { view_->setRowHeight(std::max(value, 1)); }

int TStringGrid::GetDefaultColWidth() const { return view_->defaultColumnWidth(); }
// Resets every column to the new width, as the classic grid does.
void TStringGrid::SetDefaultColWidth(int value) { view_->setDefaultColumnWidth(std::max(value, 0)); }

// At least one column remains: ColCount = 0 gives 1.
void TStringGrid::SetColCount(int count) {
  // Columns change at design time only: the view learns of them at once, so ColWidths can follow.
  model_->setGridColCount(std::max(count, 1));
  model_->publish();
}

// At least one row remains, and the view sees the new count only after the deferred publish.
void TStringGrid::SetRowCount(int count) {
  model_->setGridRowCount(std::max(count, 1));
  MarkDirty();
}

// Publishing comes before layout, so the view lays out the final counts.
void TStringGrid::WriteDeferred() {
  model_->publish();
  view_->layoutNow();
}

void TStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  // Qt draws the lines between cells in both directions or in none; the header row always has
  // its section edges.
  view_->setGridLines(options.Contains(goVertLine) || options.Contains(goHorzLine));
  // Because Qt's grid lines are all or nothing, goVertLine alone already draws both directions.
  view_->setSelectionMode(options.Contains(goRangeSelect) ? QAbstractItemView::ExtendedSelection
                                                          : QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(options.Contains(goRowSelect) ? QAbstractItemView::SelectRows
                                                            : QAbstractItemView::SelectItems);
  view_->horizontalHeader()->setSectionResizeMode(options.Contains(goColSizing) ? QHeaderView::Interactive
                                                                                : QHeaderView::Fixed);
}

void TStringGrid::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  // ssNone turns both bars off; any other style shows its bars only when the content overflows.
  const bool h = style == ssHorizontal || style == ssBoth;
  const bool v = style == ssVertical || style == ssBoth;
  view_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Every style other than bsNone gets a styled panel frame.
void TStringGrid::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  view_->setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

// Reading through the proxy never throws on a bad column, but assigning through it does.
TStringGrid::CellRef::operator AnsiString() const { return grid_->GetCell(col_, row_); }

TStringGrid::CellRef& TStringGrid::CellRef::operator=(const AnsiString& text) {
  grid_->SetCell(col_, row_, text);
  return *this;
}

TStringGrid::ColWidthRef::operator int() const { return grid_->GetColWidth(col_); }

TStringGrid::ColWidthRef& TStringGrid::ColWidthRef::operator=(int width) {
  grid_->SetColWidth(col_, width);
  return *this;
}

// The column is kept for the getter and handed on to the model.
void TStringGrid::SetReaderRowNameCol(int col) {
  readerRowNameCol_ = col;
  model_->setRowNameColumn(col);
}
