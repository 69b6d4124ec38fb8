#include "tally/Catalogue.h"

#include <algorithm>
#include <cstring>

#include "reference/DataFolder.h"
#include "reference/DataLine.h"
#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "tally/Key.h"

using namespace rtl::literals;

namespace tally {
namespace {

constexpr auto kExampleNote = "пример"_cp;

struct CloseOnExit {
  rtl::TextFile& file;
  ~CloseOnExit() { rtl::CloseFile(file); }
};

}  // namespace

std::string ReadErrorReason(int code) {
  switch (code) {
    case 2: return "файл не найден";
    case 3: return "папка не найдена";
    case 4: return "слишком много открытых файлов";
    case 5: return "нет доступа";
    default: return "ошибка чтения (" + rtl::InOutErrorMessage(code) + ")";
  }
}

bool Entry::HasBadFigure() const {
  return std::any_of(AllMetals.begin(), AllMetals.end(), [this](Metal m) { return FigureOf(m).IsBad(); });
}

std::string_view Catalogue::Keep(std::string_view text) {
  constexpr std::size_t kBlock = 1 << 20;
  if (text.empty()) return {};
  if (text.size() > blockFree_) {
    const std::size_t size = std::max(kBlock, text.size());
    blocks_.push_back(std::make_unique<char[]>(size));
    next_ = blocks_.back().get();
    blockFree_ = size;
  }
  char* const at = next_;
  std::memcpy(at, text.data(), text.size());
  next_ += text.size();
  blockFree_ -= text.size();
  return {at, text.size()};
}

Catalogue Catalogue::Load(const std::string& folder) {
  Catalogue c;
  c.folder_ = folder;
  for (const reference::ComponentGroup& group : reference::GroupCatalogue) {
    GroupFileState& state = c.files_[static_cast<std::size_t>(group.TabIndex - 1)];
    state.Group = group.TabIndex;
    state.Path = reference::GroupFilePath(folder, group.TabIndex);
    const std::size_t firstEntry = c.entries_.size();
    rtl::TextFile file;
    try {
      rtl::AssignNativeFile(file, state.Path);
      rtl::Reset(file);
      CloseOnExit closer{file};
      AnsiString line;
      reference::RecordFields fields;
      do {
        rtl::ReadLn(file, line);
        ++state.Lines;
        if (!reference::IsDataLine(line)) continue;
        ++state.DataLines;
        fields.Split(c.Keep(line));
        Entry e;
        e.Group = group.TabIndex;
        e.Line = state.Lines;
        for (std::size_t k = 0; k < 10; ++k) e.Fields[k] = TrimBlanks(fields.Field[k + 1]);
        e.Key = c.Keep(Key(e.Name()));
        e.Example = e.Note() == kExampleNote.view();
        c.entries_.push_back(e);
      } while (!rtl::Eof(file));
      state.Read = true;
      state.Encoding = rtl::DetectedEncoding(file);
    } catch (const rtl::EInOutError& error) {
      // A file that fails half way gives nothing rather than a part.
      c.entries_.resize(firstEntry);
      state.DataLines = 0;
      c.warnings_.push_back({group.TabIndex, state.Path, error.ErrorCode,
                             state.Path + ": " + ReadErrorReason(error.ErrorCode)});
    }
  }
  return c;
}

std::vector<const Entry*> Catalogue::WithKey(std::string_view key) const {
  IndexKeys();
  std::vector<const Entry*> out;
  const auto it = byKey_.find(key);
  if (it == byKey_.end()) return out;
  out.reserve(it->second.size());
  for (const std::size_t i : it->second) out.push_back(&entries_[i]);
  return out;
}

void Catalogue::IndexKeys() const {
  if (byKey_.empty() && !entries_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i) byKey_[entries_[i].Key].push_back(i);
  }
}

namespace {

std::uint32_t Trigram(std::string_view s, std::size_t at) {
  return std::uint32_t(static_cast<unsigned char>(s[at])) << 16 | std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 8 |
         std::uint32_t(static_cast<unsigned char>(s[at + 2]));
}

}  // namespace

std::vector<const Entry*> Catalogue::Near(std::string_view key, std::size_t limit) const {
  std::vector<std::size_t> hits;
  if (key.empty() || limit == 0) return {};
  // Keys held in `key`: each of its substrings is looked up whole.
  IndexKeys();
  for (std::size_t from = 0; from < key.size(); ++from)
    for (std::size_t len = 1; from + len <= key.size(); ++len) {
      const auto it = byKey_.find(key.substr(from, len));
      if (it != byKey_.end()) hits.insert(hits.end(), it->second.begin(), it->second.end());
    }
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
  if (key.size() < 3) {
    for (std::size_t i = 0; i < entries_.size() && take(i); ++i) {}
  } else {
    if (byTrigram_.empty() && !entries_.empty()) {
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string_view k = entries_[i].Key;
        for (std::size_t at = 0; at + 3 <= k.size(); ++at) {
          auto& list = byTrigram_[Trigram(k, at)];
          if (list.empty() || list.back() != i) list.push_back(static_cast<std::uint32_t>(i));
        }
      }
    }
    // The rarest three bytes of the key narrow it down most.
    const std::vector<std::uint32_t>* rarest = nullptr;
    for (std::size_t at = 0; at + 3 <= key.size(); ++at) {
      const auto it = byTrigram_.find(Trigram(key, at));
      if (it == byTrigram_.end()) {
        rarest = nullptr;
        break;
      }
      if (!rarest || it->second.size() < rarest->size()) rarest = &it->second;
    }
    if (rarest)
      for (const std::uint32_t i : *rarest)
        if (!take(i)) break;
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

std::string SourceOf(const Entry& e) { return reference::GroupFileName(e.Group) + ":" + std::to_string(e.Line); }

std::string GroupCaption(int group) {
  const reference::ComponentGroup* g = reference::GroupOfTab(group);
  return g ? rtl::Cp1251ToUtf8(g->Caption) : std::string();
}

std::vector<const Entry*> Find(const Catalogue& catalogue, std::string_view cp1251Text, int group) {
  std::vector<const Entry*> out;
  const std::string key = Key(cp1251Text);
  if (key.empty()) return out;
  for (const Entry& e : catalogue.Entries())
    if ((group < 1 || e.Group == group) && e.Key.find(key) != std::string_view::npos) out.push_back(&e);
  return out;
}

}  // namespace tally
