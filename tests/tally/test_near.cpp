// Catalogue::Near and Catalogue::Nearest (the suggestions for a name nobody has) against plain
// models: every entry in catalogue order, the first of each key that contains the name's key or is
// contained in it; and the first of each key within a few edits, fewest first, by the textbook
// edit distance over the whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Fixture.h"
#include "TempDir.h"
#include "tally/Catalogue.h"
#include "tally/Key.h"

namespace {

// A fixed-seed generator: next(n) is below n. The same names on every machine.
struct Lcg {
  std::uint64_t s;
  unsigned operator()(unsigned n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((s >> 33) % n);
  }
};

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

std::size_t Levenshtein(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    next[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j)
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    std::swap(row, next);
  }
  return row[b.size()];
}

// Every key within the edits allowed, fewest first, then in catalogue order.
std::vector<const tally::Entry*> NearestModel(const tally::Catalogue& c, std::string_view key) {
  std::vector<std::pair<std::size_t, const tally::Entry*>> hits;
  std::set<std::string_view> seen;
  if (key.empty()) return {};
  for (const tally::Entry& e : c.Entries()) {
    if (e.Key.empty() || !seen.insert(e.Key).second) continue;
    const std::size_t edits = Levenshtein(key, e.Key);
    if (edits <= tally::Catalogue::EditsAllowed(key.size())) hits.emplace_back(edits, &e);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const tally::Entry*> out;
  for (const auto& h : hits) out.push_back(h.second);
  return out;
}

std::vector<const tally::Entry*> First(std::vector<const tally::Entry*> all, std::size_t limit) {
  if (all.size() > limit) all.resize(limit);
  return all;
}

TEST(CatalogueNear, AgreesWithAScanOfEveryEntry) {
  TempDir dir;
  // Short names from a small alphabet, so that keys hold one another often and repeat across groups.
  Lcg next{12345};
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
    const auto nearest = NearestModel(catalogue, key);
    for (const std::size_t limit : {std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
      EXPECT_EQ(catalogue.Near(key, limit), Model(catalogue, key, limit)) << utf8 << " limit " << limit;
      EXPECT_EQ(catalogue.Nearest(key, limit), First(nearest, limit)) << utf8 << " limit " << limit;
    }
  }
}

TEST(CatalogueNear, AgreesWithAScanWhenKeysHoldThousandsOfTrigrams) {
  TempDir dir;
  // A wide alphabet: far more distinct three-byte pieces than the index's first table holds, so it
  // grows several times while it is built.
  Lcg next{777};
  const std::string letters[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "F", "G",
                                 "J", "L", "N", "Q", "R", "S", "U", "V", "W", "Y", "Z", "Б", "Г", "Д", "Ж", "З",
                                 "И", "Л", "П", "У", "Ф", "Ц", "Ч", "Ш", "Щ", "Ы", "Э", "Ю", "Я", "/", "."};
  constexpr unsigned kLetters = sizeof letters / sizeof letters[0];
  std::vector<std::string> names;
  for (int tab = 1; tab <= 8; ++tab) {
    std::string text = fixture::kHeading;
    for (int n = 1; n <= 500; ++n) {
      std::string name;
      for (unsigned len = 3 + next(8); len > 0; --len) name += letters[next(kLetters)];
      names.push_back(name);
      text += fixture::Row(n, "", name, std::to_string(next(9)));
    }
    fixture::WriteGroup(tab, text);
  }
  const auto catalogue = tally::Catalogue::Load("данные");
  ASSERT_EQ(catalogue.Entries().size(), 4000u);

  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) {
    // Pieces of real names (found inside others) and random ones (mostly found nowhere).
    const std::string& name = names[next(static_cast<unsigned>(names.size()))];
    const std::string key = tally::Key(rtl::Utf8ToCp1251(name));
    const std::size_t from = next(static_cast<unsigned>(key.size()));
    keys.push_back(rtl::Cp1251ToUtf8(key.substr(from, 1 + next(static_cast<unsigned>(key.size() - from)))));
    std::string k;
    for (unsigned len = 3 + next(4); len > 0; --len) k += letters[next(kLetters)];
    keys.push_back(k);
    // A name with typos: up to three bytes changed, added or dropped, wherever they fall.
    std::string typo = tally::Key(rtl::Utf8ToCp1251(names[next(static_cast<unsigned>(names.size()))]));
    for (unsigned edits = 1 + next(3); edits > 0 && !typo.empty(); --edits) {
      const std::size_t at = next(static_cast<unsigned>(typo.size()));
      const std::string letter = rtl::Utf8ToCp1251(letters[next(kLetters)]);
      switch (next(3)) {
        case 0: typo.replace(at, 1, letter); break;
        case 1: typo.insert(at, letter); break;
        default: typo.erase(at, 1); break;
      }
    }
    keys.push_back(rtl::Cp1251ToUtf8(typo));
  }
  for (const std::string& utf8 : keys) {
    const std::string key = tally::Key(rtl::Utf8ToCp1251(utf8));
    const auto nearest = NearestModel(catalogue, key);
    for (const std::size_t limit : {std::size_t{1}, std::size_t{5}}) {
      EXPECT_EQ(catalogue.Near(key, limit), Model(catalogue, key, limit)) << utf8 << " limit " << limit;
      EXPECT_EQ(catalogue.Nearest(key, limit), First(nearest, limit)) << utf8 << " limit " << limit;
    }
  }
}

}  // namespace
