// The grid's cell store against a plain table: whatever order rows and cells are written in, every
// cell reads back as written, and dead copies never outgrow the live rows by much.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "rtl/ByteArena.h"
#include "rtl/CellStore.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// The cells of a separated text, plainly: cut at each separator until the last cell, which keeps
// the rest; cells the text does not reach are empty.
std::vector<std::string> Pieces(const std::string& text, char separator, std::size_t cells) {
  std::vector<std::string> out(cells);
  std::size_t start = 0, k = 0;
  for (std::size_t i = 0; i < text.size() && k + 1 < cells; ++i)
    if (text[i] == separator) {
      out[k++] = text.substr(start, i - start);
      start = i + 1;
    }
  out[k] = text.substr(start);
  return out;
}

class Model {
 public:
  explicit Model(unsigned seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Empty, short, or longer than a one-byte length; any byte, NUL included.
  std::string Text() {
    const int len = Pick(0, 3) == 0 ? 0 : Pick(0, 4) == 0 ? Pick(120, 300) : Pick(1, 12);
    std::string s(static_cast<std::size_t>(len), ' ');
    for (char& ch : s) ch = static_cast<char>(Pick(0, 255));
    return s;
  }

  void SetRowCount(int rows, int cols) {
    table.resize(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
    store.setRowCount(rows);
  }
  void SetCell(int col, int row, const std::string& text) {
    table[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
    store.setCell(col, row, text);
  }
  // A whole row as one text with '|' between cells (as a data line is kept).
  void SetRowText(int row, int cols) {
    std::string text;
    for (int n = Pick(0, cols + 3); n > 0; --n) text += Text() + (Pick(0, 5) ? "|" : "");
    auto& cells = table[static_cast<std::size_t>(row)];
    cells = Pieces(text, '|', cells.size());
    store.setRowText(row, text, '|', cols);
  }

  void ExpectSame(int cols) const {
    ASSERT_EQ(store.rowCount(), static_cast<int>(table.size()));
    for (int r = 0; r < store.rowCount(); ++r)
      for (int c = 0; c < cols; ++c)
        ASSERT_EQ(store.cell(c, r), table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
            << "cell " << c << "," << r;
    ASSERT_GE(store.bufferSize(), store.liveBytes());
    ASSERT_LE(store.bufferSize(), std::max(2 * store.liveBytes(), store.liveBytes() + 4096));
  }

  rtl::CellStore store;
  Table table;

 private:
  std::mt19937 rng_;
};

struct RandomCase {
  const char* name;
  int cols;
  unsigned seed;
};

class CellStoreAgainstTable : public testing::TestWithParam<RandomCase> {};

TEST_P(CellStoreAgainstTable, EveryCellReadsBackAsWritten) {
  const int cols = GetParam().cols;
  Model m(GetParam().seed);
  m.SetRowCount(5, cols);
  for (int round = 0; round < 60; ++round) {
    for (int op = 0; op < 150; ++op) {
      const int kind = m.Pick(0, 9);
      if (kind == 0) {
        m.SetRowCount(m.Pick(0, 120), cols);
      } else if (kind <= 2) {  // the loader: one more row, filled left to right
        const int row = m.store.rowCount();
        m.SetRowCount(row + 1, cols);
        for (int c = 0; c < cols; ++c) m.SetCell(c, row, m.Text());
      } else if (kind == 3) {  // the window's loader: one more row, kept as its line
        const int row = m.store.rowCount();
        m.SetRowCount(row + 1, cols);
        m.SetRowText(row, cols);
      } else if (kind == 4 && m.store.rowCount() > 0) {  // a row written whole over another
        m.SetRowText(m.Pick(0, m.store.rowCount() - 1), cols);
      } else if (m.store.rowCount() > 0) {
        m.SetCell(m.Pick(0, cols - 1), m.Pick(0, m.store.rowCount() - 1), m.Text());
      }
    }
    m.ExpectSame(cols);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CellStore, CellStoreAgainstTable,
    testing::Values(RandomCase{"TenColumns", 10, 1u}, RandomCase{"TenColumnsOtherSeed", 10, 7u},
                    RandomCase{"MoreCellsThanAOneByteCount", 200, 3u}),
    [](const auto& row) { return std::string(row.param.name); });

struct TextRowCase {
  const char* name;
  std::string text;
  std::vector<std::string> cells;  // the first four of ten
  std::string last;                // the tenth
};

class CellStoreTextRows : public testing::TestWithParam<TextRowCase> {};

TEST_P(CellStoreTextRows, CellsAreThePiecesBetweenSeparators) {
  rtl::CellStore store;
  store.setRowCount(2);
  store.setRowText(1, GetParam().text, '|', 10);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(store.cell(c, 1), GetParam().cells[static_cast<std::size_t>(c)]) << c;
  EXPECT_EQ(store.cell(9, 1), GetParam().last);
  EXPECT_EQ(store.cell(10, 1), "") << "past the row's cells";
  EXPECT_EQ(store.cell(0, 0), "") << "the row before is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    CellStore, CellStoreTextRows,
    testing::Values(
        TextRowCase{"Empty", "", {"", "", "", ""}, ""},
        TextRowCase{"NoSeparator", " 1 ", {" 1 ", "", "", ""}, ""},
        TextRowCase{"ShortLine", " 1 | x", {" 1 ", " x", "", ""}, ""},
        TextRowCase{"EmptyCells", "||||", {"", "", "", ""}, ""},
        TextRowCase{"TenCells", "0|1|2|3|4|5|6|7|8|9", {"0", "1", "2", "3"}, "9"},
        TextRowCase{"TheLastKeepsTheRest", "0|1|2|3|4|5|6|7|8|9|a||b", {"0", "1", "2", "3"}, "9|a||b"},
        TextRowCase{"EndsWithSeparator", "0|1|2|3|4|5|6|7|8|", {"0", "1", "2", "3"}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

struct ExpectedCell {
  int col, row;
  const char* text;
};

void ExpectCells(const rtl::CellStore& store, std::initializer_list<ExpectedCell> cells) {
  for (const ExpectedCell& c : cells) EXPECT_EQ(store.cell(c.col, c.row), c.text) << "cell " << c.col << ", " << c.row;
}

TEST(CellStore, TextRowsOfAnotherShapeReadAsTheirOwn) {
  rtl::CellStore store;
  store.setRowCount(4);
  store.setRowText(1, "a|b|c", '|', 10);
  store.setRowText(2, "d;e;f", ';', 10);
  store.setRowText(3, "g|h|i", '|', 2);
  ExpectCells(store, {{1, 1, "b"}, {1, 2, "e"}, {2, 2, "f"}, {1, 3, "h|i"}, {2, 3, ""}});
}

TEST(CellStore, CellWrittenIntoATextRowKeepsTheOthers) {
  rtl::CellStore store;
  store.setRowCount(3);
  store.setRowText(1, "a|b|c", '|', 10);
  store.setRowText(2, "d|e", '|', 10);
  store.setCell(1, 1, "B");
  store.setCell(5, 2, "f");
  store.setCell(0, 2, "");
  ExpectCells(store, {{0, 1, "a"}, {1, 1, "B"}, {2, 1, "c"}, {0, 2, ""}, {1, 2, "e"}, {5, 2, "f"}});
}

// The second and third loads run on the blocks the first one left: nothing of it may show through.
TEST(CellStore, TableEmptiedAndLoadedAgainHoldsTheNewRowsOnly) {
  rtl::CellStore store;
  std::string line;
  for (int round = 0; round < 3; ++round) {
    store.setRowCount(1);
    const int rows = 50'000 - round * 1000;  // about 10 MB: several blocks
    line = std::string(200, static_cast<char>('a' + round));
    for (int r = 1; r <= rows; ++r) {
      store.setRowCount(r + 1);
      store.setRowText(r, line + "|" + std::to_string(r), '|', 10);
    }
    ASSERT_EQ(store.rowCount(), rows + 1);
    for (int r : {1, 2, 10'000, rows}) {
      EXPECT_EQ(store.cell(0, r), line);
      EXPECT_EQ(store.cell(1, r), std::to_string(r));
    }
    EXPECT_EQ(store.bufferSize(), store.liveBytes());
  }
  store.setRowCount(2);
  EXPECT_EQ(store.cell(0, 1), line);
  EXPECT_LE(store.bufferSize(), store.liveBytes() + 4096);
}

TEST(CellStore, RowsFilledLeftToRightLeaveNoDeadCopies) {
  rtl::CellStore store;
  for (int r = 0; r < 60'000; ++r) {  // about 10 MB: several blocks
    store.setRowCount(r + 1);
    for (int c = 0; c < 10; ++c) store.setCell(c, r, "row " + std::to_string(r) + " col " + std::to_string(c));
  }
  EXPECT_EQ(store.bufferSize(), store.liveBytes());
  EXPECT_EQ(store.cell(9, 59'999), "row 59999 col 9");
  EXPECT_EQ(store.cell(0, 0), "row 0 col 0");
}

TEST(CellStore, RowLongerThanABlockStaysWhole) {
  rtl::CellStore store;
  store.setRowCount(3);
  store.setCell(0, 0, "first");
  const std::string big(rtl::ByteArena::BlockSize + (1 << 20), 'x');
  store.setCell(1, 1, big);
  store.setCell(2, 1, "after");
  store.setCell(0, 2, "last");
  EXPECT_EQ(store.cell(1, 1), big);
  EXPECT_EQ(store.cell(2, 1), "after");
  EXPECT_EQ(store.cell(0, 0), "first");
  EXPECT_EQ(store.cell(0, 2), "last");
}

// A row longer than a block gets one of its own; once it is dropped, the rows after it must not
// be packed into that block past where an offset can reach.
TEST(CellStore, RowsAfterADroppedLongRowReadBack) {
  rtl::CellStore store;
  store.setRowCount(2);
  store.setCell(0, 0, "head");
  store.setRowText(1, std::string(rtl::ByteArena::BlockSize + (1 << 20), 'L'), '|', 10);
  store.setRowCount(1);
  const std::string text(100, 's');
  for (int r = 1; r <= 60'000; ++r) {  // 6 MB of short rows
    store.setRowCount(r + 1);
    store.setRowText(r, text + "|" + std::to_string(r), '|', 10);
  }
  for (int r : {1, 20'000, 40'000, 60'000}) EXPECT_EQ(store.cell(1, r), std::to_string(r));
  EXPECT_EQ(store.cell(0, 0), "head");
}

TEST(CellStore, OutsideTheWrittenCellsReadsEmpty) {
  rtl::CellStore store;
  EXPECT_EQ(store.cell(0, 0), "");
  store.setRowCount(2);
  store.setCell(1, 0, "b");
  EXPECT_EQ(store.cell(0, 0), "");
  EXPECT_EQ(store.cell(5, 0), "");
  EXPECT_EQ(store.cell(0, 1), "");
  EXPECT_EQ(store.cell(-1, 0), "");
  EXPECT_EQ(store.cell(0, 2), "");
  store.setCell(1, 0, "");  // emptied: the row costs nothing any more
  EXPECT_EQ(store.liveBytes(), 0u);
}

TEST(CellStore, CuttingAMillionRowsToTwoKeepsTheTwo) {
  rtl::CellStore store;
  store.setRowCount(1'000'000);
  store.setCell(0, 0, "head");
  store.setCell(3, 1, "one");
  for (int r = 2; r < 1'000'000; r += 1000) store.setCell(0, r, "x");
  store.setRowCount(2);
  EXPECT_EQ(store.cell(0, 0), "head");
  EXPECT_EQ(store.cell(3, 1), "one");
  EXPECT_LE(store.bufferSize(), store.liveBytes() + 4096);
  store.setRowCount(4);
  EXPECT_EQ(store.cell(0, 2), "") << "rows added again read empty";
}

}  // namespace
