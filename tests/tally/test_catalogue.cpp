// The catalogue keeps its lines in blocks that never move: a data line longer than a whole block is
// kept whole, and the entries after it read as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Fixture.h"
#include "TempDir.h"
#include "tally/Catalogue.h"
#include "tally/Key.h"

namespace {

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

// The eight files are read side by side: entries and warnings still come in tab order, whatever
// file is done first, and a file that fails gives nothing of its own.
TEST(Catalogue, GroupsReadSideBySideComeInTabOrder) {
  TempDir dir;
  fixture::WriteAllGroups();
  std::string big = fixture::kHeading;
  for (int i = 1; i <= 20000; ++i) big += fixture::Row(i, "", "Р" + std::to_string(i), "1");
  fixture::WriteGroup(1, big);
  fixture::WriteGroup(3, fixture::kHeading + fixture::Row(1, "", "КТ315Б", "1,5"));
  std::filesystem::remove(reference::GroupFilePath("данные", 4));
  std::filesystem::remove(reference::GroupFilePath("данные", 6));
  std::filesystem::create_directory(reference::GroupFilePath("данные", 6));
  fixture::WriteGroup(8, fixture::kHeading + fixture::Row(7, "", "6Н1П", "2"));
  for (int run = 0; run < 5; ++run) {
    const auto c = tally::Catalogue::Load("данные");
    ASSERT_EQ(c.Entries().size(), 20002u);
    EXPECT_EQ(c.Entries()[0].Group, 1);
    EXPECT_EQ(c.Entries()[19999].Name(), rtl::Utf8ToCp1251("Р20000"));
    EXPECT_EQ(c.Entries()[20000].Group, 3);
    EXPECT_EQ(c.Entries()[20001].Group, 8);
    EXPECT_EQ(c.Entries()[20001].Line, 3);
    ASSERT_EQ(c.Warnings().size(), 2u);
    EXPECT_EQ(c.Warnings()[0].Group, 4);
    EXPECT_EQ(c.Warnings()[0].ErrorCode, 2);
    EXPECT_EQ(c.Warnings()[1].Group, 6);
    EXPECT_NE(c.Warnings()[1].Message.find(reference::GroupFileName(6)), std::string::npos) << c.Warnings()[1].Message;
  }
}

}  // namespace
