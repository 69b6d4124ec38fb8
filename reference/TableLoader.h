#pragma once
#include <string_view>

#include "rtl/System.h"
#include "rtl/TextFile.h"

namespace reference {

// What the loader needs of a results table, and nothing more. Row 0 is the header row; the row
// count includes it.
class TableWriter {
 public:
  virtual ~TableWriter() = default;
  virtual void SetRowCount(int rowCount) = 0;
  virtual void SetCell(int col, int row, std::string_view text) = 0;
  virtual void SetCountText(std::string_view text) = 0;
  // The row's ten cells: fields 1..10 of the data line (see RecordFields). A table that can keep
  // the line and cut it when shown saves the splitting; by default each cell is set in turn.
  virtual void SetRecord(int row, std::string_view line);
};

// Reads a group's data file front to back and appends to the table every data line (showAll) or
// every data line whose name contains searchKey, both compared as FoldSearchKey folds them (an
// empty key matches nothing).
// After each data line the count text shows the rows appended so far. The table is not emptied
// first. A file that cannot be opened or read raises rtl::EInOutError; the rows appended and the
// count reached stay, and the file is closed.
void LoadGroupTable(rtl::TextFile& dataFile, const AnsiString& dataFileName, bool showAll, const AnsiString& searchKey,
                    TableWriter& table);

}  // namespace reference
