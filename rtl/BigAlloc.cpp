#include "rtl/BigAlloc.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace rtl {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t Mapped(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateBig(std::size_t bytes) {
  if (bytes < BigAllocationSize) {  // a huge page half used would cost more than it saves
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    throw std::bad_alloc();
  }
  // Map a huge page more than needed and trim both ends, so the region starts on a huge page.
  const std::size_t size = Mapped(bytes);
  void* const raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const std::uintptr_t end = start + size + kHugePage; end > aligned + size)
    ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
  // Only advice: where the kernel will not, the pages stay small.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void FreeBig(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes < BigAllocationSize) std::free(p);
  else ::munmap(p, Mapped(bytes));
}

}  // namespace rtl
