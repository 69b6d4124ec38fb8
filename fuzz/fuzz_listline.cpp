// The lines of a list (опись) against a plain model of their grammar and of the reader's rules
// for lists (Ctrl-Z a byte like any other, UTF-16 after its byte order mark, stray bytes reported):
// each line is blank, a comment, an item with the model's name, quantity and group, or rejected
// with a reason; pasted text by the same grammar but for an empty quantity cell after a tab. The
// list read from a
// file (through the one reader, served from memory) is the list parsed from the same bytes, an
// item written back by WriteList reads back as the same item, and every line written back as the
// window saves a list (WriteListLines) reads back as the same line.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFile.h"
#include "Models.h"
#include "reference/GroupCatalogue.h"
#include "tally/ListParse.h"

namespace {

struct ModelItem {
  tally::ListLine::Kind kind;
  std::string name;
  std::int64_t quantity = 0;
  int group = 0;
};

// "шт" or "шт." in any case at the end, after a blank, a digit or ';', goes with what is before it.
std::string_view WithoutPieces(std::string_view s) {
  std::string_view rest = s;
  if (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
  if (rest.size() < 3) return s;
  if (fuzz::ModelUpper(rest.substr(rest.size() - 2)) != "\xD8\xD2") return s;
  const char before = rest[rest.size() - 3];
  if (before != ' ' && before != '\t' && before != ';' && !(before >= '0' && before <= '9')) return s;
  return fuzz::ModelTrim(rest.substr(0, rest.size() - 2));
}

int ModelGroup(std::string_view text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '8') return text[0] - '0';
  for (const auto& g : reference::GroupCatalogue)
    if (fuzz::ModelUpper(g.Caption) == fuzz::ModelUpper(text)) return g.TabIndex;
  return 0;
}

ModelItem Model(std::string_view line) {
  const std::size_t hash = line.find('#');
  std::string_view s = fuzz::ModelTrim(line.substr(0, hash));
  if (s.empty()) return {hash == std::string_view::npos ? tally::ListLine::Blank : tally::ListLine::Comment, ""};
  const ModelItem invalid{tally::ListLine::Invalid, ""};
  s = WithoutPieces(s);
  std::vector<std::string_view> parts;
  const char separator = s.find(';') != std::string_view::npos ? ';' : s.find('\t') != std::string_view::npos ? '\t' : 0;
  if (separator) {
    std::size_t from = 0;
    for (std::size_t i = 0; i <= s.size(); ++i)
      if (i == s.size() || s[i] == separator) {
        parts.push_back(fuzz::ModelTrim(s.substr(from, i - from)));
        from = i + 1;
      }
  } else {
    const std::size_t space = s.find_last_of(' ');
    if (space == std::string_view::npos) return invalid;
    parts = {fuzz::ModelTrim(s.substr(0, space)), s.substr(space + 1)};
  }
  if (parts.size() > 3 || parts[0].empty() || parts.size() < 2) return invalid;
  const std::string_view q = WithoutPieces(parts[1]);
  if (q.empty() || q.find_first_not_of("0123456789") != std::string_view::npos) return invalid;
  const std::string_view digits = q.substr(std::min(q.find_first_not_of('0'), q.size()));
  if (digits.size() > 10) return invalid;
  const std::int64_t quantity = digits.empty() ? 0 : std::stoll(std::string(digits));
  if (quantity > 1'000'000'000) return invalid;
  int group = 0;
  if (parts.size() == 3 && !parts[2].empty() && (group = ModelGroup(parts[2])) == 0) return invalid;
  return {tally::ListLine::Item, std::string(parts[0]), quantity, group};
}

// Pasted text reads as a file does; a line that is no item so but is one with its blank second
// tab-separated cell read as 1 (a spreadsheet's row without its quantity) is one piece.
ModelItem ModelPasted(std::string_view line) {
  if (const ModelItem file = Model(line); file.kind != tally::ListLine::Invalid) return file;
  std::string_view raw = line.substr(0, line.find('#'));
  // Blank cells before the name are not its row's first field (as a file's leading blanks are not).
  while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) raw.remove_prefix(1);
  if (raw.find(';') != std::string_view::npos || raw.find('\t') == std::string_view::npos) return Model(line);
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= raw.size(); ++i)
    if (i == raw.size() || raw[i] == '\t') {
      fields.emplace_back(raw.substr(from, i - from));
      from = i + 1;
    }
  const auto blank = [](std::string_view f) { return fuzz::ModelTrim(f).empty(); };
  if (fields.size() < 2 || fuzz::ModelTrim(fields[0]).empty() || !blank(fields[1])) return Model(line);
  fields[1] = "1";
  std::string rewritten;
  for (std::size_t i = 0; i < fields.size(); ++i) rewritten += (i ? "\t" : "") + fields[i];
  const ModelItem one = Model(rewritten + std::string(line.substr(std::min(line.find('#'), line.size()))));
  return one.kind == tally::ListLine::Item ? one : Model(line);
}

