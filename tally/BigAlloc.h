#pragma once
// Memory for the catalogue's large arrays (hundreds of megabytes for a million entries), asked for
// in 2 MiB pages where the kernel allows it. Touching such an array page by page of 4 KiB was a
// third of the time of a large tally: every first touch is a page fault, and faults are dear on a
// virtual machine. Small requests go to the ordinary heap.
#include <cstddef>
#include <new>

namespace tally {

// At least `bytes` bytes, aligned for any object; never null (throws std::bad_alloc).
void* AllocateBig(std::size_t bytes);
// `bytes` as given to AllocateBig.
void FreeBig(void* p, std::size_t bytes) noexcept;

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

}  // namespace tally
