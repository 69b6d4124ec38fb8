#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace reference {

// A line is a data line when it holds an ASCII digit; titles, headings, rulers and empty lines
// have none ("№" is not a digit).
bool IsDataLine(std::string_view line);

// The eleven fields of a data line, split at '|'. Field 3 is the name; fields 1..10 are shown in
// table columns 0..9. The fields are views into the line they were split from.
struct RecordFields {
  static constexpr int Count = 11;
  static constexpr int ShownCount = Count - 1;  // the table's columns
  std::array<std::string_view, Count> Field;

  // A field the line does not reach is empty. After the tenth separator everything, further '|'
  // included, stays in field 10 so no text of the line is lost.
  void Split(std::string_view line);
};

}  // namespace reference
