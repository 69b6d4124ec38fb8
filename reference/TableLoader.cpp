#include "reference/TableLoader.h"

#include <charconv>

#include "reference/DataLine.h"

namespace {

// Closes the data file on every way out, errors included.
struct CloseOnExit {
  rtl::TextFile& file;
  ~CloseOnExit() { rtl::CloseFile(file); }
};

bool Matches(std::string_view name, std::string_view key) {
  return !key.empty() && name.find(key) != std::string_view::npos;
}

}  // namespace

void LoadGroupTable(rtl::TextFile& dataFile, const AnsiString& dataFileName, bool showAll,
                    const AnsiString& searchKey, TableWriter& table) {
  int n = 1;  // the header row; one more than the rows appended
  rtl::AssignFile(dataFile, dataFileName);
  rtl::Reset(dataFile);
  CloseOnExit closer{dataFile};

  AnsiString line;
  RecordFields fields;
  char count[16];
  do {
    rtl::ReadLn(dataFile, line);
    if (!IsDataLine(line)) continue;
    fields.Split(line);
    if (showAll || Matches(fields.Field[3], searchKey)) {
      ++n;
      table.SetRowCount(n);
      for (int c = 0; c < 10; ++c) table.SetCell(c, n - 1, fields.Field[static_cast<std::size_t>(c + 1)]);
    }
    const auto written = std::to_chars(count, count + sizeof count, n - 1);
    table.SetCountText(std::string_view(count, static_cast<std::size_t>(written.ptr - count)));
  } while (!rtl::Eof(dataFile));
}
