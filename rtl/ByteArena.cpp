/*
 * Keeps runs of bytes in blocks that never move: reserve starts a run at the end of the last
 * standard block or in a new one, append and appendFill write at the last block's end, and extend
 * grows the current run, moving it whole to a new block when it no longer fits. append and
 * appendFill check no room, so each write must follow a reserve or extend covering it. truncate
 * cuts back and keeps emptied standard-size blocks in spares_, which startNewBlock takes before
 * allocating; keepSpares adopts another arena's blocks the same way.
 */
#include "rtl/ByteArena.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace rtl {

namespace {

// The first block: a header row and a few results should not cost a huge page at start-up.
constexpr std::size_t kFirstBlockSize = std::size_t(64) << 10;

}  // namespace

ByteArena::Block ByteArena::NewBlock(std::size_t capacity) {
  Block block;
  block.data = std::unique_ptr<char[], BigFree>(static_cast<char*>(AllocateBig(capacity)), BigFree{capacity});
  block.capacity = capacity;
  return block;
}

// Block choice in order: a spare when the run fits a standard block, the small first block while
// the arena is empty, else max(BlockSize, keep + n), so a run of keep 3 MiB plus n 2 MiB gets a 5
// MiB block of its own.
ByteArena::Offset ByteArena::startNewBlock(std::size_t keep, std::size_t n, const char* from) {
  if (blocks_.size() >= MaxBlocks) throw std::length_error("text beyond 4 GiB");
  Block block;
  if (keep + n <= BlockSize && !spares_.empty()) {
    block = std::move(spares_.back());
    spares_.pop_back();
  } else if (blocks_.empty() && keep + n <= kFirstBlockSize) {
    block = NewBlock(kFirstBlockSize);
  } else {
    block = NewBlock(std::max(BlockSize, keep + n));
  }
  if (keep > 0) {  // the run moves along; its old bytes leave the previous block
    std::memcpy(block.data.get(), from, keep);
    blocks_.back().used -= keep;
  }
  block.used = keep;
  blocks_.push_back(std::move(block));
  // The run starts at position 0 of the new block: the third block gives 2 << 22.
  return Offset(blocks_.size() - 1) << PositionBits;
}

ByteArena::Offset ByteArena::reserve(std::size_t n) {
  // A block of its own (capacity above the standard) is full and takes no other run.
  if (!blocks_.empty() && blocks_.back().capacity <= BlockSize && blocks_.back().used + n <= blocks_.back().capacity)
    return (Offset(blocks_.size() - 1) << PositionBits) | Offset(blocks_.back().used);
  return startNewBlock(0, n, nullptr);
}

ByteArena::Offset ByteArena::extend(Offset run, std::size_t n) {
  const Block& last = blocks_.back();
  if (last.used + n <= last.capacity) return run;
  const char* const from = at(run);
  // keep is the run's length so far, from its start to the used end of the last block.
  return startNewBlock(static_cast<std::size_t>(last.data.get() + last.used - from), n, from);
}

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

std::string_view ByteArena::keep(std::string_view text) {
  if (text.empty()) return {};
  const Offset start = reserve(text.size());
  append(text.data(), text.size());
  return {at(start), text.size()};
}

void ByteArena::truncate(Offset offset) {
  const auto block = static_cast<std::size_t>(offset >> PositionBits);
  if (block >= blocks_.size()) return;
  const auto spare = [this](Block&& b) {
    if (b.capacity != BlockSize) return;  // the first block, or one that served one long row
    b.used = 0;
    spares_.push_back(std::move(b));
  };
  for (std::size_t i = block + 1; i < blocks_.size(); ++i) {
    size_ -= blocks_[i].used;
    spare(std::move(blocks_[i]));
  }
  blocks_.resize(block + 1);
  // The low 22 bits are the position inside the block.
  const auto pos = static_cast<std::size_t>(offset & ((Offset(1) << PositionBits) - 1));
  size_ -= blocks_[block].used - pos;
  blocks_[block].used = pos;
  // A block above BlockSize held one run starting at 0; cut to nothing, it is dropped and its
  // memory freed.
  if (pos == 0 && blocks_[block].capacity > BlockSize) blocks_.pop_back();  // it took one run only
  // With nothing left, standard blocks become spares and the rest are freed, so the next reserve
  // starts from a spare or a small first block.
  if (size_ == 0) {
    for (Block& b : blocks_) spare(std::move(b));
    blocks_.clear();
  }
}

void ByteArena::keepSpares(ByteArena&& other) {
  for (auto* list : {&other.blocks_, &other.spares_})
    for (Block& b : *list)
      if (b.capacity == BlockSize) {
        b.used = 0;
        spares_.push_back(std::move(b));
      }
  other.blocks_.clear();
  other.spares_.clear();
  other.size_ = 0;
}

}  // namespace rtl
