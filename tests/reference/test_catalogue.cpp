#include <gtest/gtest.h>

#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"

using namespace rtl::literals;
using namespace reference;

namespace {

TEST(GroupCatalogue, TabsCaptionsAndPathsInOrder) {
  const std::pair<std::string, std::string> expected[] = {
      {"конденсаторы"_cp, "данные\\конденсаторы.txt"_cp},
      {"резисторы"_cp, "данные\\Резисторы.txt"_cp},
      {"полупроводниковые приборы"_cp, "данные\\Полупроводниковые приборы.txt"_cp},
      {"СВЧ изделия"_cp, "данные\\СВЧ изделия.txt"_cp},
      {"электровакуумные приборы"_cp, "данные\\Электровакуумные приборы.txt"_cp},
      {"интегральные микросхемы"_cp, "данные\\Интегральные микросхемы.txt"_cp},
      {"установочные и коммутационные изделия"_cp, "данные\\Установочные и коммутационные изделия.txt"_cp},
      {"кварцевые резонаторы и фильтры"_cp, "данные\\Кварцевые резонаторы и фильтры.txt"_cp},
  };
  for (int tab = 1; tab <= 8; ++tab) {
    const ComponentGroup* g = GroupOfTab(tab);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->TabIndex, tab);
    EXPECT_EQ(g->Caption, expected[tab - 1].first) << tab;
    EXPECT_EQ(g->Path, expected[tab - 1].second) << tab;
  }
  EXPECT_EQ(GroupOfTab(0), nullptr);
  EXPECT_EQ(GroupOfTab(9), nullptr);
}

TEST(GroupCatalogue, GroupFromTextTakesATabOrACaption) {
  EXPECT_EQ(GroupFromText("2"), 2);
  EXPECT_EQ(GroupFromText(" 8 "), 8);
  EXPECT_EQ(GroupFromText("9"), 0);
  EXPECT_EQ(GroupFromText("0"), 0);
  EXPECT_EQ(GroupFromText("Резисторы"_cp), 2);
  EXPECT_EQ(GroupFromText("свч ИЗДЕЛИЯ"_cp), 4);
  EXPECT_EQ(GroupFromText("резистор"_cp), 0);
  EXPECT_EQ(GroupFromText(""), 0);
}

}  // namespace
