#pragma once
// Every group file of a data folder read into memory, with exactly the window's reader and line and
// field rules (rtl::TextFile, IsDataLine, RecordFields). Texts are CP1251 as in the files.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rtl/Encoding.h"
#include "tally/Decimal.h"
#include "tally/Metal.h"

namespace tally {

struct Entry {
  int Group = 0;  // tab index 1..8
  int Line = 0;   // 1-based physical line of the file
  // Fields 1..10 with spaces and tabs around them removed: Fields[0] the running number, [1] the
  // decimal number, [2] the name, [3..8] the metals, [9] the note.
  std::array<std::string_view, 10> Fields;
  std::string_view Key;  // Key(name)
  bool Example = false;  // the note is exactly «пример»: invented figures

  std::string_view Number() const { return Fields[0]; }
  std::string_view DecimalNumber() const { return Fields[1]; }
  std::string_view Name() const { return Fields[2]; }
  std::string_view Note() const { return Fields[9]; }
  std::string_view FigureText(Metal m) const { return Fields[3 + Index(m)]; }
  Figure FigureOf(Metal m) const { return ParseFigure(FigureText(m)); }
  // Whether any metal field holds a bad figure.
  bool HasBadFigure() const;
};

struct GroupFileState {
  int Group = 0;
  std::string Path;  // native
  bool Read = false;  // opened and read to the end
  rtl::TextEncoding Encoding = rtl::TextEncoding::Undecided;
  int Lines = 0;      // physical lines read
  int DataLines = 0;
};

// A file that could not be read. Message is Russian (UTF-8) and names the file and the reason.
struct CatalogueWarning {
  int Group = 0;
  std::string Path;  // native
  int ErrorCode = 0;  // the reader's I/O error code: 2 missing file, 3 missing folder, ...
  std::string Message;
};

class Catalogue {
 public:
  // Reads the eight group files of the folder (a native path). Files that cannot be read give a
  // warning each and no entries; nothing is printed.
  static Catalogue Load(const std::string& folder);

  Catalogue() = default;
  Catalogue(Catalogue&&) = default;
  Catalogue& operator=(Catalogue&&) = default;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  const std::string& Folder() const { return folder_; }
  const std::vector<Entry>& Entries() const { return entries_; }  // groups in tab order, file order
  const std::vector<CatalogueWarning>& Warnings() const { return warnings_; }
  const GroupFileState& File(int group) const { return files_[static_cast<std::size_t>(group - 1)]; }

  // Entries whose key is exactly `key`, in catalogue order. The first call builds an index (not
  // safe to call from two threads at once).
  std::vector<const Entry*> WithKey(std::string_view key) const;
  // Entries whose key contains `key` or is contained in it, the first entry of each key, in
  // catalogue order, at most `limit`. Built on indexes made at the first call, so a long list of
  // unknown names does not scan every entry once per name.
  std::vector<const Entry*> Near(std::string_view key, std::size_t limit) const;

 private:
  void IndexKeys() const;
  std::string folder_;
  // The data lines and keys, copied into blocks that never move; entries point into them.
  std::string_view Keep(std::string_view text);
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t blockFree_ = 0;
  std::vector<Entry> entries_;
  std::vector<CatalogueWarning> warnings_;
  std::array<GroupFileState, 8> files_{};
  mutable std::unordered_map<std::string_view, std::vector<std::size_t>> byKey_;  // in catalogue order
  // Three bytes of a key -> the entries whose key holds them, in catalogue order.
  mutable std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> byTrigram_;
};

// Why a file could not be read, in Russian (UTF-8), from the reader's I/O error code.
std::string ReadErrorReason(int code);

// "Резисторы.txt:12" (UTF-8): the file's catalogue name and the line.
std::string SourceOf(const Entry& e);
// The group's caption in UTF-8, e.g. "резисторы".
std::string GroupCaption(int group);

// Entries whose key contains the key of `text` (an empty key finds nothing), in catalogue order;
// only group `group` when it is 1..8.
std::vector<const Entry*> Find(const Catalogue& catalogue, std::string_view cp1251Text, int group = 0);

}  // namespace tally
