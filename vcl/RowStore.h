#pragma once
// The string grid's cells as CP1251 bytes, kept compact; plain C++ (the grid's Qt model sits on it).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Bytes in blocks that never move once written: growing never copies what is there, so a million
// rows cost their text once, not twice while a single buffer doubles. A run of bytes kept together
// (a row) never spans two blocks. An offset, where a run starts, takes four bytes: the block in
// its high 11 bits, the position in the low 21. Runs start inside the first 2 MiB of a block:
// standard blocks are that size, and a longer run gets a block of its own, starting it.
class ByteArena {
 public:
  using Offset = std::uint32_t;
  static constexpr int PositionBits = 21;
  static constexpr std::size_t MaxBlocks = (std::size_t(1) << (32 - PositionBits)) - 1;  // ~4 GiB

  char* at(Offset offset) const {
    return blocks_[offset >> PositionBits].data.get() + (offset & ((Offset(1) << PositionBits) - 1));
  }
  // Room for a new run of n bytes at the end; returns where it starts.
  Offset reserve(std::size_t n);
  // Room for n more bytes after the run [run, end), which stays one run: when the last block is
  // too small its bytes move to a new block. Returns where the run starts now.
  Offset extend(Offset run, std::size_t n);
  void append(const char* p, std::size_t n);
  void appendFill(char c, std::size_t n);
  void truncate(Offset offset);  // drops everything from offset on
  std::size_t size() const { return size_; }
  // Takes the other arena's blocks as spares: the pages of one load serve the next one without
  // faulting in afresh. Spares are never more than the largest table this arena has held.
  void keepSpares(ByteArena&& other);

 private:
  struct Free {
    void operator()(char* p) const;
  };
  struct Block {
    std::unique_ptr<char[], Free> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  static Block NewBlock(std::size_t capacity);
  Offset startNewBlock(std::size_t keep, std::size_t n, const char* from);

  std::vector<Block> blocks_;
  std::vector<Block> spares_;  // emptied standard-size blocks, for reuse
  std::size_t size_ = 0;
};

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
  std::size_t live_ = 0;  // bytes of the rows still referenced; the rest of buf_ is garbage
  int tailRow_ = -1;      // the row whose encoding ends the buffer, rewritten in place
  char textSeparator_ = 0;  // of the rows kept as one text
  int textCells_ = 0;       // 0 until the first such row
  std::vector<std::string_view> scratch_;
  std::string scratchBytes_;
  std::string rowBytes_;  // one row or cell being encoded
};

}  // namespace vcl
