#pragma once
// Bytes in blocks that never move once written, for the texts of a table or a catalogue: growing
// never copies what is there, so a million rows cost their text once, not twice while a single
// buffer doubles, and a view into a run stays valid as long as the run is kept.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "rtl/BigAlloc.h"

namespace rtl {

// A run of bytes kept together (a row, a line) never spans two blocks. An offset, where a run
// starts, takes four bytes: the block in its high 10 bits, the position in the low 22. Runs start
// inside the first 4 MiB of a block: standard blocks are that size (two huge pages, from
// AllocateBig), and a longer run gets a block of its own, starting it.
class ByteArena {
 public:
  using Offset = std::uint32_t;
  static constexpr int PositionBits = 22;
  static constexpr std::size_t BlockSize = std::size_t(1) << PositionBits;
  static_assert(BlockSize >= BigAllocationSize, "standard blocks come in huge pages");
  static constexpr std::size_t MaxBlocks = (std::size_t(1) << (32 - PositionBits)) - 1;  // ~4 GiB

  char* at(Offset offset) const {
    return blocks_[offset >> PositionBits].data.get() + (offset & ((Offset(1) << PositionBits) - 1));
  }
  // Room for a new run of n bytes at the end; returns where it starts. Past MaxBlocks blocks it
  // throws std::length_error.
  Offset reserve(std::size_t n);
  // Room for n more bytes after the run [run, end), which stays one run: when the last block is
  // too small its bytes move to a new block. Returns where the run starts now.
  Offset extend(Offset run, std::size_t n);
  void append(const char* p, std::size_t n);
  void appendFill(char c, std::size_t n);
  // A copy of `text` as a run of its own, kept until the arena is truncated before it or goes.
  std::string_view keep(std::string_view text);
  void truncate(Offset offset);  // drops everything from offset on
  std::size_t size() const { return size_; }
  // Takes the other arena's blocks as spares: the pages of one load serve the next one without
  // faulting in afresh. Spares are never more than the largest table this arena has held.
  void keepSpares(ByteArena&& other);

 private:
  struct Block {
    std::unique_ptr<char[], BigFree> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  static Block NewBlock(std::size_t capacity);
  Offset startNewBlock(std::size_t keep, std::size_t n, const char* from);

  std::vector<Block> blocks_;
  std::vector<Block> spares_;  // emptied standard-size blocks, for reuse
  std::size_t size_ = 0;
};

}  // namespace rtl
