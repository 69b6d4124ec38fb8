#pragma once
// A list of parts («опись»), one item a line:
//   an optional "шт" or "шт." at the end is removed first; then a name and a quantity separated by
//   ';' or a tab, or, with neither, by the last run of spaces ("КТ315Б 120", "К10-17 5 шт");
//   a third ';' (or tab) field may name the group (tab index 1..8 or caption, any case);
//   '#' starts a comment; empty lines are skipped. A line with bytes that are not UTF-8 in a UTF-8
//   text is invalid (see rtl/Encoding.h).
// Quantities are whole pieces from 0 to 1,000,000,000. Line numbers are the physical lines, from 1.
// Text is CP1251 (the reader has decoded a UTF-8 list already).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Encoding.h"

namespace tally {

inline constexpr std::int64_t MaxQuantity = 1'000'000'000;

struct ListLine {
  enum Kind { Blank, Comment, Item, Invalid };
  Kind kind = Blank;
  int Line = 0;       // 1-based physical line
  std::string Input;  // the line as read, without its line end (CP1251)
  std::string Name;   // spaces around removed (CP1251)
  std::int64_t Quantity = 0;
  std::string QuantityText;  // the quantity field as written ("шт" off), invalid ones too; empty when none
  std::string GroupText;     // the third field as written; empty when none
  int Group = 0;             // 1..8 when the third field names a group, else 0
  std::string Reason;        // Invalid: why, in Russian (UTF-8)
  bool Typed = false;        // typed, pasted or edited in a window rather than read from a file
};

// Text pasted from a spreadsheet is read as a file is, but for a row that is no item only for
// its empty quantity cell after a tab ("6Н1П<TAB>", "6Н1П<TAB><TAB>группа"): that is one piece,
// as the window's quantity field takes it. List files keep their grammar: there it is a line
// without a quantity.
enum class ListGrammar { File, Pasted };

ListLine ParseListLine(std::string_view cp1251Line, int lineNumber, ListGrammar grammar = ListGrammar::File);

// A heading row a spreadsheet copies above its data ("Наименование<TAB>Количество"): a line
// that is not an item and whose first or second field is a column's caption (наименование,
// название, тип, изделие, количество, кол-во, шт, name, quantity, qty, ...), in any case.
bool IsHeadingLine(const ListLine& line);

struct ListFile {
  std::vector<ListLine> Lines;  // every physical line, blank and comment lines included
  rtl::TextEncoding Encoding = rtl::TextEncoding::Undecided;
};

// Reads a list with the one reader (rtl::TextFile, encoding detected, UTF-16 too; Ctrl-Z is a
// byte like any other), at most ListByteLimit and ListLineLimit (tally/Limits.h). "-" reads
// standard input. A file that cannot be opened or read, or is too large, throws
// rtl::EInOutError; memory running out throws OutOfMemory.
ListFile ReadListFile(const std::string& nativePath);
// The same for a text already in memory (either encoding), e.g. pasted into a window.
ListFile ParseListText(std::string_view bytes, ListGrammar grammar = ListGrammar::File);

// One item to write back.
struct ListItem {
  std::string Name;  // CP1251
  std::int64_t Quantity = 0;
  int Group = 0;  // 1..8 to name the group, 0 for none
};

// The line a list file holds for an item, "name;quantity" or "name;quantity;group caption"
// (CP1251); nullopt when the name cannot be written in this form (empty, or holding ';', '#', a
// tab, a line end or Ctrl-Z).
std::optional<std::string> ItemText(const ListItem& item);

// The list file text for items, read back by ReadListFile to the same items: ItemText lines,
// UTF-8 with a byte order mark, LF line ends. An item ItemText cannot write throws
// std::invalid_argument.
std::string WriteList(const std::vector<ListItem>& items);

// A list file's text for lines as a window holds them, in order: a typed item as ItemText writes
// it, every other line (read from a file, or one ItemText cannot write) as its Input, comment,
// empty and problem lines included; UTF-8 with a byte order mark, LF line ends.
std::string WriteListLines(const std::vector<ListLine>& lines);

}  // namespace tally
