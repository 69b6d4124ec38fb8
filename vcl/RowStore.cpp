/*
 * Rows are encoded as varints and appended to a block arena. A rewritten row gets a new encoding
 * at the end, and its old bytes become garbage, counted as buf_.size() minus live_.
 * compactIfWasteful reclaims that garbage by copying the live rows into a fresh arena. tailRow_
 * names the row whose bytes end the buffer, which lets setCell extend that row or truncate it in
 * place instead of copying. Callers use reserve before append or appendFill, because both write
 * into the last block without growing it.
 */
#include "vcl/RowStore.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace vcl {

namespace {

// Seven bits per byte, lowest group first, with the high bit set on every byte but the last: 300
// becomes 0xAC 0x02.
void putVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

// The minimum block size; a run longer than this gets a block of exactly its own size.
constexpr std::size_t kBlockSize = std::size_t(1) << 20;

// Gathers seven-bit groups until a byte below 0x80 appears, and moves the caller's pointer past
// the bytes it read.
std::uint64_t getVarint(const char*& p) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(*p++);
    v |= std::uint64_t(b & 0x7F) << shift;
    if (b < 0x80) return v;
  }
}

}  // namespace

// from must lie in the last block, because the offset subtraction only counts bytes within one
// block. When the last block has room, the run stays put. Otherwise its bytes are copied into a
// new block of at least 1 MiB, and size_ does not change because they only move. Example: a block
// with 6 bytes free and reserve(end(), 10) gives keep 0 and returns 1<<32.
std::uint64_t ByteArena::reserve(std::uint64_t from, std::size_t n) {
  const std::uint64_t endOffset = end();
  if (!blocks_.empty() && blocks_.back().used + n <= blocks_.back().capacity) return from;
  const std::size_t keep = static_cast<std::size_t>(endOffset - from);
  Block block;
  block.capacity = std::max(kBlockSize, keep + n);
  block.data = std::make_unique_for_overwrite<char[]>(block.capacity);
  if (keep > 0) {  // the run moves along; its old bytes leave the previous block
    std::memcpy(block.data.get(), at(from), keep);
    blocks_.back().used -= keep;
  }
  block.used = keep;
  blocks_.push_back(std::move(block));
  return std::uint64_t(blocks_.size() - 1) << 32;
}

// Writes only into the last block, so a reserve must have made room for n bytes first.
void ByteArena::append(const char* p, std::size_t n) {
  if (n == 0) return;
  Block& b = blocks_.back();
  std::memcpy(b.data.get() + b.used, p, n);
  b.used += n;
  size_ += n;
}

void ByteArena::appendFill(char c, std::size_t n) {
  Block& b = blocks_.back();
  std::memset(b.data.get() + b.used, c, n);
  b.used += n;
  size_ += n;
}

// Later blocks are dropped whole, with their bytes taken off size_. When nothing is left, the
// blocks are cleared so that end() is 0 again.
void ByteArena::truncate(std::uint64_t offset) {
  const auto block = static_cast<std::size_t>(offset >> 32);
  if (block >= blocks_.size()) return;
  for (std::size_t i = block + 1; i < blocks_.size(); ++i) size_ -= blocks_[i].used;
  blocks_.resize(block + 1);
  const auto pos = static_cast<std::size_t>(offset & 0xFFFFFFFFu);
  size_ -= blocks_[block].used - pos;
  blocks_[block].used = pos;
  if (size_ == 0) blocks_.clear();
}

// Skips the count and each cell's length and bytes: the cells "" and "ab" encode as 02 00 02 'a'
// 'b', which is 5 bytes.
std::size_t CellStore::rowSize(std::uint64_t offset) const {
  const char* const start = buf_.at(offset);
  const char* p = start;
  for (auto n = getVarint(p); n > 0; --n) p += getVarint(p);
  return static_cast<std::size_t>(p - start);
}

// Growing only appends Empty entries; the buffer is not touched.
void CellStore::setRowCount(int count) {
  assert(count >= 0);
  const auto newSize = static_cast<std::size_t>(count);
  if (newSize >= rows_.size()) {
    rows_.resize(newSize, Empty);
    return;
  }
  // Sum whichever side is smaller: cutting a million rows down to two must not walk the million.
  if (newSize <= rows_.size() - newSize) {
    live_ = 0;
    for (std::size_t r = 0; r < newSize; ++r)
      if (rows_[r] != Empty) live_ += rowSize(rows_[r]);
  } else {
    for (std::size_t r = newSize; r < rows_.size(); ++r)
      if (rows_[r] != Empty) live_ -= rowSize(rows_[r]);
  }
  // The dropped tail row's bytes end the buffer, so they are cut off at once. This must happen
  // before the resize, because it reads rows_[tailRow_].
  if (tailRow_ >= count) {
    buf_.truncate(rows_[static_cast<std::size_t>(tailRow_)]);
    tailRow_ = -1;
  }
  rows_.resize(newSize);
  // Shrinks only when the vector holds over 4096 entries and over four times what is needed, so
  // small trims do not reallocate.
  if (rows_.capacity() > 4096 && rows_.capacity() / 4 > newSize) rows_.shrink_to_fit();
  compactIfWasteful();
}

