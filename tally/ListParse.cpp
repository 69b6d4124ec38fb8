/*
 * Turns list text into ListLine records and back. ReadListFile and ParseListText set up one
 * rtl::TextFile with ListRules and pass it to ReadLines, which sends each physical line through
 * ParseListLine. ParseListLine runs ParseFileLine and, for pasted text only, retries an invalid
 * spreadsheet row whose quantity cell is empty, using 1 as the quantity. IsHeadingLine lets
 * callers pick out a copied column header among the invalid lines. ItemText, WriteList and
 * WriteListLines write the ';'-separated form that ParseFileLine reads back.
 */
#include "tally/ListParse.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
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
  // The trailing point is dropped before the check, so "5шт." and "5шт" both match.
  if (rest.size() < 2 || rtl::UpperCp1251(rest.substr(rest.size() - 2)) != kPieces) return s;
  rest.remove_suffix(2);
  // A text that is only "шт" keeps those letters, so it is not emptied away.
  if (rest.empty()) return s;
  const char before = rest.back();
  // The letters count as a unit only after a blank, a digit or ';'. A name that ends in them after
  // a letter keeps them.
  if (!Blank(before) && !(before >= '0' && before <= '9') && before != ';') return s;
  return rtl::TrimBlanks(rest);
}

// The fields of an item; more than three make the line invalid, so four are all that are kept.
struct Parts {
  std::array<std::string_view, 4> at{};
  // Every field added is counted, including those past the four stored, so size > 3 still detects
  // too many fields.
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
    // Each field is trimmed. A trailing separator gives an empty last field: "КТ315Б;5;" has three
    // parts, the third empty.
    parts.Add(rtl::TrimBlanks(s.substr(0, at)));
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
    // The limit is checked after each digit, so the value never grows far enough to overflow. A
    // sign, space or point gives nullopt, while leading zeros are accepted.
    if (q > MaxQuantity) return std::nullopt;
  }
  return q;
}

ListLine ParseFileLine(std::string_view cp1251Line, int lineNumber);

