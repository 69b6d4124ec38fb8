#include "reference/DataLine.h"

bool IsDataLine(std::string_view line) {
  for (const char c : line)
    if (c >= '0' && c <= '9') return true;
  return false;
}

void RecordFields::Split(std::string_view line) {
  std::size_t start = 0;
  int k = 0;
  for (; k < Count - 1; ++k) {
    const std::size_t end = line.find('|', start);
    if (end == std::string_view::npos) break;
    Field[static_cast<std::size_t>(k)] = line.substr(start, end - start);
    start = end + 1;
  }
  Field[static_cast<std::size_t>(k)] = line.substr(start);
  for (++k; k < Count; ++k) Field[static_cast<std::size_t>(k)] = {};
}
