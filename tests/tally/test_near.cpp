// Catalogue::Near (the suggestions for a name nobody has) against a plain model: every entry in
// catalogue order, the first of each key that contains the name's key or is contained in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Fixture.h"
#include "TempDir.h"
#include "tally/Catalogue.h"
#include "tally/Key.h"

namespace {

std::vector<const tally::Entry*> Model(const tally::Catalogue& c, std::string_view key, std::size_t limit) {
  std::vector<const tally::Entry*> out;
  std::vector<std::string_view> seen;
  if (key.empty()) return out;
  for (const tally::Entry& e : c.Entries()) {
    if (e.Key.empty() || std::find(seen.begin(), seen.end(), e.Key) != seen.end()) continue;
    if (e.Key.find(key) != std::string_view::npos || key.find(e.Key) != std::string_view::npos) {
      seen.push_back(e.Key);
      out.push_back(&e);
      if (out.size() == limit) break;
    }
  }
  return out;
}

TEST(CatalogueNear, AgreesWithAScanOfEveryEntry) {
  TempDir dir;
  // Short names from a small alphabet, so that keys hold one another often and repeat across groups.
  std::uint64_t s = 12345;
  const auto next = [&s](unsigned n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((s >> 33) % n);
  };
  const std::string letters[] = {"K", "T", "3", "1", "5", "Б", "-", "А", "Д"};
  std::vector<std::string> names;
  for (int tab = 1; tab <= 8; ++tab) {
    std::string text = fixture::kHeading;
    for (int n = 1; n <= 60; ++n) {
      std::string name;
      for (unsigned len = 1 + next(6); len > 0; --len) name += letters[next(9)];
      names.push_back(name);
      text += fixture::Row(n, "", name, std::to_string(next(9)));
    }
    fixture::WriteGroup(tab, text);
  }
  const auto catalogue = tally::Catalogue::Load("данные");
  ASSERT_EQ(catalogue.Entries().size(), 480u);

  std::vector<std::string> keys = {"", "K", "KT", "KT3", "ZZZ", "KT315Б", "3Б3Б3Б3Б", "ББББББББББ"};
  for (int i = 0; i < 300; ++i) {
    std::string k;
    for (unsigned len = 1 + next(8); len > 0; --len) k += letters[next(9)];
    keys.push_back(k);
  }
  for (const std::string& utf8 : keys) {
    const std::string key = tally::Key(rtl::Utf8ToCp1251(utf8));
    for (const std::size_t limit : {std::size_t{1}, std::size_t{5}, std::size_t{1000}})
      EXPECT_EQ(catalogue.Near(key, limit), Model(catalogue, key, limit)) << utf8 << " limit " << limit;
  }
}

}  // namespace
