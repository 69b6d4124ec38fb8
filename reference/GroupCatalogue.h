#pragma once
#include <array>
#include <string_view>

namespace reference {

// One component group: its tab on the tab strip (1..8; tab 0 is the start page) and its data file,
// relative to the current directory. Texts are CP1251.
struct ComponentGroup {
  int TabIndex;
  std::string_view Caption;
  std::string_view Path;
};

inline constexpr int GroupCount = 8;
extern const std::array<ComponentGroup, GroupCount> GroupCatalogue;

// The group on tab 1..GroupCount, or nullptr for any other index.
const ComponentGroup* GroupOfTab(int tabIndex);

// The group a text names: its tab index "1".."8", or its caption in any case, spaces and tabs
// around either left out. 0 when none.
int GroupFromText(std::string_view cp1251Text);

}  // namespace reference
