// Catalogue::Near and Catalogue::Nearest (the suggestions for a name nobody has) against plain
// models: every entry in catalogue order, the first of each key that contains the name's key or is
// contained in it; and the first of each key within a few edits, fewest first, by the textbook
// edit distance over the whole table. tally::Find (the window's suggestions as a name is typed)
// against a scan of every entry, with the trigram index built aside and without it.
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

// Every entry of the group (or all) whose key holds the key of `text`, in catalogue order, as
// Find did before it had an index.
std::vector<const tally::Entry*> FindModel(const tally::Catalogue& c, std::string_view cp1251Text, int group, std::size_t limit) {
  std::vector<const tally::Entry*> out;
  const std::string key = tally::Key(cp1251Text);
  if (key.empty()) return out;
  for (const tally::Entry& e : c.Entries())
    if ((group < 1 || e.Group == group) && e.Key.find(key) != std::string_view::npos && out.size() < limit) out.push_back(&e);
  return out;
}

TEST(CatalogueFind, AgreesWithAScanOfEveryEntry) {
  TempDir dir;
  // Half the names begin with КТ3 in one alphabet or the other, so that some keys are held by
  // thousands; the rest from a few letters, spaces and hyphens, so that short keys repeat too.
  Lcg next{4242};
  const std::string starts[] = {"КТ3", "KT3", "кт 3", "К", "2Т", "", "Ё", "ПРИБОР "};
  const std::string letters[] = {"K", "T", "3", "1", "5", "Б", "А", "Д", "-", " ", "е", "ё", "0", ".", ",", "Ж"};
  std::vector<std::string> names;
  for (int tab = 1; tab <= 8; ++tab) {
    std::string text = fixture::kHeading;
    for (int n = 1; n <= 1000; ++n) {
      std::string name = starts[next(8)];
      for (unsigned len = next(8); len > 0; --len) name += letters[next(16)];
      names.push_back(name);
      text += fixture::Row(n, "", name, "1");
    }
    fixture::WriteGroup(tab, text);
  }
  const auto plain = tally::Catalogue::Load("данные");
  ASSERT_EQ(plain.Entries().size(), 8000u);
  // Built aside, then the catalogue moved twice while that may still run: the index must follow it.
  auto loaded = tally::Catalogue::Load("данные");
  loaded.IndexInBackground();
  tally::Catalogue moved(std::move(loaded));
  tally::Catalogue indexed = tally::Catalogue::Load("данные");
  indexed.IndexInBackground();
  indexed = std::move(moved);
  // Find does not wait for the index; Near does, and keeps it.
  indexed.Near(tally::Key(rtl::Utf8ToCp1251("КТ3")), 1);

  struct Case {
    const char* what;
    std::string text;  // UTF-8, as typed
  };
  std::vector<Case> cases = {
      {"empty", ""},
      {"blank only", " - "},
      {"one byte", "К"},
      {"one byte, Latin for the Cyrillic", "K"},
      {"two bytes", "КТ"},
      {"two bytes, rare", "ЖЖ"},
      {"three bytes held by thousands", "кт3"},
      {"the same in Latin letters", "KT3"},
      {"mixed alphabets, spaces and hyphens", "К-т 3"},
      {"Ё as Е, point as comma", "ё0.5"},
      {"absent letters", "ЦЦЦ"},
      {"absent trigram of present letters", "5Б5Б5Б"},
      {"longer than any name", "КТ3КТ3КТ3КТ3КТ3КТ3КТ3КТ3"},
      {"a whole name", names[17]},
  };
  for (int i = 0; i < 200; ++i) {
    // Pieces of names, long and short, and strings of letters that are mostly found nowhere.
    const std::string key = tally::Key(rtl::Utf8ToCp1251(names[next(static_cast<unsigned>(names.size()))]));
    if (!key.empty()) {
      const std::size_t from = next(static_cast<unsigned>(key.size()));
      cases.push_back({"a piece of a name", rtl::Cp1251ToUtf8(key.substr(from, 1 + next(static_cast<unsigned>(key.size() - from))))});
    }
    std::string k;
    for (unsigned len = 1 + next(5); len > 0; --len) k += letters[next(16)];
    cases.push_back({"random letters", k});
  }
  ASSERT_GE(FindModel(plain, rtl::Utf8ToCp1251("KT3"), 0, std::size_t(-1)).size(), 2000u);

  for (const Case& c : cases) {
    const std::string text = rtl::Utf8ToCp1251(c.text);
    for (const int group : {0, 3})
      for (const std::size_t limit : {std::size_t{1}, std::size_t{60}, std::size_t(-1)}) {
        const auto model = FindModel(plain, text, group, limit);
        EXPECT_EQ(tally::Find(plain, text, group, limit), model) << c.what << ": " << c.text << ", group " << group << ", limit " << limit;
        // The indexed catalogue is another load of the same files: compare places, not pointers.
        const auto found = tally::Find(indexed, text, group, limit);
        ASSERT_EQ(found.size(), model.size()) << c.what << ": " << c.text << ", group " << group << ", limit " << limit;
        for (std::size_t i = 0; i < found.size(); ++i)
          EXPECT_EQ(found[i] - indexed.Entries().data(), model[i] - plain.Entries().data()) << c.what << ": " << c.text;
      }
  }
}

}  // namespace
