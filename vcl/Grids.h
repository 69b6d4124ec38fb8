#pragma once
// The string grid: a table of text cells whose first row is a fixed header row. A screen reader is
// told of no row under it while the only one is the blank row an empty result leaves
// (GridModel::readerRowCount).
#include "rtl/SysUtils.h"
#include "vcl/Controls.h"

namespace vcl::qt {
class GridModel;
class GridView;
}  // namespace vcl::qt

enum TGridOption : unsigned {
  goFixedVertLine = 1,
  goFixedHorzLine = 2,
  goVertLine = 4,
  goHorzLine = 8,
  goRangeSelect = 16,
  goColSizing = 32,
  goRowSelect = 64,
};

using TGridOptions = TSet<TGridOption>;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };

// Raised for a column or row outside the grid.
class EInvalidGridOperation : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

class TStringGrid : public TWinControl {
 public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  Property<int> ColCount;
  Property<int> RowCount;   // counts the fixed header row; at least 1
  Property<int> FixedRows;  // the header row: only 1 is supported
  Property<int> FixedCols;  // only 0 is supported
  Property<int> DefaultRowHeight;
  Property<int> DefaultColWidth;
  Property<TGridOptions> Options;
  Property<TScrollStyle> ScrollBars;
  Property<TBorderStyle> BorderStyle;
  // Not classic: the column whose text names a row to a screen reader, so that a cell is heard
  // with its row's name even when that column is scrolled off; -1 (at first) for none.
  Property<int> ReaderRowNameCol;

  // Cells[col][row]; row 0 is the header. Reading outside the grid gives "", writing throws.
  class CellRef {
   public:
    operator AnsiString() const;
    CellRef& operator=(const AnsiString& text);
    CellRef& operator=(const CellRef& other) { return *this = AnsiString(other); }

   private:
    friend class TStringGrid;
    CellRef(TStringGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
    TStringGrid* grid_;
    int col_, row_;
  };
  class CellColumn {
   public:
    CellRef operator[](int row) const { return CellRef(grid_, col_, row); }

   private:
    friend class TIndexed<CellColumn, TStringGrid>;
    CellColumn(TStringGrid* grid, int col) : grid_(grid), col_(col) {}
    TStringGrid* grid_;
    int col_;
  };
  const TIndexed<CellColumn, TStringGrid> Cells;

  // ColWidths[col] in pixels, as the user may have dragged it; outside the grid it throws.
  class ColWidthRef {
   public:
    operator int() const;
    ColWidthRef& operator=(int width);

   private:
    friend class TIndexed<ColWidthRef, TStringGrid>;
    ColWidthRef(TStringGrid* grid, int col) : grid_(grid), col_(col) {}
    TStringGrid* grid_;
    int col_;
  };
  const TIndexed<ColWidthRef, TStringGrid> ColWidths;

  // The Qt view, for tests and accessibility.
  vcl::qt::GridView* View() const { return view_; }

  // Cells[col][row] = text without making a string per cell, for writers that hold views.
  void SetCell(int col, int row, std::string_view text);
  // The whole row from one text: its cells are the pieces between separators, the last column
  // keeping the rest. The text is kept as it is and cut when a cell is read or shown.
  void SetRowText(int row, std::string_view text, char separator);

 protected:
  bool TakesFocus() const override { return true; }
  bool HintNamesWidget() const override { return true; }
  void WriteDeferred() override;

 private:
  AnsiString GetCell(int col, int row) const;
  int GetColWidth(int col) const;
  void SetColWidth(int col, int width);
  void CheckCol(int col) const;
  int GetColCount() const;
  void SetColCount(int count);
  int GetRowCount() const;
  void SetRowCount(int count);
  int GetFixedRows() const { return 1; }
  void SetFixedRows(int value);
  int GetFixedCols() const { return 0; }
  void SetFixedCols(int value);
  int GetDefaultRowHeight() const;
  void SetDefaultRowHeight(int value);
  int GetDefaultColWidth() const;
  void SetDefaultColWidth(int value);
  TGridOptions GetOptions() const { return options_; }
  void SetOptions(TGridOptions options);
  TScrollStyle GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  TBorderStyle GetBorderStyle() const { return borderStyle_; }
  int GetReaderRowNameCol() const { return readerRowNameCol_; }
  void SetReaderRowNameCol(int col);
  void SetBorderStyle(TBorderStyle style);

  vcl::qt::GridModel* model_;
  vcl::qt::GridView* view_;
  TGridOptions options_;
  TScrollStyle scrollBars_ = ssBoth;
  TBorderStyle borderStyle_ = bsSingle;
  int readerRowNameCol_ = -1;
};
