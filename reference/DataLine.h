#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace reference {

// A line is a data line when it holds an ASCII digit; titles, headings, rulers and empty lines
// have none ("№" is not a digit).
bool IsDataLine(std::string_view line);

// The fields of a data line by their number: 1 the running number, 2 the decimal number, 3 the name,
// 4..9 the six metals, 10 the note; 0 is whatever stands before the first '|'.
inline constexpr std::size_t NumberField = 1;
inline constexpr std::size_t DecimalNumberField = 2;
inline constexpr std::size_t NameField = 3;
inline constexpr std::size_t FirstMetalField = 4;
inline constexpr std::size_t NoteField = 10;

// The eleven fields of a data line, split at '|'. Fields 1..10 are shown in table columns 0..9.
// The fields are views into the line they were split from.
struct RecordFields {
  static constexpr int Count = 11;
  static constexpr int ShownCount = Count - 1;  // the table's columns
  std::array<std::string_view, Count> Field;

  // A field the line does not reach is empty. After the tenth separator everything, further '|'
  // included, stays in field 10 so no text of the line is lost.
  void Split(std::string_view line);
};

// Fields 1..10 of a data line as one text, their separators kept: all after the first '|', or
// nothing when there is none. Cut at '|' into ten pieces, the last keeping the rest, it gives
// fields 1..10 of Split, so a table can keep this and cut a cell only when it is shown.
inline std::string_view ShownFields(std::string_view line) {
  const auto first = !line.empty() && line[0] == '|' ? 0 : line.find('|');  // lines mostly start with it
  return first == std::string_view::npos ? std::string_view() : line.substr(first + 1);
}

}  // namespace reference