// A line with stray bytes is reported, not read with them; comments and empty lines stay so.
ModelItem WithStrays(ModelItem want, int strays) {
  if (strays > 0 && want.kind != tally::ListLine::Blank && want.kind != tally::ListLine::Comment)
    return {tally::ListLine::Invalid, ""};
  return want;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const tally::ListFile list = tally::ParseListText(in);
  std::vector<int> strays;
  const std::vector<std::string> lines = fuzz::ModelTextLines(in, &strays);
  if (list.Lines.size() != lines.size()) __builtin_trap();

  std::vector<tally::ListItem> items;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const tally::ListLine& got = list.Lines[i];
    const ModelItem want = WithStrays(Model(lines[i]), strays[i]);
    if (got.Line != static_cast<int>(i) + 1 || got.Input != lines[i] || got.kind != want.kind) __builtin_trap();
    if (got.kind == tally::ListLine::Invalid && got.Reason.empty()) __builtin_trap();
    if (got.kind != tally::ListLine::Item) continue;
    if (got.Name != want.name || got.Quantity != want.quantity || got.Group != want.group) __builtin_trap();
    if (want.name.find_first_of(";#\t\x1A") == std::string::npos) items.push_back({got.Name, got.Quantity, got.Group});
  }

  // The same bytes pasted into the window.
  const tally::ListFile pasted = tally::ParseListText(in, tally::ListGrammar::Pasted);
  if (pasted.Lines.size() != lines.size()) __builtin_trap();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const tally::ListLine& got = pasted.Lines[i];
    const ModelItem want = WithStrays(ModelPasted(lines[i]), strays[i]);
    if (got.Input != lines[i] || got.kind != want.kind) __builtin_trap();
    if (got.kind == tally::ListLine::Item && (got.Quantity != want.quantity || got.Group != want.group)) __builtin_trap();
  }

  // The same bytes as a file, read in blocks through the reader.
  const std::string& path = fuzz::Memory().Serve("list.txt", in, fuzz::BlockFor(size));
  const tally::ListFile read = tally::ReadListFile(path);
  if (read.Lines.size() != list.Lines.size() || read.Encoding != list.Encoding) __builtin_trap();
  for (std::size_t i = 0; i < read.Lines.size(); ++i)
    if (read.Lines[i].Input != list.Lines[i].Input || read.Lines[i].kind != list.Lines[i].kind) __builtin_trap();

  // Written back and read again: the same items, byte 0x98 too (it goes out as U+0098 and back).
  const tally::ListFile again = tally::ParseListText(tally::WriteList(items));
  std::size_t k = 0;
  for (const tally::ListLine& l : again.Lines) {
    if (l.kind == tally::ListLine::Blank) continue;
    if (k >= items.size() || l.kind != tally::ListLine::Item || l.Name != items[k].Name ||
        l.Quantity != items[k].Quantity || l.Group != items[k].Group)
      __builtin_trap();
    ++k;
  }
  if (k != items.size()) __builtin_trap();

  // Every line as read, written back and read again: nothing lost, moved or changed (a stray
  // byte was '?' already, and the line it spoilt reads as what it now says).
  const tally::ListFile saved = tally::ParseListText(tally::WriteListLines(list.Lines));
  if (saved.Lines.size() != list.Lines.size()) __builtin_trap();
  for (std::size_t i = 0; i < saved.Lines.size(); ++i)
    if (saved.Lines[i].Input != list.Lines[i].Input || (strays[i] == 0 && saved.Lines[i].kind != list.Lines[i].kind))
      __builtin_trap();
  return 0;
}
