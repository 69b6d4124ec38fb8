#include "tally/Catalogue.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>

#include "reference/DataFolder.h"
#include "reference/DataLine.h"
#include "reference/GroupCatalogue.h"
#include "reference/GroupFile.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "tally/Key.h"
#include "tally/Limits.h"
#include "tally/Reasons.h"

using namespace rtl::literals;

namespace tally {
namespace {

constexpr auto kExampleNote = "пример"_cp;

}  // namespace

bool Entry::HasBadFigure() const {
  return std::any_of(AllMetals.begin(), AllMetals.end(), [this](Metal m) { return FigureOf(m).IsBad(); });
}

namespace {

// One group file read on its own: the eight are read side by side, then put together in tab order.
struct GroupPart {
  int Tab = 0;
  std::string Path;
  rtl::ByteArena Text;
  EntryList Entries;
  std::vector<std::unique_ptr<std::array<std::string_view, 10>>> LongLines;
  std::optional<CatalogueWarning> Warning;
  bool OutOfMemory = false;
  std::exception_ptr Failure;  // anything else, thrown again in the caller's thread
};

void LoadGroup(GroupPart& part) noexcept {
  try {
    try {
      // Room for every entry at once: a vector grown step by step copies its entries and faults
      // its pages in again at each step. A data line takes some 70 bytes; a file of shorter lines
      // only costs one more step.
      std::error_code error;
      const std::uintmax_t size = std::filesystem::file_size(part.Path, error);
      if (!error) {
        try {
          part.Entries.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, GroupFileByteLimit) / 64));
        } catch (const std::bad_alloc&) {
          // Then the entries grow as they come, and a file that does not fit is named when it fails.
        }
      }
      rtl::TextFile file;
      file.Rules = GroupFileRules;
      rtl::AssignNativeFile(file, part.Path);
      rtl::Reset(file);
      part.Path = file.OpenedPath;
      // The name as the folder spells it, for the «Источник» of every entry; kept where entries point.
      const std::string_view name = part.Text.keep(part.Path.substr(part.Path.rfind('/') + 1) + '\0');
      reference::RecordFields fields;
      std::string key;
      reference::ForEachDataLine(file, [&](std::string_view line, std::uint64_t number) {
        const std::string_view kept = part.Text.keep(line);
        fields.Split(kept);
        Entry& e = part.Entries.emplace_back();
        e.Group = static_cast<std::uint8_t>(part.Tab);
        e.Line = static_cast<int>(number);
        e.File = name.data();
        if (kept.size() <= 0xFFFF) {
          e.Text = kept.data();
          for (std::size_t k = 0; k < 10; ++k) {
            const std::string_view field = rtl::TrimBlanks(fields.Field[k + 1]);
            if (field.empty()) continue;
            e.Begin[k] = static_cast<std::uint16_t>(field.data() - kept.data());
            e.Size[k] = static_cast<std::uint16_t>(field.size());
          }
        } else {
          auto& views = *part.LongLines.emplace_back(std::make_unique<std::array<std::string_view, 10>>());
          for (std::size_t k = 0; k < 10; ++k) views[k] = rtl::TrimBlanks(fields.Field[k + 1]);
          e.Text = reinterpret_cast<const char*>(&views);
          e.LongLine = true;
        }
        KeyInto(e.Name(), key);
        e.Key = part.Text.keep(key);
        e.Example = e.Note() == kExampleNote.view();
      });
    } catch (const rtl::EInOutError& error) {
      // A file that fails half way gives nothing rather than a part.
      part.Entries = {};
      part.LongLines.clear();
      if (!error.Path.empty()) part.Path = error.Path;
      part.Warning = CatalogueWarning{part.Tab, part.Path, error.ErrorCode, part.Path + ": " + ReadErrorReason(error)};
    }
  } catch (const std::bad_alloc&) {
    part.OutOfMemory = true;
  } catch (const std::length_error&) {
    // The text kept has reached the arena's 4 GiB: for the catalogue, memory has run out.
    part.OutOfMemory = true;
  } catch (...) {
    part.Failure = std::current_exception();
  }
}

}  // namespace

