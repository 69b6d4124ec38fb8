#include "reference/TableLoader.h"

#include "reference/DataLine.h"
#include "reference/FoldSearchKey.h"
#include "reference/GroupFile.h"

namespace reference {

namespace {

// Closes the data file on every way out, errors included: it is the window's, and outlives the load.
struct CloseOnExit {
  rtl::TextFile& file;
  ~CloseOnExit() { rtl::CloseFile(file); }
};

// The count of appended rows as decimal text, kept up to date by adding one in place: the count is
// shown after every data line, and printing it afresh each time is a good part of an overview.
class DecimalCount {
 public:
  std::string_view Text() const { return std::string_view(digits_ + first_, sizeof digits_ - first_); }
  void Increment() {
    std::size_t i = sizeof digits_;
    while (i > first_ && digits_[i - 1] == '9') digits_[--i] = '0';
    if (i > first_) {
      ++digits_[i - 1];
    } else {
      digits_[--first_] = '1';
    }
  }

 private:
  char digits_[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '0'};
  std::size_t first_ = sizeof digits_ - 1;
};

}  // namespace

void TableWriter::SetRecord(int row, std::string_view line) {
  RecordFields fields;
  fields.Split(line);
  for (int c = 0; c < RecordFields::ShownCount; ++c) SetCell(c, row, fields.Field[std::size_t(c) + 1]);
}

void LoadGroupTable(rtl::TextFile& dataFile, const AnsiString& dataFileName, bool showAll, const AnsiString& searchKey,
                    TableWriter& table) {
  int n = 1;  // the header row; one more than the rows appended
  rtl::AssignFile(dataFile, dataFileName);
  rtl::Reset(dataFile);
  CloseOnExit closer{dataFile};

  // The name is compared in the folded form of the key, so a name the user wrote in Cyrillic is
  // found too.
  const FoldedSearch key(searchKey);
  RecordFields fields;
  DecimalCount count;
  ForEachDataLine(dataFile, [&](std::string_view line, std::uint64_t) {
    // The name is part of the line: a line without the key anywhere needs no splitting. (An empty
    // key matches nothing.)
    bool shown = showAll;
    if (!showAll && !key.Empty() && key.FoundIn(line)) {
      fields.Split(line);
      shown = key.FoundIn(fields.Field[NameField]);
    }
    if (shown) {
      ++n;
      count.Increment();
      table.SetRowCount(n);
      table.SetRecord(n - 1, line);
    }
    table.SetCountText(count.Text());
  });
}

}  // namespace reference