// An out-of-range row, a negative column, an Empty row, or a column past the stored count all read
// as an empty view, because trailing empty cells are never stored.
std::string_view CellStore::cell(int col, int row) const {
  if (row < 0 || row >= rowCount() || col < 0) return {};
  const auto offset = rows_[static_cast<std::size_t>(row)];
  if (offset == Empty) return {};
  const char* p = buf_.at(offset);
  const auto n = getVarint(p);
  if (static_cast<std::uint64_t>(col) >= n) return {};
  for (int c = 0; c < col; ++c) p += getVarint(p);
  const auto len = getVarint(p);
  return {p, static_cast<std::size_t>(len)};
}

// row must already exist in rows_. When every cell is empty, the row becomes Empty, and its old
// bytes must already have been taken off live_ by the caller.
void CellStore::appendRow(int row, const std::vector<std::string_view>& cells) {
  auto n = cells.size();
  while (n > 0 && cells[n - 1].empty()) --n;  // trailing empty cells cost nothing
  auto& offset = rows_[static_cast<std::size_t>(row)];
  if (n == 0) {
    offset = Empty;
    return;
  }
  rowBytes_.clear();
  putVarint(rowBytes_, n);
  for (std::size_t c = 0; c < n; ++c) {
    putVarint(rowBytes_, cells[c].size());
    rowBytes_.append(cells[c]);
  }
  // Reserving from end() keeps no bytes and only ensures the encoding fits in one block.
  offset = buf_.reserve(buf_.end(), rowBytes_.size());
  buf_.append(rowBytes_.data(), rowBytes_.size());
  live_ += rowBytes_.size();
  tailRow_ = row;
}

// There are two paths: appending past the end of the tail row in place, or decoding the row,
// changing it and encoding it again.
void CellStore::setCell(int col, int row, std::string_view text) {
  assert(col >= 0 && row >= 0 && row < rowCount());
  const auto ucol = static_cast<std::size_t>(col);
  const auto offset = rows_[static_cast<std::size_t>(row)];

  // Clearing a cell in a row that was never written changes nothing.
  if (offset == Empty && text.empty()) return;
  if (offset != Empty) {
    const char* p = buf_.at(offset);
    const auto n = static_cast<std::size_t>(getVarint(p));
    if (ucol >= n && text.empty()) return;  // cells past the stored ones read as empty already
    // The loader fills the newest row left to right: the cell goes onto the end of the buffer.
    if (row == tailRow_ && ucol >= n && ucol < 0x7F) {  // the count stays one byte
      // Fast path: n ≤ ucol < 0x7F, so both the old and the new count fit in one byte and the
      // count can be overwritten in place. The gap is filled with 0 bytes, each an empty cell.
      // Example: a row of 2 cells and setCell(5, r, "x") gives count 6, three zeros, then 01 'x',
      // adding 5 live bytes.
      rowBytes_.clear();
      putVarint(rowBytes_, text.size());
      const std::size_t gap = ucol - n;
      // reserve may move the row into a new block, so its offset in rows_ is updated and the count
      // is written at the new start.
      const auto start = buf_.reserve(offset, gap + rowBytes_.size() + text.size());
      rows_[static_cast<std::size_t>(row)] = start;
      *buf_.at(start) = static_cast<char>(ucol + 1);
      buf_.appendFill('\0', gap);
      buf_.append(rowBytes_.data(), rowBytes_.size());
      buf_.append(text.data(), text.size());
      live_ += gap + rowBytes_.size() + text.size();
      return;
    }
  }

  // Anything else rebuilds the row from a copy: in place when it ends the buffer, else at the end.
  scratchBytes_.clear();
  // The row is copied into scratchBytes_ first, because the truncate below and appendRow change
  // buf_, and the views in scratch_ must not point into it.
  scratch_.clear();
  if (offset != Empty) {
    const auto size = rowSize(offset);
    scratchBytes_.assign(buf_.at(offset), size);
    live_ -= size;
    if (row == tailRow_) buf_.truncate(offset);
    const char* p = scratchBytes_.data();
    for (auto n = getVarint(p); n > 0; --n) {
      const auto len = static_cast<std::size_t>(getVarint(p));
      scratch_.emplace_back(p, len);
      p += len;
    }
  }
  // Missing columns up to col are filled with empty views.
  if (scratch_.size() <= ucol) scratch_.resize(ucol + 1);
  scratch_[ucol] = text;
  appendRow(row, scratch_);
  // When the tail row became all empty, appendRow leaves tailRow_ alone, but that row's bytes were
  // truncated, so tailRow_ no longer names the row that ends the buffer.
  if (offset != Empty && rows_[static_cast<std::size_t>(row)] == Empty && row == tailRow_) tailRow_ = -1;
  compactIfWasteful();
}

void CellStore::compactIfWasteful() {
  // Compacts when garbage exceeds the larger of half the buffer and 4096 bytes: with 10,000 bytes
  // and 4,000 live, 6,000 > 5,000, so the buffer is rebuilt.
  if (buf_.size() - live_ <= std::max<std::size_t>(buf_.size() / 2, 4096)) return;
  ByteArena packed;
  // Rows are repacked in row order, so the last non-empty row becomes the tail; live_ is
  // unchanged, since it already counts exactly these bytes.
  tailRow_ = -1;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (rows_[r] == Empty) continue;
    const auto size = rowSize(rows_[r]);
    const auto offset = packed.reserve(packed.end(), size);
    packed.append(buf_.at(rows_[r]), size);
    rows_[r] = offset;
    tailRow_ = static_cast<int>(r);
  }
  buf_ = std::move(packed);
}

}  // namespace vcl
