#pragma once
// Every group file of a data folder read into memory, with exactly the window's reader and line and
// field rules (rtl::TextFile, IsDataLine, RecordFields). Texts are CP1251 as in the files.
#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reference/DataLine.h"
#include "rtl/BigAlloc.h"
#include "rtl/ByteArena.h"
#include "tally/Decimal.h"
#include "tally/Metal.h"

namespace tally {

struct Entry {
  int Line = 0;            // 1-based physical line of the file
  std::uint8_t Group = 0;  // tab index 1..8
  bool Example = false;    // the note is exactly «пример»: invented figures
  bool LongLine = false;
  std::string_view Key;   // Key(name)
  const char* File = "";  // the file's name as its folder spells it (UTF-8), e.g. "РЕЗИСТОРЫ.TXT"

  // Field k (1..10) of the data line, numbered as reference/DataLine.h numbers them, with spaces and
  // tabs around it removed.
  std::string_view Field(std::size_t k) const {
    const std::size_t at = k - 1;  // field 0 is not kept
    if (LongLine) return (*reinterpret_cast<const std::array<std::string_view, 10>*>(Text))[at];
    return Size[at] ? std::string_view(Text + Begin[at], Size[at]) : std::string_view();
  }
  std::string_view Number() const { return Field(reference::NumberField); }
  std::string_view DecimalNumber() const { return Field(reference::DecimalNumberField); }
  std::string_view Name() const { return Field(reference::NameField); }
  std::string_view Note() const { return Field(reference::NoteField); }
  std::string_view FigureText(Metal m) const { return Field(reference::FirstMetalField + Index(m)); }
  Figure FigureOf(Metal m) const { return ParseFigure(FigureText(m)); }
  // Whether any metal field holds a bad figure.
  bool HasBadFigure() const;

  // The kept data line and the fields as 16-bit offsets into it: 80 bytes an entry where ten views
  // took 160, which counts with a million entries. A line of 64 KiB or more has its ten views kept
  // apart, and Text points to them. Slot k holds field k + 1.
  const char* Text = nullptr;
  std::array<std::uint16_t, 10> Begin{};
  std::array<std::uint16_t, 10> Size{};
};

// A file that could not be read. Message is Russian (UTF-8) and names the file and the reason.
struct CatalogueWarning {
  int Group = 0;
  std::string Path;   // native
  int ErrorCode = 0;  // the reader's I/O error code: 2 missing file, 3 missing folder, ...
  std::string Message;
};

// The entries of a catalogue: large, so kept in huge pages where the system allows.
using EntryList = std::vector<Entry, rtl::BigAllocator<Entry>>;

class Catalogue {
 public:
  // Reads the eight group files of the folder (a native path), each at most GroupFileByteLimit
  // and GroupFileLineLimit (tally/Limits.h), side by side in threads of their own. Files that
  // cannot be read give a warning each, in tab order, and no entries; nothing is printed. Memory
  // running out throws OutOfMemory naming the first such file in tab order.
  static Catalogue Load(const std::string& folder);

  Catalogue() = default;
  Catalogue(Catalogue&&) = default;
  Catalogue& operator=(Catalogue&& other) noexcept;
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  const std::string& Folder() const { return folder_; }
  const EntryList& Entries() const { return entries_; }  // groups in tab order, file order
  const std::vector<CatalogueWarning>& Warnings() const { return warnings_; }

  // Starts building the trigram index of Near, Nearest and Containing on a thread of its own, for
  // a program that will ask many of them (the window): the first Near or Nearest waits for it,
  // Containing scans until it is done. Without it, the first Near or Nearest builds it, and
  // Containing scans.
  void IndexInBackground();

  // Entries whose key contains `key` (keyed already; an empty key finds nothing), in catalogue
  // order, at most `limit`; only group `group` when it is 1..8.
  std::vector<const Entry*> Containing(std::string_view key, int group, std::size_t limit) const;

  // Entries whose key is exactly `key`, in catalogue order. The first call builds an index (not
  // safe to call from two threads at once).
  std::vector<const Entry*> WithKey(std::string_view key) const;
  // Entries whose key contains `key` or is contained in it, the first entry of each key, in
  // catalogue order, at most `limit`. Built on indexes made at the first call, so a long list of
  // unknown names does not scan every entry once per name.
  std::vector<const Entry*> Near(std::string_view key, std::size_t limit) const;
  // Entries whose key is at most EditsAllowed(key) edits (a byte changed, added or dropped) from
  // `key`: the first entry of each key, fewest edits first, then in catalogue order, at most
  // `limit`. Built on indexes made at the first call, as Near.
  std::vector<const Entry*> Nearest(std::string_view key, std::size_t limit) const;
  // A few edits, by the key's length: none below 5 bytes, 1 up to 7, then 2.
  static std::size_t EditsAllowed(std::size_t keyLength);

