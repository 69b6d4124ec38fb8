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
// rows cost their text once, not twice while a single buffer doubles. An offset is
// (block << 32) | position; a run of bytes kept together with reserve() never spans two blocks.
class ByteArena {
 public:
  char* at(std::uint64_t offset) const {
    return blocks_[offset >> 32].data.get() + (offset & 0xFFFFFFFFu);
  }
  std::uint64_t end() const {
    return blocks_.empty() ? 0 : (std::uint64_t(blocks_.size() - 1) << 32) | blocks_.back().used;
  }
  // Room for n more bytes after [from, end()), which stays one run: when the last block is too
  // small those bytes move to a new block. Returns where the run starts now.
  std::uint64_t reserve(std::uint64_t from, std::size_t n);
  void append(const char* p, std::size_t n);
  void appendFill(char c, std::size_t n);
  void truncate(std::uint64_t offset);  // drops everything from offset on
  std::size_t size() const { return size_; }

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  std::vector<Block> blocks_;
  std::size_t size_ = 0;
};

// All cells of a grid in CP1251 bytes. A row is stored as a varint cell count followed by that
// many (varint length, bytes) cells; rows[r] is its offset, or Empty for a row never written.
// A table of a million rows costs about its text plus 8 bytes a row, where a string object per cell
// would cost ten times more.
class CellStore {
 public:
  static constexpr std::uint64_t Empty = UINT64_MAX;

  int rowCount() const { return static_cast<int>(rows_.size()); }
  // Rows past the new count are dropped; rows added read as empty cells.
  void setRowCount(int count);
  // A view into the buffer, valid until the next write.
  std::string_view cell(int col, int row) const;
  void setCell(int col, int row, std::string_view text);

  std::size_t bufferSize() const { return buf_.size(); }  // garbage included
  std::size_t liveBytes() const { return live_; }

 private:
  std::size_t rowSize(std::uint64_t offset) const;
  void appendRow(int row, const std::vector<std::string_view>& cells);
  void compactIfWasteful();

  ByteArena buf_;
  std::vector<std::uint64_t> rows_;
  std::size_t live_ = 0;  // bytes of the rows still referenced; the rest of buf_ is garbage
  int tailRow_ = -1;      // the row whose encoding ends the buffer, rewritten in place
  std::vector<std::string_view> scratch_;
  std::string scratchBytes_;
  std::string rowBytes_;  // one row or cell being encoded
};

}  // namespace vcl
