// The catalogue's large arrays come from mapped huge pages, not the heap: vectors of them grow,
// move and keep their contents, and a data line longer than a whole block is kept whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "TempDir.h"
#include "tally/BigAlloc.h"
#include "tally/Catalogue.h"
#include "tally/Key.h"

namespace {

TEST(BigAllocator, VectorsAcrossTheMappedSizeKeepTheirContents) {
  // From the heap's sizes through several mapped ones, each growth copying the last.
  std::vector<std::uint32_t, tally::BigAllocator<std::uint32_t>> v;
  for (std::uint32_t i = 0; i < 5'000'000; ++i) v.push_back(i * 2654435761u);
  auto moved = std::move(v);
  ASSERT_EQ(moved.size(), 5'000'000u);
  for (std::uint32_t i = 0; i < moved.size(); i += 4099) ASSERT_EQ(moved[i], i * 2654435761u) << i;
  EXPECT_EQ(moved.back(), 4'999'999u * 2654435761u);
  moved.shrink_to_fit();
  EXPECT_EQ(moved[123456], 123456u * 2654435761u);

  // Big regions start on a huge page, so the kernel can back them with whole ones.
  void* p = tally::AllocateBig(std::size_t(9) << 20);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::uintptr_t(2) << 20), 0u);
  static_cast<char*>(p)[(std::size_t(9) << 20) - 1] = 'x';
  tally::FreeBig(p, std::size_t(9) << 20);
}

TEST(Catalogue, KeepsALineLongerThanABlock) {
  TempDir dir;
  fixture::WriteAllGroups();
  // A decimal-number field of 5 MiB: the name behind it starts far past 65,535 and past one block.
  const std::string longField(std::size_t(5) << 20, '7');
  fixture::WriteGroup(3, fixture::kHeading + fixture::Row(1, "", "КТ315Б", "1,5") +
                             fixture::Row(2, longField, "КД522А", "2", "", "", "", "", "", "пример") +
                             fixture::Row(3, "", "МЛТ-0,125", "0,25"));
  const auto c = tally::Catalogue::Load("данные");
  ASSERT_EQ(c.Entries().size(), 3u);
  const tally::Entry& e = c.Entries()[1];
  EXPECT_EQ(e.DecimalNumber().size(), longField.size());
  EXPECT_EQ(e.Name(), rtl::Utf8ToCp1251("КД522А"));
  EXPECT_EQ(e.FigureText(tally::Metal::Gold), "2");
  EXPECT_TRUE(e.Example);
  ASSERT_EQ(c.WithKey(tally::Key(rtl::Utf8ToCp1251("кд 522а"))).size(), 1u);
  EXPECT_EQ(c.WithKey(tally::Key(rtl::Utf8ToCp1251("КТ315Б"))).front()->Line, 3);
  EXPECT_EQ(c.Entries()[2].Name(), rtl::Utf8ToCp1251("МЛТ-0,125"));
}

}  // namespace