 private:
  // Keys to their entries: an open-addressing table of the keys' first entries, and for each
  // entry the next one with its key. Two flat arrays instead of a node and a vector per key.
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  struct KeySlot {
    std::uint32_t Hash = 0;
    std::uint32_t First = kNone;  // kNone: the slot is free
  };
  void IndexKeys() const;
  const KeySlot* FindKey(std::string_view key) const;
  struct TrigramTables {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Slots;
    std::vector<std::uint32_t> Start;
    std::vector<std::uint32_t, rtl::BigAllocator<std::uint32_t>> Entries;
    std::vector<std::uint32_t> ShortKeys;  // entries whose key is one or two bytes, in catalogue order
  };
  // Reads only the entries given, so that it can run beside the window; gives up when `stop` is set.
  static TrigramTables BuildTrigrams(const Entry* entries, std::size_t count, const std::atomic<bool>* stop);
  void IndexTrigrams() const;
  // Whether the trigram index is there, taking the one built aside if it is done. Never waits: a
  // scan finds the same entries, and the first key typed right after the start is not held up.
  bool HasTrigrams() const;
  // The trigram's number in the index, or kNone when no key holds it.
  std::uint32_t TrigramNumber(std::uint32_t trigram) const;
  // Calls take(entry number) in catalogue order, once each, for every entry whose key may hold the
  // one or two bytes of `key` (all that do, and others), until it returns false. Needs the index.
  template <class Take>
  void ForShortKeyCandidates(std::string_view key, Take&& take) const;
  // Calls take(entry number) in catalogue order for the entries holding the rarest trigram of
  // `key` (three bytes or more), until it returns false: every key holding `key` is among them.
  // None when a trigram of `key` is in no key. Needs the index.
  template <class Take>
  void ForRarestTrigramEntries(std::string_view key, Take&& take) const;

  std::string folder_;
  std::vector<rtl::ByteArena> text_;  // each group's data lines and keys; entries point into them
  EntryList entries_;
  std::vector<std::unique_ptr<std::array<std::string_view, 10>>> longLines_;  // fields of lines of 64 KiB or more
  std::vector<CatalogueWarning> warnings_;
  mutable std::vector<KeySlot, rtl::BigAllocator<KeySlot>> keySlots_;  // size a power of two, at most half full
  mutable std::vector<std::uint32_t, rtl::BigAllocator<std::uint32_t>>
      nextWithKey_;                     // entry -> the next entry with its key, or kNone
  mutable std::size_t longestKey_ = 0;  // no longer piece of a name can be a key
  // Three bytes of a key -> the entries whose key holds them, in catalogue order: trigramSlots_
  // maps a trigram to its number t (open addressing, kNone free), whose entries are
  // trigramEntries_[trigramStart_[t] .. trigramStart_[t + 1]).
  mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> trigramSlots_;
  mutable std::vector<std::uint32_t> trigramStart_;
  mutable std::vector<std::uint32_t, rtl::BigAllocator<std::uint32_t>> trigramEntries_;
  mutable std::vector<std::uint32_t> shortKeys_;
  mutable std::vector<std::uint16_t> firstKeyLength_;  // entry -> its key's length if it is the key's first, else 0
  // The index being built aside. The thread reads the entries' buffer, which a move of the catalogue
  // hands over as it is; the destructor and the move assignment stop it before that buffer goes.
  mutable std::future<TrigramTables> pendingTrigrams_;
  std::shared_ptr<std::atomic<bool>> stopTrigrams_;
};

// "Резисторы.txt:12" (UTF-8): the name of the file read and the line.
std::string SourceOf(const Entry& e);
// The group's caption in UTF-8, e.g. "резисторы".
std::string GroupCaption(int group);

// Entries whose key contains the key of `text` (an empty key finds nothing), in catalogue order,
// at most `limit`; only group `group` when it is 1..8.
std::vector<const Entry*> Find(const Catalogue& catalogue, std::string_view cp1251Text, int group = 0,
                               std::size_t limit = std::size_t(-1));

}  // namespace tally
