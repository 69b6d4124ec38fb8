#pragma once
// The string grid's cells as CP1251 bytes, kept compact; plain C++ (the grid's Qt model sits on it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/ByteArena.h"

namespace rtl {

// All cells of a grid in CP1251 bytes. A row is stored as a varint cell count followed by that
// many (varint length, bytes) cells, or, when it was written whole as one separated text, as a 0
// byte, a varint length and the text as it came: its cells are cut out again when read, which
// costs nothing for the rows never shown. The separator and cell count of such rows are the
// store's (the first ones given; a row given with others is kept as cells). rows[r] is the row's
// offset, or Empty for a row never written. A table of a million rows costs about its text plus
// 6 bytes a row, where a string object per cell would cost ten times more.
class CellStore {
 public:
  static constexpr ByteArena::Offset Empty = UINT32_MAX;  // never a valid offset

  int rowCount() const { return static_cast<int>(rows_.size()); }
  // Rows past the new count are dropped; rows added read as empty cells.
  void setRowCount(int count);
  // A view into the buffer, valid until the next write.
  std::string_view cell(int col, int row) const;
  void setCell(int col, int row, std::string_view text);
  // The whole row at once: cells 0..cells-1 are the pieces of text between separators, the last
  // one keeping the rest (further separators included); later cells are empty.
  void setRowText(int row, std::string_view text, char separator, int cells);

  std::size_t bufferSize() const { return buf_.size(); }  // garbage included
  std::size_t liveBytes() const { return live_; }

 private:
  std::size_t rowSize(ByteArena::Offset offset) const;
  // The stored row's cells as views into bytes (a copy of the row, so the buffer may change).
  void cellsOf(ByteArena::Offset offset, std::string& bytes, std::vector<std::string_view>& cells) const;
  void dropRow(int row);  // forgets the row's bytes; the offset is left for the caller
  void appendRow(int row, const std::vector<std::string_view>& cells);
  void compactIfWasteful();

  ByteArena buf_;
  std::vector<ByteArena::Offset> rows_;
  std::size_t live_ = 0;    // bytes of the rows still referenced; the rest of buf_ is garbage
  int tailRow_ = -1;        // the row whose encoding ends the buffer, rewritten in place
  char textSeparator_ = 0;  // of the rows kept as one text
  int textCells_ = 0;       // 0 until the first such row
  std::vector<std::string_view> scratch_;
  std::string scratchBytes_;
  std::string rowBytes_;  // one row or cell being encoded
};

}  // namespace rtl
