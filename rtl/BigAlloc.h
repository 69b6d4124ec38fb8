#pragma once
// Memory for large arrays and text blocks (the catalogue's hundreds of megabytes for a million
// entries, the grid's cells), asked for in 2 MiB pages where the kernel allows it. Touching such an
// array page by page of 4 KiB was a third of the time of a large tally: every first touch is a page
// fault, and faults are dear on a virtual machine. Small requests go to the ordinary heap.
#include <cstddef>
#include <new>

namespace rtl {

// Requests of this size or more are mapped, starting on a huge page; smaller ones come from the heap.
inline constexpr std::size_t BigAllocationSize = std::size_t(4) << 20;

// At least `bytes` bytes, aligned for any object; never null (throws std::bad_alloc).
void* AllocateBig(std::size_t bytes);
// `bytes` as given to AllocateBig.
void FreeBig(void* p, std::size_t bytes) noexcept;

// Frees memory of AllocateBig in a std::unique_ptr.
struct BigFree {
  std::size_t bytes = 0;  // as given to AllocateBig
  void operator()(void* p) const noexcept { FreeBig(p, bytes); }
};

template <class T>
struct BigAllocator {
  using value_type = T;
  BigAllocator() = default;
  template <class U>
  BigAllocator(const BigAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateBig(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeBig(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const BigAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace rtl
