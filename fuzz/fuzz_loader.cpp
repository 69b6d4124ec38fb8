// The loader in both modes with a fuzzed key: rows, cells and count against the plain model; the
// window's way of keeping a row (its shown fields as one text, cut when read) against it too.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "reference/DataLine.h"
#include "reference/TableLoader.h"
#include "rtl/CellStore.h"

using namespace reference;

namespace {

class Recorder : public TableWriter {
 public:
  int rowCount = 2;
  std::vector<std::vector<std::string>> rows;  // rows[r-1]
  std::string count;
  bool countSet = false;
  rtl::CellStore store;
  void SetRowCount(int n) override {
    if (n != static_cast<int>(rows.size()) + 2) __builtin_trap();  // one row at a time
    rowCount = n;
    rows.emplace_back(10);
    store.setRowCount(n);
  }
  void SetRecord(int row, std::string_view line) override {
    TableWriter::SetRecord(row, line);  // the cells one by one, as any table gets them
    store.setRowText(row, ShownFields(line), '|', RecordFields::ShownCount);
  }
  void SetCell(int col, int row, std::string_view text) override {
    if (col < 0 || col > 9 || row < 1 || row >= rowCount) __builtin_trap();
    rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)] = std::string(text);
  }
  void SetCountText(std::string_view text) override {
    count = std::string(text);
    countSet = true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool showAll = data[0] & 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = rest.find('\0');  // the key runs to the first NUL, the file is the rest
  const std::string key(cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut));
  const std::string_view file = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  const std::string& path = fuzz::Memory().Serve("data.txt", file, fuzz::BlockFor(size));

  std::vector<std::vector<std::string>> expected;
  bool anyData = false;
  for (const std::string& line : fuzz::ModelDecoded(fuzz::ModelLines(file))) {
    if (!fuzz::ModelIsData(line)) continue;
    anyData = true;
    const auto f = fuzz::ModelFields(line);
    if (showAll || (!key.empty() && f[3].find(key) != std::string::npos))
      expected.emplace_back(f.begin() + 1, f.end());
  }

  Recorder table;
  rtl::TextFile dataFile;
  LoadGroupTable(dataFile, rtl::Utf8ToCp1251(path), showAll, key, table);
  if (table.rows != expected) __builtin_trap();
  for (std::size_t r = 0; r < expected.size(); ++r)
    for (int c = 0; c < RecordFields::ShownCount; ++c)
      if (table.store.cell(c, static_cast<int>(r) + 1) != expected[r][static_cast<std::size_t>(c)]) __builtin_trap();
  if (anyData != table.countSet) __builtin_trap();
  if (anyData && table.count != std::to_string(expected.size())) __builtin_trap();
  if (!expected.empty() && table.rowCount != static_cast<int>(expected.size()) + 1) __builtin_trap();
  if (dataFile.Handle != -1) __builtin_trap();
  return 0;
}