Catalogue Catalogue::Load(const std::string& folder) {
  Catalogue c;
  c.folder_ = folder;
  std::vector<GroupPart> parts;
  try {
    parts.resize(reference::GroupCatalogue.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      parts[i].Tab = reference::GroupCatalogue[i].TabIndex;
      parts[i].Path = reference::GroupFilePath(folder, parts[i].Tab);
    }
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(folder);
  }
  {
    std::vector<std::jthread> threads;
    for (GroupPart& part : parts) {
      try {
        threads.emplace_back([&part] { LoadGroup(part); });
      } catch (const std::exception&) {
        LoadGroup(part);  // no thread to be had: read it here
      }
    }
  }  // joined
  // The indexes number entries in 32 bits; the limits keep a catalogue well below.
  static_assert(reference::GroupCount * GroupFileLineLimit < kNone);
  std::size_t total = 0;
  for (const GroupPart& part : parts) total += part.Entries.size();
  try {
    c.entries_.reserve(total);
  } catch (const std::bad_alloc&) {
    // Then the entries grow as they are put together, and the group that does not fit is named.
  }
  for (GroupPart& part : parts) {
    if (part.Failure) std::rethrow_exception(part.Failure);
    if (part.OutOfMemory) throw OutOfMemory(part.Path);
    try {
      if (part.Warning) c.warnings_.push_back(std::move(*part.Warning));
      c.entries_.insert(c.entries_.end(), part.Entries.begin(), part.Entries.end());
      part.Entries = {};  // its pages go back as the whole is made
      for (auto& views : part.LongLines) c.longLines_.push_back(std::move(views));
      c.text_.push_back(std::move(part.Text));
    } catch (const std::bad_alloc&) {
      throw OutOfMemory(part.Path);
    }
  }
  return c;
}

namespace {

std::uint32_t HashOf(std::string_view key) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key)); }

}  // namespace

void Catalogue::IndexKeys() const {
  if (!keySlots_.empty() || entries_.empty()) return;
  std::size_t size = 16;
  while (size < entries_.size() * 2) size *= 2;
  keySlots_.assign(size, KeySlot{});
  nextWithKey_.assign(entries_.size(), kNone);
  const std::size_t mask = size - 1;
  // From the last entry back, each put in front of its key's list: the lists come out in
  // catalogue order with no pointer to their ends.
  for (std::uint32_t i = static_cast<std::uint32_t>(entries_.size()); i-- > 0;) {
    const std::string_view k = entries_[i].Key;
    longestKey_ = std::max(longestKey_, k.size());
    const std::uint32_t hash = HashOf(k);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      KeySlot& slot = keySlots_[at];
      if (slot.First == kNone) {
        slot = {hash, i};
        break;
      }
      if (slot.Hash == hash && entries_[slot.First].Key == k) {
        nextWithKey_[i] = slot.First;
        slot.First = i;
        break;
      }
    }
  }
}

const Catalogue::KeySlot* Catalogue::FindKey(std::string_view key) const {
  IndexKeys();
  if (keySlots_.empty()) return nullptr;
  const std::size_t mask = keySlots_.size() - 1;
  const std::uint32_t hash = HashOf(key);
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const KeySlot& slot = keySlots_[at];
    if (slot.First == kNone) return nullptr;
    if (slot.Hash == hash && entries_[slot.First].Key == key) return &slot;
  }
}

std::vector<const Entry*> Catalogue::WithKey(std::string_view key) const {
  std::vector<const Entry*> out;
  if (const KeySlot* slot = FindKey(key))
    for (std::uint32_t i = slot->First; i != kNone; i = nextWithKey_[i]) out.push_back(&entries_[i]);
  return out;
}

namespace {

std::uint32_t Trigram(std::string_view s, std::size_t at) {
  return std::uint32_t(static_cast<unsigned char>(s[at])) << 16 |
         std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 8 |
         std::uint32_t(static_cast<unsigned char>(s[at + 2]));
}

// A slot for a trigram in a table of 2^bits slots (Fibonacci hashing: the high bits of the product).
std::size_t TrigramSlot(std::uint32_t trigram, unsigned bits) {
  return static_cast<std::size_t>((trigram * 0x9E3779B1u) >> (32 - bits));
}

}  // namespace

