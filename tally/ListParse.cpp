#include "tally/ListParse.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"
#include "rtl/TextFile.h"
#include "tally/Key.h"
#include "tally/Limits.h"
#include "tally/Reasons.h"

using namespace rtl::literals;

namespace tally {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// "шт" or "шт." (any case) at the end, after a space or a digit, is not part of the item.
std::string_view DropPieces(std::string_view s) {
  static const std::string kPieces = "ШТ"_cp;
  std::string_view rest = s;
  if (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
  if (rest.size() < 2 || rtl::UpperCp1251(rest.substr(rest.size() - 2)) != kPieces) return s;
  rest.remove_suffix(2);
  if (rest.empty()) return s;
  const char before = rest.back();
  if (!Blank(before) && !(before >= '0' && before <= '9') && before != ';') return s;
  return TrimBlanks(rest);
}

// The fields of an item; more than three make the line invalid, so four are all that are kept.
struct Parts {
  std::array<std::string_view, 4> at{};
  std::size_t size = 0;
  std::string_view operator[](std::size_t i) const { return at[i]; }
  void Add(std::string_view part) {
    if (size < at.size()) at[size] = part;
    ++size;
  }
};

Parts SplitAt(std::string_view s, char separator) {
  Parts parts;
  for (;;) {
    const std::size_t at = s.find(separator);
    parts.Add(TrimBlanks(s.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

ListLine Invalid(ListLine line, std::string reason) {
  line.kind = ListLine::Invalid;
  line.Reason = std::move(reason);
  return line;
}

// Whole pieces, 0..MaxQuantity; nullopt for anything else.
std::optional<std::int64_t> ParseQuantity(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::int64_t q = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    q = q * 10 + (c - '0');
    if (q > MaxQuantity) return std::nullopt;
  }
  return q;
}

// Every line of the text through the one reader, each parsed as it comes. A line the decoder
// found stray bytes in is reported rather than read with them.
ListFile ReadLines(rtl::TextFile& file) {
  ListFile out;
  rtl::Reset(file);
  std::string line;
  try {
    do {
      rtl::ReadLn(file, line);
      ListLine& l = out.Lines.emplace_back(ParseListLine(line, static_cast<int>(file.LinesRead)));
      if (const int stray = file.Decoder.StrayBytes(); stray > 0 && l.kind != ListLine::Blank && l.kind != ListLine::Comment) {
        l.kind = ListLine::Invalid;
        l.Reason = std::to_string(stray) + (stray == 1 ? " байт не читается как UTF-8 (на его месте «?»)"
                                                      : " байт не читаются как UTF-8 (на их месте «?»)") +
                   ": строка испорчена";
      }
    } while (!rtl::Eof(file));
  } catch (const std::bad_alloc&) {
    rtl::CloseFile(file);
    throw OutOfMemory(file.OpenedPath);
  }
  out.Encoding = rtl::DetectedEncoding(file);
  rtl::CloseFile(file);
  return out;
}

}  // namespace

ListLine ParseListLine(std::string_view cp1251Line, int lineNumber) {
  ListLine out;
  out.Line = lineNumber;
  out.Input = std::string(cp1251Line);
  std::string_view s = cp1251Line;
  const std::size_t hash = s.find('#');
  if (hash != std::string_view::npos) s = s.substr(0, hash);
  s = TrimBlanks(s);
  if (s.empty()) {
    out.kind = hash != std::string_view::npos ? ListLine::Comment : ListLine::Blank;
    return out;
  }
  s = DropPieces(s);

  Parts parts;
  if (s.find(';') != std::string_view::npos) {
    parts = SplitAt(s, ';');
  } else if (s.find('\t') != std::string_view::npos) {
    parts = SplitAt(s, '\t');
  } else {
    const std::size_t lastSpace = s.rfind(' ');
    if (lastSpace == std::string_view::npos) return Invalid(std::move(out), "нет количества");
    parts.Add(TrimBlanks(s.substr(0, lastSpace)));
    parts.Add(s.substr(lastSpace + 1));
  }
  if (parts.size > 3) return Invalid(std::move(out), "лишние поля: ожидается «наименование; количество; группа»");
  out.Name = std::string(parts[0]);
  if (out.Name.empty()) return Invalid(std::move(out), "нет наименования");
  const std::string_view quantityText = parts.size > 1 ? DropPieces(parts[1]) : std::string_view();
  if (quantityText.empty()) return Invalid(std::move(out), "нет количества");
  const auto quantity = ParseQuantity(quantityText);
  if (!quantity)
    return Invalid(std::move(out), "количество «" + rtl::Cp1251ToUtf8(quantityText) +
                                       "» не целое число штук от 0 до 1000000000");
  out.Quantity = *quantity;
  if (parts.size == 3 && !parts[2].empty()) {
    out.GroupText = std::string(parts[2]);
    out.Group = reference::GroupFromText(parts[2]);
    if (out.Group == 0)
      return Invalid(std::move(out), "нет такой группы: «" + rtl::Cp1251ToUtf8(parts[2]) + "»");
  }
  out.kind = ListLine::Item;
  return out;
}

ListFile ReadListFile(const std::string& nativePath) {
  rtl::TextFile file;
  file.Rules = ListRules;
  if (nativePath == "-") rtl::AssignStandardInput(file);
  else rtl::AssignNativeFile(file, nativePath);
  return ReadLines(file);
}

ListFile ParseListText(std::string_view bytes) {
  rtl::TextFile file;
  file.Rules = ListRules;
  rtl::AssignText(file, bytes);
  return ReadLines(file);
}

std::optional<std::string> ItemText(const ListItem& item) {
  const std::string_view name = TrimBlanks(item.Name);
  if (name.empty() || name.find_first_of(";#\t\r\n\x1A") != std::string_view::npos) return std::nullopt;
  if (item.Quantity < 0 || item.Quantity > MaxQuantity) return std::nullopt;
  std::string out(name);
  out += ';';
  out += std::to_string(item.Quantity);
  if (const reference::ComponentGroup* g = reference::GroupOfTab(item.Group)) {
    out += ';';
    out += g->Caption;
  }
  return out;
}

std::string WriteList(const std::vector<ListItem>& items) {
  std::string out = "\xEF\xBB\xBF";
  for (const ListItem& item : items) {
    const auto line = ItemText(item);
    if (!line) throw std::invalid_argument("item cannot be written to a list: " + rtl::Cp1251ToUtf8(item.Name));
    out += rtl::Cp1251ToUtf8(*line);
    out += '\n';
  }
  return out;
}

std::string WriteListLines(const std::vector<ListLine>& lines) {
  std::string out = "\xEF\xBB\xBF";
  for (const ListLine& line : lines) {
    std::optional<std::string> typed;
    if (line.Typed && line.kind == ListLine::Item) typed = ItemText({line.Name, line.Quantity, line.Group});
    out += rtl::Cp1251ToUtf8(typed ? *typed : line.Input);
    out += '\n';
  }
  return out;
}

}  // namespace tally
