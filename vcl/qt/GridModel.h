#pragma once
// The string grid's cells and the Qt model that shows them.
#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::qt {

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

// Model over a CellStore. Row 0 of the grid (its fixed header row) is the horizontal header; model
// row i is grid row i + 1. Writes go to the store at once, but the views learn of them only in
// publish(), so a loop that raises the row count a million times costs one rowsInserted.
class GridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridModel(QObject* parent = nullptr);

  int gridColCount() const { return cols_; }
  void setGridColCount(int count);
  int gridRowCount() const { return store_.rowCount(); }
  void setGridRowCount(int count);
  std::string_view cell(int col, int row) const { return store_.cell(col, row); }
  void setCell(int col, int row, std::string_view text);
  const CellStore& store() const { return store_; }

  bool hasPendingChanges() const;
  // Tells the views what changed since the last call: one insert or remove for the net row count
  // change, one dataChanged for the rows rewritten or recreated above the old count.
  void publish();

  static QString decode(std::string_view cp1251);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  CellStore store_;
  int cols_ = 0;
  int shownRows_ = 0;  // model rows the views know of
  int shownCols_ = 0;
  // Since the last publish: lowest grid row count reached, rows written, header written.
  int lowestRowCount_ = 0;
  int dirtyFirst_ = INT32_MAX;
  int dirtyLast_ = -1;
  bool headerDirty_ = false;
};

}  // namespace vcl::qt
