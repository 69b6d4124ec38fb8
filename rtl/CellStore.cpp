#include "rtl/CellStore.h"

#include <algorithm>
#include <cassert>

namespace rtl {

namespace {

void putVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

// The first byte of a row kept as one separated text; a row of cells starts with its count (> 0).
constexpr char kTextRow = 0;

std::uint64_t getVarint(const char*& p) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(*p++);
    v |= std::uint64_t(b & 0x7F) << shift;
    if (b < 0x80) return v;
  }
}

// Cell col of a row kept as one separated text.
std::string_view Piece(std::string_view text, char separator, int cells, int col) {
  if (col >= cells) return {};
  for (int c = 0; c < col; ++c) {
    const auto at = text.find(separator);
    if (at == std::string_view::npos) return {};
    text.remove_prefix(at + 1);
  }
  return col == cells - 1 ? text : text.substr(0, text.find(separator));
}

// The text of a row kept as one text, p at its first byte.
std::string_view TextOfRow(const char* p) {
  ++p;
  const auto len = static_cast<std::size_t>(getVarint(p));
  return {p, len};
}

}  // namespace

std::size_t CellStore::rowSize(ByteArena::Offset offset) const {
  const char* const start = buf_.at(offset);
  if (*start == kTextRow) {
    const std::string_view text = TextOfRow(start);
    return static_cast<std::size_t>(text.data() + text.size() - start);
  }
  const char* p = start;
  for (auto n = getVarint(p); n > 0; --n) p += getVarint(p);
  return static_cast<std::size_t>(p - start);
}

void CellStore::cellsOf(ByteArena::Offset offset, std::string& bytes, std::vector<std::string_view>& cells) const {
  bytes.assign(buf_.at(offset), rowSize(offset));
  cells.clear();
  const char* p = bytes.data();
  if (*p == kTextRow) {
    const std::string_view text = TextOfRow(p);
    for (int c = 0; c < textCells_; ++c) cells.push_back(Piece(text, textSeparator_, textCells_, c));
    return;
  }
  for (auto n = getVarint(p); n > 0; --n) {
    const auto len = static_cast<std::size_t>(getVarint(p));
    cells.emplace_back(p, len);
    p += len;
  }
}

void CellStore::dropRow(int row) {
  const auto offset = rows_[static_cast<std::size_t>(row)];
  if (offset == Empty) return;
  live_ -= rowSize(offset);
  if (row == tailRow_) {
    buf_.truncate(offset);
    tailRow_ = -1;
  }
}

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
  if (tailRow_ >= count) {
    buf_.truncate(rows_[static_cast<std::size_t>(tailRow_)]);
    tailRow_ = -1;
  }
  rows_.resize(newSize);  // keeps its capacity for the next load, as the blocks are kept
  compactIfWasteful();
}

std::string_view CellStore::cell(int col, int row) const {
  if (row < 0 || row >= rowCount() || col < 0) return {};
  const auto offset = rows_[static_cast<std::size_t>(row)];
  if (offset == Empty) return {};
  const char* p = buf_.at(offset);
  if (*p == kTextRow) return Piece(TextOfRow(p), textSeparator_, textCells_, col);
  const auto n = getVarint(p);
  if (static_cast<std::uint64_t>(col) >= n) return {};
  for (int c = 0; c < col; ++c) p += getVarint(p);
  const auto len = getVarint(p);
  return {p, static_cast<std::size_t>(len)};
}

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
  offset = buf_.reserve(rowBytes_.size());
  buf_.append(rowBytes_.data(), rowBytes_.size());
  live_ += rowBytes_.size();
  tailRow_ = row;
}

void CellStore::setCell(int col, int row, std::string_view text) {
  assert(col >= 0 && row >= 0 && row < rowCount());
  const auto ucol = static_cast<std::size_t>(col);
  const auto offset = rows_[static_cast<std::size_t>(row)];

  if (offset == Empty && text.empty()) return;
  if (offset != Empty && *buf_.at(offset) != kTextRow) {
    const char* p = buf_.at(offset);
    const auto n = static_cast<std::size_t>(getVarint(p));
    if (ucol >= n && text.empty()) return;  // cells past the stored ones read as empty already
    // A row filled left to right at the end of the buffer: the cell goes onto the end.
    if (row == tailRow_ && ucol >= n && ucol < 0x7F) {  // the count stays one byte
      rowBytes_.clear();
      putVarint(rowBytes_, text.size());
      const std::size_t gap = ucol - n;
      const auto start = buf_.extend(offset, gap + rowBytes_.size() + text.size());
      rows_[static_cast<std::size_t>(row)] = start;
      *buf_.at(start) = static_cast<char>(ucol + 1);
      buf_.appendFill('\0', gap);
      buf_.append(rowBytes_.data(), rowBytes_.size());
      buf_.append(text.data(), text.size());
      live_ += gap + rowBytes_.size() + text.size();
      return;
    }
  }

  // Anything else rebuilds the row from a copy at the end of the buffer (in place when it ends it).
  scratch_.clear();
  if (offset != Empty) {
    cellsOf(offset, scratchBytes_, scratch_);
    if (ucol >= scratch_.size() && text.empty()) return;
    dropRow(row);
  }
  if (scratch_.size() <= ucol) scratch_.resize(ucol + 1);
  scratch_[ucol] = text;
  appendRow(row, scratch_);
  compactIfWasteful();
}

void CellStore::setRowText(int row, std::string_view text, char separator, int cells) {
  assert(row >= 0 && row < rowCount() && cells > 0);
  if (textCells_ == 0) {
    textSeparator_ = separator;
    textCells_ = cells;
  } else if (separator != textSeparator_ || cells != textCells_) {  // rare: kept as cells
    std::string copy(text);
    std::vector<std::string_view> pieces;
    for (int c = 0; c < cells; ++c) pieces.push_back(Piece(copy, separator, cells, c));
    dropRow(row);
    appendRow(row, pieces);
    compactIfWasteful();
    return;
  }
  dropRow(row);
  auto& offset = rows_[static_cast<std::size_t>(row)];
  offset = Empty;
  if (!text.empty()) {  // an empty text is a row of empty cells
    rowBytes_.clear();
    rowBytes_ += kTextRow;
    putVarint(rowBytes_, text.size());
    offset = buf_.reserve(rowBytes_.size() + text.size());
    buf_.append(rowBytes_.data(), rowBytes_.size());
    buf_.append(text.data(), text.size());
    live_ += rowBytes_.size() + text.size();
    tailRow_ = row;
  }
  compactIfWasteful();
}

void CellStore::compactIfWasteful() {
  if (buf_.size() - live_ <= std::max<std::size_t>(buf_.size() / 2, 4096)) return;
  ByteArena packed;
  tailRow_ = -1;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (rows_[r] == Empty) continue;
    const auto size = rowSize(rows_[r]);
    const auto offset = packed.reserve(size);
    packed.append(buf_.at(rows_[r]), size);
    rows_[r] = offset;
    tailRow_ = static_cast<int>(r);
  }
  packed.keepSpares(std::move(buf_));
  buf_ = std::move(packed);
}

}  // namespace rtl