Catalogue::TrigramTables Catalogue::BuildTrigrams(const Entry* entries, std::size_t entryCount,
                                                  const std::atomic<bool>* stop) {
  TrigramTables out;
  auto& slots = out.Slots;
  // Trigrams are numbered as met; a small table (some tens of thousands in real names) that stays
  // in the cache, where a map of vectors would allocate for each.
  unsigned bits = 12;
  slots.assign(std::size_t(1) << bits, {0, kNone});
  std::vector<std::uint32_t> count, lastEntry;
  const auto number = [&](std::uint32_t trigram) {
    for (std::size_t at = TrigramSlot(trigram, bits);; at = (at + 1) & (slots.size() - 1)) {
      auto& slot = slots[at];
      if (slot.second != kNone && slot.first == trigram) return slot.second;
      if (slot.second != kNone) continue;
      const auto n = static_cast<std::uint32_t>(count.size());
      slot = {trigram, n};
      count.push_back(0);
      lastEntry.push_back(kNone);
      if (count.size() * 2 > slots.size()) {
        ++bits;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> grown(std::size_t(1) << bits, {0, kNone});
        for (const auto& old : slots) {
          if (old.second == kNone) continue;
          std::size_t to = TrigramSlot(old.first, bits);
          while (grown[to].second != kNone) to = (to + 1) & (grown.size() - 1);
          grown[to] = old;
        }
        slots = std::move(grown);
      }
      return n;
    }
  };
  // Two passes: how many entries hold each trigram, then the entries in catalogue order, each once.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      out.Start.assign(count.size() + 1, 0);
      for (std::size_t t = 0; t < count.size(); ++t) out.Start[t + 1] = out.Start[t] + count[t];
      out.Entries.assign(out.Start.back(), 0);
      std::copy(out.Start.begin(), out.Start.end() - 1, count.begin());  // now where each goes next
      std::fill(lastEntry.begin(), lastEntry.end(), kNone);
    }
    for (std::uint32_t i = 0; i < entryCount; ++i) {
      if (stop && (i & 0xFFF) == 0 && stop->load(std::memory_order_relaxed)) return {};
      const std::string_view k = entries[i].Key;
      if (pass == 0 && (k.size() == 1 || k.size() == 2)) out.ShortKeys.push_back(i);
      for (std::size_t at = 0; at + 3 <= k.size(); ++at) {
        const std::uint32_t t = number(Trigram(k, at));
        if (lastEntry[t] == i) continue;
        lastEntry[t] = i;
        if (pass == 0) ++count[t];
        else out.Entries[count[t]++] = i;
      }
    }
  }
  return out;
}

void Catalogue::IndexInBackground() {
  if (!trigramStart_.empty() || pendingTrigrams_.valid() || entries_.empty()) return;
  try {
    stopTrigrams_ = std::make_shared<std::atomic<bool>>(false);
    // The future keeps what the thread throws (memory running out) for the one who waits.
    pendingTrigrams_ =
        std::async(std::launch::async, [entries = entries_.data(), n = entries_.size(), stop = stopTrigrams_] {
          return BuildTrigrams(entries, n, stop.get());
        });
  } catch (const std::system_error&) {
    // No thread to be had: the index is built where it is first needed, as without one.
  } catch (const std::bad_alloc&) {
    // The same.
  }
}

void Catalogue::IndexTrigrams() const {
  if (!trigramStart_.empty() || entries_.empty()) return;
  TrigramTables t =
      pendingTrigrams_.valid() ? pendingTrigrams_.get() : BuildTrigrams(entries_.data(), entries_.size(), nullptr);
  trigramSlots_ = std::move(t.Slots);
  trigramStart_ = std::move(t.Start);
  trigramEntries_ = std::move(t.Entries);
  shortKeys_ = std::move(t.ShortKeys);
}

