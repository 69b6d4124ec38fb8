#include <QHeaderView>
#include <algorithm>

#include "vcl/Grids.h"
#include "vcl/qt/GridModel.h"
#include "vcl/qt/GridView.h"

namespace {
constexpr const char* IndexError = "Grid index out of range";
}

TStringGrid::TStringGrid(TComponent* AOwner)
    : TWinControl(AOwner),
      ColCount([this] { return model_->gridColCount(); }, [this](const int& v) { SetColCount(v); }),
      RowCount([this] { return model_->gridRowCount(); }, [this](const int& v) { SetRowCount(v); }),
      FixedRows([] { return 1; },
                [](const int& v) {
                  if (v != 1) throw EInvalidGridOperation("Only one fixed row is supported");
                }),
      FixedCols([] { return 0; },
                [](const int& v) {
                  if (v != 0) throw EInvalidGridOperation("Fixed columns are not supported");
                }),
      DefaultRowHeight([this] { return view_->rowHeight(); }, [this](const int& v) { view_->setRowHeight(std::max(v, 1)); }),
      DefaultColWidth([this] { return view_->defaultColumnWidth(); },
                      // Resets every column to the new width, as the classic grid does.
                      [this](const int& v) { view_->setDefaultColumnWidth(std::max(v, 0)); }),
      Options([this] { return options_; }, [this](const TGridOptions& v) { SetOptions(v); }),
      ScrollBars([this] { return scrollBars_; }, [this](const TScrollStyle& v) { SetScrollBars(v); }),
      BorderStyle([this] { return borderStyle_; }, [this](const TBorderStyle& v) { SetBorderStyle(v); }),
      Cells(this),
      ColWidths(this) {
  model_ = new vcl::qt::GridModel();
  view_ = new vcl::qt::GridView(model_);
  model_->setParent(view_);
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

void TStringGrid::CheckCol(int col) const {
  if (col < 0 || col >= model_->gridColCount()) throw EInvalidGridOperation(IndexError);
}

AnsiString TStringGrid::GetCell(int col, int row) const {
  if (col < 0 || col >= model_->gridColCount()) return {};
  return AnsiString(model_->cell(col, row));
}

void TStringGrid::SetCell(int col, int row, std::string_view text) {
  CheckCol(col);
  if (row < 0 || row >= model_->gridRowCount()) throw EInvalidGridOperation(IndexError);
  model_->setCell(col, row, text);
  MarkDirty();
}

int TStringGrid::GetColWidth(int col) const {
  CheckCol(col);
  return view_->columnWidth(col);
}

void TStringGrid::SetColWidth(int col, int width) {
  CheckCol(col);
  view_->setColumnWidth(col, std::max(width, 0));
}

void TStringGrid::SetColCount(int count) {
  // Columns change at design time only: the view learns of them at once, so ColWidths can follow.
  model_->setGridColCount(std::max(count, 1));
  model_->publish();
}

void TStringGrid::SetRowCount(int count) {
  model_->setGridRowCount(std::max(count, 1));
  MarkDirty();
}

void TStringGrid::WriteDeferred() {
  model_->publish();
  view_->layoutNow();
}

void TStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  // Qt draws the lines between cells in both directions or in none; the header row always has
  // its section edges.
  view_->setGridLines(options.Contains(goVertLine) || options.Contains(goHorzLine));
  view_->setSelectionMode(options.Contains(goRangeSelect) ? QAbstractItemView::ExtendedSelection
                                                          : QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(options.Contains(goRowSelect) ? QAbstractItemView::SelectRows
                                                            : QAbstractItemView::SelectItems);
  view_->horizontalHeader()->setSectionResizeMode(options.Contains(goColSizing) ? QHeaderView::Interactive
                                                                               : QHeaderView::Fixed);
}

void TStringGrid::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  const bool h = style == ssHorizontal || style == ssBoth;
  const bool v = style == ssVertical || style == ssBoth;
  view_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TStringGrid::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  view_->setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

TStringGrid::CellRef::operator AnsiString() const {
  return grid_->GetCell(col_, row_);
}

TStringGrid::CellRef& TStringGrid::CellRef::operator=(const AnsiString& text) {
  grid_->SetCell(col_, row_, text);
  return *this;
}

TStringGrid::ColWidthRef::operator int() const {
  return grid_->GetColWidth(col_);
}

TStringGrid::ColWidthRef& TStringGrid::ColWidthRef::operator=(int width) {
  grid_->SetColWidth(col_, width);
  return *this;
}
