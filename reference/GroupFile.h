#pragma once
// The one walk over a group file's lines. The window's loader, the catalogue and the checker all
// read a group file through it, so they agree on which lines are data and where the file ends.
#include <cstdint>
#include <string_view>

#include "reference/DataLine.h"
#include "rtl/TextFile.h"

namespace reference {

// For the lines a caller does not need to see.
struct SkipLine {
  void operator()(std::string_view, std::uint64_t) const {}
};

// Reads the open file from where it stands to its end (the physical end, or a Ctrl-Z where its
// rules say so) and hands each data line to onDataLine(line, number), number being the 1-based
// physical line; onEveryLine(line, number) sees every line first, data or not. The line is valid
// until the callback returns. A read that fails raises rtl::EInOutError and closes the file; at
// the end the file stays open, for what the caller still asks of it.
template <class OnDataLine, class OnEveryLine = SkipLine>
void ForEachDataLine(rtl::TextFile& file, OnDataLine&& onDataLine, OnEveryLine&& onEveryLine = {}) {
  AnsiString line;
  do {
    rtl::ReadLn(file, line);
    onEveryLine(std::string_view(line), file.LinesRead);
    if (IsDataLine(line)) onDataLine(std::string_view(line), file.LinesRead);
  } while (!rtl::Eof(file));
}

}  // namespace reference