bool Catalogue::HasTrigrams() const {
  if (trigramStart_.empty() && pendingTrigrams_.valid() &&
      pendingTrigrams_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    IndexTrigrams();
  return !trigramStart_.empty();
}

Catalogue::~Catalogue() {
  if (!pendingTrigrams_.valid()) return;
  stopTrigrams_->store(true, std::memory_order_relaxed);
  pendingTrigrams_.wait();
}

Catalogue& Catalogue::operator=(Catalogue&& other) noexcept {
  // Member by member, the old entries would go while the old index may still be read from them.
  if (this != &other) {
    std::destroy_at(this);
    std::construct_at(this, std::move(other));
  }
  return *this;
}

static_assert(std::is_nothrow_move_constructible_v<Catalogue>);

std::uint32_t Catalogue::TrigramNumber(std::uint32_t trigram) const {
  if (trigramSlots_.empty()) return kNone;
  const unsigned bits = static_cast<unsigned>(std::countr_zero(trigramSlots_.size()));
  for (std::size_t s = TrigramSlot(trigram, bits); trigramSlots_[s].second != kNone;
       s = (s + 1) & (trigramSlots_.size() - 1))
    if (trigramSlots_[s].first == trigram) return trigramSlots_[s].second;
  return kNone;
}

template <class Take>
void Catalogue::ForShortKeyCandidates(std::string_view key, Take&& take) const {
  // A key of three bytes or more holds one or two bytes in one of its trigrams: "ab" in a trigram
  // "abx" or, at its end, "xab". The lists of those trigrams and the short keys, merged in catalogue
  // order: a rare letter costs its few entries, a common one stops at the first that are enough,
  // where a scan went through every entry.
  const auto a = static_cast<unsigned char>(key[0]);
  const auto holds = [&](std::uint32_t trigram) {
    const unsigned char b0 = trigram >> 16 & 0xFF, b1 = trigram >> 8 & 0xFF, b2 = trigram & 0xFF;
    if (key.size() == 1) return b0 == a || b1 == a || b2 == a;
    const auto b = static_cast<unsigned char>(key[1]);
    return (b0 == a && b1 == b) || (b1 == a && b2 == b);
  };
  struct Cursor {
    const std::uint32_t* at;
    const std::uint32_t* end;
  };
  std::vector<Cursor> lists;
  if (!shortKeys_.empty()) lists.push_back({shortKeys_.data(), shortKeys_.data() + shortKeys_.size()});
  for (const auto& [trigram, t] : trigramSlots_)
    if (t != kNone && holds(trigram))
      lists.push_back({trigramEntries_.data() + trigramStart_[t], trigramEntries_.data() + trigramStart_[t + 1]});
  const auto later = [](const Cursor& x, const Cursor& y) { return *x.at > *y.at; };
  std::make_heap(lists.begin(), lists.end(), later);
  std::uint32_t last = kNone;
  while (!lists.empty()) {
    std::pop_heap(lists.begin(), lists.end(), later);
    Cursor& c = lists.back();
    const std::uint32_t i = *c.at++;
    if (c.at == c.end) lists.pop_back();
    else std::push_heap(lists.begin(), lists.end(), later);
    if (i == last) continue;
    last = i;
    if (!take(i)) return;
  }
}

template <class Take>
void Catalogue::ForRarestTrigramEntries(std::string_view key, Take&& take) const {
  // The rarest three bytes of the key narrow it down most; a trigram no key holds, none.
  std::uint32_t rarest = kNone;
  for (std::size_t at = 0; at + 3 <= key.size(); ++at) {
    const std::uint32_t t = TrigramNumber(Trigram(key, at));
    if (t == kNone) return;
    if (rarest == kNone || trigramStart_[t + 1] - trigramStart_[t] < trigramStart_[rarest + 1] - trigramStart_[rarest])
      rarest = t;
  }
  if (rarest == kNone) return;
  for (std::uint32_t n = trigramStart_[rarest]; n < trigramStart_[rarest + 1]; ++n)
    if (!take(trigramEntries_[n])) break;
}

std::vector<const Entry*> Catalogue::Near(std::string_view key, std::size_t limit) const {
  std::vector<std::size_t> hits;
  if (key.empty() || limit == 0) return {};
  // Keys held in `key`: each of its substrings up to the longest key's length is looked up whole
  // (all of them would make a long unknown name cost its length squared in hashing).
  IndexKeys();
  for (std::size_t from = 0; from < key.size(); ++from)
    for (std::size_t len = 1; len <= longestKey_ && from + len <= key.size(); ++len)
      if (const KeySlot* slot = FindKey(key.substr(from, len)))
        for (std::uint32_t i = slot->First; i != kNone; i = nextWithKey_[i]) hits.push_back(i);
  // Keys holding `key`, in catalogue order: the first `limit` distinct ones are all that can count.
  std::vector<std::size_t> holding;
  std::vector<std::string_view> seen;
  const auto take = [&](std::size_t i) {
    const std::string_view k = entries_[i].Key;
    if (k.empty() || k.find(key) == std::string_view::npos) return true;
    if (std::find(seen.begin(), seen.end(), k) == seen.end()) seen.push_back(k);
    holding.push_back(i);
    return seen.size() < limit;
  };
  if (key.size() < 3 && HasTrigrams()) {
    ForShortKeyCandidates(key, take);
  } else if (key.size() < 3) {
    for (std::size_t i = 0; i < entries_.size() && take(i); ++i) {
    }
  } else {
    IndexTrigrams();
    ForRarestTrigramEntries(key, take);
  }
  hits.insert(hits.end(), holding.begin(), holding.end());
  std::sort(hits.begin(), hits.end());
  std::vector<const Entry*> out;
  seen.clear();
  for (const std::size_t i : hits) {
    const std::string_view k = entries_[i].Key;
    if (k.empty() || std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
    seen.push_back(k);
    out.push_back(&entries_[i]);
    if (out.size() == limit) break;
  }
  return out;
}

namespace {

// Levenshtein distance of a and b if it is at most `most`, else most + 1. Only the band of cells
// within `most` of the diagonal can stay within it, so a long name costs its length times the band.
// `row` and `next` are the caller's, so that a scan of many keys allocates nothing per key.
std::size_t EditsWithin(std::string_view a, std::string_view b, std::size_t most, std::vector<std::size_t>& row,
                        std::vector<std::size_t>& next) {
  const std::size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > most) return most + 1;
  const std::size_t over = most + 1;
  row.resize(m + 1);
  next.resize(m + 1);
  for (std::size_t j = 0; j <= m; ++j) row[j] = std::min(j, over);
  for (std::size_t i = 1; i <= n; ++i) {
    const std::size_t from = i > most ? i - most : 1, to = std::min(m, i + most);
    std::size_t best = over;
    next[from - 1] = from == 1 ? std::min(i, over) : over;
    for (std::size_t j = from; j <= to; ++j) {
      std::size_t d = row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      if (j < i + most) d = std::min(d, row[j] + 1);  // row[j] lies in the band above only then
      d = std::min({d, next[j - 1] + 1, over});
      next[j] = d;
      best = std::min(best, d);
    }
    if (to < m) next[to + 1] = over;
    if (best > most) return over;
    std::swap(row, next);
  }
  return std::min(row[m], over);
}

}  // namespace

std::size_t Catalogue::EditsAllowed(std::size_t keyLength) { return keyLength < 5 ? 0 : keyLength < 8 ? 1 : 2; }

std::vector<const Entry*> Catalogue::Nearest(std::string_view key, std::size_t limit) const {
  const std::size_t most = EditsAllowed(key.size());
  if (key.empty() || limit == 0 || entries_.empty()) return {};
  IndexKeys();
  if (most == 0) {  // a short key: itself or nothing
    const KeySlot* slot = FindKey(key);
    return slot ? std::vector<const Entry*>{&entries_[slot->First]} : std::vector<const Entry*>{};
  }
  IndexTrigrams();
  // A key within `most` edits keeps one of most + 1 pieces of `key` whole (the edits fall in the
  // others), at most `most` places from where it stands in `key`; a key that keeps the first
  // piece begins with it. Pieces are three bytes or more,
  // but for a first piece of two (keys of 5 or 8 bytes): the trigram index finds the keys that
  // hold a piece, or that begin with two bytes and go on. Longer pieces have rarer trigrams, which
  // is why a long key is allowed two edits, not more.
  const std::size_t parts = most + 1;
  std::vector<std::size_t> size(parts, key.size() / parts);
  for (std::size_t rest = key.size() % parts, p = parts - 1; rest > 0; --rest, p = p > 1 ? p - 1 : parts - 1) ++size[p];
  if (firstKeyLength_.empty()) {
    firstKeyLength_.assign(entries_.size(), 0);
    for (const KeySlot& slot : keySlots_)
      if (slot.First != kNone)
        firstKeyLength_[slot.First] = std::uint16_t(std::min<std::size_t>(entries_[slot.First].Key.size(), 0xFFFF));
  }
  std::vector<std::uint32_t> tried;  // first entries of the keys that may be near
  std::vector<std::uint32_t> holding;
  // Only a key whose length is within the edits can be near: most are put aside at once, from a
  // small array rather than from the entries themselves, spread over a large catalogue.
  const auto fits = [&](std::uint32_t entry) {
    const std::size_t n = firstKeyLength_[entry];
    return n > 0 && n + most >= key.size() && n <= key.size() + most;
  };
  std::size_t at = 0;
  for (std::size_t p = 0; p < parts; at += size[p], ++p) {
    const std::string_view piece = key.substr(at, size[p]);
    if (piece.size() < 3) {
      for (const auto& [trigram, t] : trigramSlots_) {
        if (t == kNone || char(trigram >> 16) != piece[0] || char(trigram >> 8) != piece[1]) continue;
        for (std::uint32_t n = trigramStart_[t]; n < trigramStart_[t + 1]; ++n)
          if (fits(trigramEntries_[n]) && entries_[trigramEntries_[n]].Key.substr(0, 2) == piece)
            tried.push_back(trigramEntries_[n]);
      }
      continue;
    }
    // The keys that hold every trigram of the piece: their lists, in catalogue order, merged from
    // the shortest up. Reading lists one after the other is cheap; looking at the entries themselves,
    // spread over the catalogue, is not, and only the few left are looked at.
    std::vector<std::uint32_t> lists;
    bool none = false;
    for (std::size_t i = 0; i + 3 <= piece.size() && !none; ++i) {
      const std::uint32_t t = TrigramNumber(Trigram(piece, i));
      none = t == kNone;  // no key holds this piece
      if (!none && std::find(lists.begin(), lists.end(), t) == lists.end()) lists.push_back(t);
    }
    if (none) continue;
    std::sort(lists.begin(), lists.end(), [this](std::uint32_t a, std::uint32_t b) {
      return trigramStart_[a + 1] - trigramStart_[a] < trigramStart_[b + 1] - trigramStart_[b];
    });
    holding.assign(trigramEntries_.begin() + trigramStart_[lists[0]],
                   trigramEntries_.begin() + trigramStart_[lists[0] + 1]);
    for (std::size_t l = 1; l < lists.size() && !holding.empty(); ++l) {
      const auto first = trigramEntries_.begin() + trigramStart_[lists[l]],
                 last = trigramEntries_.begin() + trigramStart_[lists[l] + 1];
      holding.erase(std::set_intersection(holding.begin(), holding.end(), first, last, holding.begin()), holding.end());
    }
    // The piece stands within `most` places of where it stands in `key`: a few comparisons where
    // a search through the whole key would be many.
    for (const std::uint32_t e : holding) {
      if (!fits(e)) continue;
      const std::string_view k = entries_[e].Key;
      for (std::size_t from = at > most ? at - most : 0; from <= at + most && from + piece.size() <= k.size(); ++from)
        if (k.compare(from, piece.size(), piece) == 0) {
          tried.push_back(e);
          break;
        }
    }
  }
  std::sort(tried.begin(), tried.end());
  tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
  std::vector<std::pair<std::size_t, std::uint32_t>> hits;  // edits, first entry of the key
  std::vector<std::size_t> row, next;
  for (const std::uint32_t first : tried) {
    const std::size_t edits = EditsWithin(key, entries_[first].Key, most, row, next);
    if (edits <= most) hits.emplace_back(edits, first);
  }
  std::sort(hits.begin(), hits.end());
  std::vector<const Entry*> out;
  for (std::size_t i = 0; i < hits.size() && out.size() < limit; ++i) out.push_back(&entries_[hits[i].second]);
  return out;
}

std::string SourceOf(const Entry& e) { return std::string(e.File) + ":" + std::to_string(e.Line); }

std::string GroupCaption(int group) {
  const reference::ComponentGroup* g = reference::GroupOfTab(group);
  return g ? rtl::Cp1251ToUtf8(g->Caption) : std::string();
}

namespace {
constexpr std::size_t kShortKeyMergeLimit = 1000;
}  // namespace

std::vector<const Entry*> Catalogue::Containing(std::string_view key, int group, std::size_t limit) const {
  std::vector<const Entry*> out;
  if (key.empty() || limit == 0) return out;
  const auto take = [&](const Entry& e) {
    if ((group < 1 || e.Group == group) && e.Key.find(key) != std::string_view::npos) out.push_back(&e);
    return out.size() < limit;
  };
  if (key.size() >= 3 && HasTrigrams()) {
    ForRarestTrigramEntries(key, [&](std::uint32_t i) { return take(entries_[i]); });
    return out;
  }
  // A few suggestions for one or two bytes come quicker from the index; all the entries holding a
  // common letter, from a scan.
  if (limit <= kShortKeyMergeLimit && HasTrigrams()) {
    ForShortKeyCandidates(key, [&](std::uint32_t i) { return take(entries_[i]); });
    return out;
  }
  for (const Entry& e : entries_)
    if (!take(e)) break;
  return out;
}

std::vector<const Entry*> Find(const Catalogue& catalogue, std::string_view cp1251Text, int group, std::size_t limit) {
  return catalogue.Containing(Key(cp1251Text), group, limit);
}

}  // namespace tally
