#pragma once
// How much of each kind of input the опись side reads: enough for any real file, and a bound on
// the memory it takes. The README, the manual pages and --help state these.
#include <cstdint>

#include "rtl/TextFile.h"

namespace tally {

inline constexpr std::uint64_t MiB = std::uint64_t(1) << 20;

// A list: 64 MiB and a million lines (its lines take some hundreds of bytes each once read).
inline constexpr std::uint64_t ListByteLimit = 64 * MiB;
inline constexpr std::uint64_t ListLineLimit = 1'000'000;
// A price file: 64 MiB.
inline constexpr std::uint64_t PriceByteLimit = 64 * MiB;
// A group file: 256 MiB and 5,000,000 lines (a data line is some 70 bytes; each is kept).
inline constexpr std::uint64_t GroupFileByteLimit = 256 * MiB;
inline constexpr std::uint64_t GroupFileLineLimit = 5'000'000;

// The reader's rules: a group file as the window reads it (Ctrl-Z ends it), lists and price files
// with nothing special about Ctrl-Z, UTF-16 read too.
inline constexpr rtl::ReadRules GroupFileRules{true, false, GroupFileByteLimit, GroupFileLineLimit};
inline constexpr rtl::ReadRules ListRules{false, true, ListByteLimit, ListLineLimit};
inline constexpr rtl::ReadRules PriceRules{false, true, PriceByteLimit, 0};

}  // namespace tally