// Every line of the text through the one reader, each parsed as it comes. A line the decoder
// found stray bytes in is reported rather than read with them.
ListFile ReadLines(rtl::TextFile& file, ListGrammar grammar = ListGrammar::File) {
  ListFile out;
  rtl::Reset(file);
  std::string line;
  try {
    // The body runs before the first Eof test, so even an empty text yields one ListLine.
    do {
      rtl::ReadLn(file, line);
      ListLine& l = out.Lines.emplace_back(ParseListLine(line, static_cast<int>(file.LinesRead), grammar));
      // Blank and comment lines keep their kind despite stray bytes. An item or invalid line
      // becomes Invalid, and its Reason is replaced by the byte count.
      if (const int stray = file.Decoder.StrayBytes();
          stray > 0 && l.kind != ListLine::Blank && l.kind != ListLine::Comment) {
        l.kind = ListLine::Invalid;
        l.Reason = std::to_string(stray) +
                   (stray == 1 ? " байт не читается как UTF-8 (на его месте «?»)"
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

ListLine ParseListLine(std::string_view cp1251Line, int lineNumber, ListGrammar grammar) {
  ListLine out = ParseFileLine(cp1251Line, lineNumber);
  // Only an invalid line read with the Pasted grammar gets the retry below.
  if (grammar != ListGrammar::Pasted || out.kind != ListLine::Invalid) return out;
  // A spreadsheet's row whose quantity cell is empty: the same row with 1 in that cell.
  std::string_view row = cp1251Line.substr(0, cp1251Line.find('#'));
  while (!row.empty() && Blank(row.front())) row.remove_prefix(1);
  // A ';' anywhere means the parser split on ';' rather than tabs, so an empty tab cell says
  // nothing about the quantity.
  if (row.find(';') != std::string_view::npos) return out;
  const std::size_t tab = row.find('\t');
  if (tab == std::string_view::npos) return out;
  const std::size_t next = row.find('\t', tab + 1);
  // The cell between the first tab and the next tab (or the row's end) must be blank; otherwise
  // the line failed for another reason.
  if (!rtl::TrimBlanks(row.substr(tab + 1, next == std::string_view::npos ? std::string_view::npos : next - tab - 1))
           .empty())
    return out;
  // The row is rebuilt with 1 in that cell: "6Н1П<TAB><TAB>группа" becomes
  // "6Н1П<TAB>1<TAB>группа".
  std::string one(row.substr(0, tab + 1));
  one += '1';
  if (next != std::string_view::npos) one += row.substr(next);
  ListLine item = ParseFileLine(one, lineNumber);
  // If the filled row is still no item (say, an unknown group), the first result and its reason
  // stand. On success, Input keeps the row as pasted.
  if (item.kind != ListLine::Item) return out;
  item.Input = std::string(cp1251Line);
  return item;
}

namespace {

ListLine ParseFileLine(std::string_view cp1251Line, int lineNumber) {
  ListLine out;
  out.Line = lineNumber;
  out.Input = std::string(cp1251Line);
  std::string_view s = cp1251Line;
  const std::size_t hash = s.find('#');
  if (hash != std::string_view::npos) s = s.substr(0, hash);
  s = rtl::TrimBlanks(s);
  if (s.empty()) {
    // A line holding only blanks before '#' is a Comment; with no '#' it is Blank.
    out.kind = hash != std::string_view::npos ? ListLine::Comment : ListLine::Blank;
    return out;
  }
  // Dropped from the whole line first, so "К10-17 5 шт" splits on its last space into a name and
  // "5".
  s = DropPieces(s);

  Parts parts;
  // ';' wins over tab, and tab over space: a line with both ';' and tabs splits on ';' only.
  if (s.find(';') != std::string_view::npos) {
    parts = SplitAt(s, ';');
  } else if (s.find('\t') != std::string_view::npos) {
    parts = SplitAt(s, '\t');
  } else {
    // The name is everything before the last space, so it may hold spaces: "КТ 315Б 12" gives "КТ
    // 315Б" and 12.
    const std::size_t lastSpace = s.rfind(' ');
    if (lastSpace == std::string_view::npos) return Invalid(std::move(out), "нет количества");
    parts.Add(rtl::TrimBlanks(s.substr(0, lastSpace)));
    parts.Add(s.substr(lastSpace + 1));
  }
  if (parts.size > 3) return Invalid(std::move(out), "лишние поля: ожидается «наименование; количество; группа»");
  out.Name = std::string(parts[0]);
  if (out.Name.empty()) return Invalid(std::move(out), "нет наименования");
  // Dropped again here because in "КТ315Б; 5 шт; 2" the pieces mark is not at the line's end.
  const std::string_view quantityText = parts.size > 1 ? DropPieces(parts[1]) : std::string_view();
  out.QuantityText = std::string(quantityText);
  if (quantityText.empty()) return Invalid(std::move(out), "нет количества");
  const auto quantity = ParseQuantity(quantityText);
  if (!quantity)
    return Invalid(std::move(out),
                   "количество «" + rtl::Cp1251ToUtf8(quantityText) + "» не целое число штук от 0 до 1000000000");
  out.Quantity = *quantity;
  // An empty third field, as from a trailing ';', leaves Group at 0. An unknown group makes the
  // line invalid after Name, Quantity and GroupText are already set.
  if (parts.size == 3 && !parts[2].empty()) {
    out.GroupText = std::string(parts[2]);
    out.Group = reference::GroupFromText(parts[2]);
    if (out.Group == 0) return Invalid(std::move(out), "нет такой группы: «" + rtl::Cp1251ToUtf8(parts[2]) + "»");
  }
  out.kind = ListLine::Item;
  return out;
}

}  // namespace

ListFile ReadListFile(const std::string& nativePath) {
  rtl::TextFile file;
  file.Rules = ListRules;
  if (nativePath == "-") rtl::AssignStandardInput(file);
  else rtl::AssignNativeFile(file, nativePath);
  return ReadLines(file);
}

ListFile ParseListText(std::string_view bytes, ListGrammar grammar) {
  rtl::TextFile file;
  file.Rules = ListRules;
  rtl::AssignText(file, bytes);
  return ReadLines(file, grammar);
}

bool IsHeadingLine(const ListLine& line) {
  if (line.kind != ListLine::Invalid) return false;
  static const char* const kCaptions[] = {"НАИМЕНОВАНИЕ", "НАЗВАНИЕ", "ИЗДЕЛИЕ", "ТИП",   "ЭЛЕМЕНТ", "ОБОЗНАЧЕНИЕ",
                                          "КОЛИЧЕСТВО",   "КОЛ-ВО",   "КОЛ",     "ШТ",    "NAME",    "PART",
                                          "ITEM",         "QUANTITY", "QTY",     "COUNT", "№"};
  std::string_view s = line.Input;
  // A line with neither ';' nor a tab is one field, so only its first word is tested.
  const char separator = s.find(';') != std::string_view::npos ? ';' : '\t';
  for (int field = 0; field < 2 && !s.empty(); ++field) {
    const std::size_t end = s.find(separator);
    // "Количество, шт.", "Наименование изделия", "Кол.:" are captions too: the first word counts.
    std::string_view caption = rtl::TrimBlanks(s.substr(0, end));
    // "Кол-во, шт." is compared as "КОЛ-ВО", and "Кол.:" as "КОЛ".
    caption = caption.substr(0, caption.find_first_of(",.:( "));
    const std::string upper = rtl::UpperCp1251(caption);
    for (const char* c : kCaptions)
      if (upper == rtl::Utf8ToCp1251(c)) return true;
    if (end == std::string_view::npos) break;
    s.remove_prefix(end + 1);
  }
  return false;
}

std::optional<std::string> ItemText(const ListItem& item) {
  const std::string_view name = rtl::TrimBlanks(item.Name);
  // These characters would change the line when read back: ';' and tab separate fields, '#' starts
  // a comment, and CR and LF end the line. Ctrl-Z is refused too.
  if (name.empty() || name.find_first_of(";#\t\r\n\x1A") != std::string_view::npos) return std::nullopt;
  if (item.Quantity < 0 || item.Quantity > MaxQuantity) return std::nullopt;
  std::string out(name);
  out += ';';
  out += std::to_string(item.Quantity);
  // With no group from GroupOfTab, no third field is written.
  if (const reference::ComponentGroup* g = reference::GroupOfTab(item.Group)) {
    out += ';';
    out += g->Caption;
  }
  return out;
}

std::string WriteList(const std::vector<ListItem>& items) {
  // Each CP1251 line is converted to UTF-8 after this byte order mark and ended with LF.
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
    // Only typed items are rewritten. When ItemText refuses one, its Input is written instead, as
    // for lines read from a file.
    if (line.Typed && line.kind == ListLine::Item) typed = ItemText({line.Name, line.Quantity, line.Group});
    out += rtl::Cp1251ToUtf8(typed ? *typed : line.Input);
    out += '\n';
  }
  return out;
}

}  // namespace tally
