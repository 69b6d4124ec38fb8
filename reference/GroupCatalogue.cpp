/*
 * Lists the eight component groups: each group's tab, caption and data file path as CP1251 text.
 * The entries can be found by tab number or by a text naming the group.
 */
#include "reference/GroupCatalogue.h"

#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"

using namespace rtl::literals;

namespace reference {

namespace {
// The literals live here so the string_views below point at static CP1251 bytes.
constexpr auto kCaption1 = "конденсаторы"_cp;
constexpr auto kPath1 = "данные\\конденсаторы.txt"_cp;  // the only file named in small letters
constexpr auto kCaption2 = "резисторы"_cp;
constexpr auto kPath2 = "данные\\Резисторы.txt"_cp;
constexpr auto kCaption3 = "полупроводниковые приборы"_cp;
constexpr auto kPath3 = "данные\\Полупроводниковые приборы.txt"_cp;
constexpr auto kCaption4 = "СВЧ изделия"_cp;
constexpr auto kPath4 = "данные\\СВЧ изделия.txt"_cp;
constexpr auto kCaption5 = "электровакуумные приборы"_cp;
constexpr auto kPath5 = "данные\\Электровакуумные приборы.txt"_cp;
constexpr auto kCaption6 = "интегральные микросхемы"_cp;
constexpr auto kPath6 = "данные\\Интегральные микросхемы.txt"_cp;
constexpr auto kCaption7 = "установочные и коммутационные изделия"_cp;
constexpr auto kPath7 = "данные\\Установочные и коммутационные изделия.txt"_cp;
constexpr auto kCaption8 = "кварцевые резонаторы и фильтры"_cp;
constexpr auto kPath8 = "данные\\Кварцевые резонаторы и фильтры.txt"_cp;
}  // namespace

// Each entry's TabIndex is one more than its position, which GroupOfTab relies on when it indexes
// by tabIndex - 1.
const std::array<ComponentGroup, GroupCount> GroupCatalogue = {{
    {1, kCaption1, kPath1},
    {2, kCaption2, kPath2},
    {3, kCaption3, kPath3},
    {4, kCaption4, kPath4},
    {5, kCaption5, kPath5},
    {6, kCaption6, kPath6},
    {7, kCaption7, kPath7},
    {8, kCaption8, kPath8},
}};

const ComponentGroup* GroupOfTab(int tabIndex) {
  if (tabIndex < 1 || tabIndex > GroupCount) return nullptr;
  return &GroupCatalogue[static_cast<std::size_t>(tabIndex - 1)];
}

int GroupFromText(std::string_view text) {
  text = rtl::TrimBlanks(text);
  // Only a single digit 1..8 counts as a tab number: "0", "9" and "10" fall through to the caption
  // check and give 0.
  if (text.size() == 1 && text[0] >= '1' && text[0] - '0' <= GroupCount) return text[0] - '0';
  const std::string upper = rtl::UpperCp1251(text);
  for (const ComponentGroup& g : GroupCatalogue)
    if (rtl::UpperCp1251(g.Caption) == upper) return g.TabIndex;
  return 0;
}

}  // namespace reference
