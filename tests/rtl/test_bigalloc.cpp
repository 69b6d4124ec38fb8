// Large arrays come from mapped huge pages, not the heap: vectors of them grow, move and keep their
// contents, and big regions start on a huge page.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "rtl/BigAlloc.h"

namespace {

TEST(BigAllocator, VectorsAcrossTheMappedSizeKeepTheirContents) {
  // From the heap's sizes through several mapped ones, each growth copying the last.
  std::vector<std::uint32_t, rtl::BigAllocator<std::uint32_t>> v;
  for (std::uint32_t i = 0; i < 5'000'000; ++i) v.push_back(i * 2654435761u);
  auto moved = std::move(v);
  ASSERT_EQ(moved.size(), 5'000'000u);
  for (std::uint32_t i = 0; i < moved.size(); i += 4099) ASSERT_EQ(moved[i], i * 2654435761u) << i;
  EXPECT_EQ(moved.back(), 4'999'999u * 2654435761u);
  moved.shrink_to_fit();
  EXPECT_EQ(moved[123456], 123456u * 2654435761u);

  // Big regions start on a huge page, so the kernel can back them with whole ones.
  void* p = rtl::AllocateBig(std::size_t(9) << 20);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::uintptr_t(2) << 20), 0u);
  static_cast<char*>(p)[(std::size_t(9) << 20) - 1] = 'x';
  rtl::FreeBig(p, std::size_t(9) << 20);
}

}  // namespace
