// The grid's row store against a plain table: whatever order rows and cells are written in, every
// cell reads back as written, and dead copies never outgrow the live rows by much.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "vcl/RowStore.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// Model applies each change to both a vcl::CellStore and a plain Table, so every read of the store
// has a known answer; the generator lives here too, so a seed replays the same run.
class Model {
 public:
  explicit Model(unsigned seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Empty, short, or longer than a one-byte length; any byte, NUL included.
  std::string Text() {
    // Roughly one draw in four is empty (Pick(0, 3) == 0), one in about seven is 120 to 300 bytes
    // (3/4 × 1/5) and the rest are 1 to 12 bytes.
    const int len = Pick(0, 3) == 0 ? 0 : Pick(0, 4) == 0 ? Pick(120, 300) : Pick(1, 12);
    std::string s(static_cast<std::size_t>(len), ' ');
    for (char& ch : s) ch = static_cast<char>(Pick(0, 255));
    return s;
  }

  void SetRowCount(int rows, int cols) {
    // resize keeps the cells of rows that stay and drops rows that are cut, so rows added again
    // start as empty strings, as the store is expected to do.
    table.resize(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
    store.setRowCount(rows);
  }
  void SetCell(int col, int row, const std::string& text) {
    table[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
    store.setCell(col, row, text);
  }

  void ExpectSame(int cols) const {
    ASSERT_EQ(store.rowCount(), static_cast<int>(table.size()));
    for (int r = 0; r < store.rowCount(); ++r)
      for (int c = 0; c < cols; ++c)
        ASSERT_EQ(store.cell(c, r), table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
            << "cell " << c << "," << r;
    // The buffer can never hold less than the live text, and it may hold at most twice the live
    // bytes or the live bytes plus 4096, whichever is larger: 100 live bytes allow 4196, 10,000
    // allow 20,000.
    ASSERT_GE(store.bufferSize(), store.liveBytes());
    ASSERT_LE(store.bufferSize(), std::max(2 * store.liveBytes(), store.liveBytes() + 4096));
  }

  vcl::CellStore store;
  Table table;

 private:
  std::mt19937 rng_;
};

struct RandomCase {
  const char* name;
  int cols;
  unsigned seed;
};

class RowStoreAgainstTable : public testing::TestWithParam<RandomCase> {};

TEST_P(RowStoreAgainstTable, EveryCellReadsBackAsWritten) {
  const int cols = GetParam().cols;
  Model m(GetParam().seed);
  m.SetRowCount(5, cols);
  // 60 rounds of 150 operations make 9000 random changes, compared in full after each round, so
  // dead copies cannot pile up for long unseen.
  for (int round = 0; round < 60; ++round) {
    for (int op = 0; op < 150; ++op) {
      // kind 0 (one in ten) resizes to 0..120 rows, kinds 1..3 (three in ten) append a filled row,
      // and kinds 4..9 overwrite one random cell, skipped when there are no rows.
      const int kind = m.Pick(0, 9);
      if (kind == 0) {
        m.SetRowCount(m.Pick(0, 120), cols);
      } else if (kind <= 3) {  // the loader: one more row, filled left to right
        const int row = m.store.rowCount();
        m.SetRowCount(row + 1, cols);
        for (int c = 0; c < cols; ++c) m.SetCell(c, row, m.Text());
      } else if (m.store.rowCount() > 0) {
        // An overwrite can leave the old bytes dead in the buffer, which is what the upper bound
        // in ExpectSame watches.
        m.SetCell(m.Pick(0, cols - 1), m.Pick(0, m.store.rowCount() - 1), m.Text());
      }
    }
    m.ExpectSame(cols);
  }
}

INSTANTIATE_TEST_SUITE_P(
    RowStore, RowStoreAgainstTable,
    testing::Values(RandomCase{"TenColumns", 10, 1u}, RandomCase{"TenColumnsOtherSeed", 10, 7u},
                    RandomCase{"MoreCellsThanAOneByteCount", 200, 3u}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RowStore, RowsFilledLeftToRightLeaveNoDeadCopies) {
  vcl::CellStore store;
  // Each cell holds 10 to 15 bytes ("row 19999 col 9" is 15), so the 200,000 cells come to about
  // 2.9 MB of text.
  for (int r = 0; r < 20'000; ++r) {  // several 1 MiB blocks
    store.setRowCount(r + 1);
    for (int c = 0; c < 10; ++c) store.setCell(c, r, "row " + std::to_string(r) + " col " + std::to_string(c));
  }
  // Appending in row order, left to right, must leave no slack at all, not just stay within the
  // bound that ExpectSame allows.
  EXPECT_EQ(store.bufferSize(), store.liveBytes());
  EXPECT_EQ(store.cell(9, 19'999), "row 19999 col 9");
  EXPECT_EQ(store.cell(0, 0), "row 0 col 0");
}

TEST(RowStore, RowLongerThanABlockStaysWhole) {
  vcl::CellStore store;
  store.setRowCount(3);
  store.setCell(0, 0, "first");
  // 3 << 20 is 3 MiB, three times a block, and the cells written before and after it must still
  // read back unchanged.
  const std::string big(3 << 20, 'x');
  store.setCell(1, 1, big);
  store.setCell(2, 1, "after");
  store.setCell(0, 2, "last");
  EXPECT_EQ(store.cell(1, 1), big);
  EXPECT_EQ(store.cell(2, 1), "after");
  EXPECT_EQ(store.cell(0, 0), "first");
  EXPECT_EQ(store.cell(0, 2), "last");
}

TEST(RowStore, OutsideTheWrittenCellsReadsEmpty) {
  vcl::CellStore store;
  EXPECT_EQ(store.cell(0, 0), "");
  store.setRowCount(2);
  store.setCell(1, 0, "b");
  EXPECT_EQ(store.cell(0, 0), "");
  EXPECT_EQ(store.cell(5, 0), "");
  EXPECT_EQ(store.cell(0, 1), "");
  // A negative column reads as empty rather than failing.
  EXPECT_EQ(store.cell(-1, 0), "");
  EXPECT_EQ(store.cell(0, 2), "");
  store.setCell(1, 0, "");  // emptied: the row costs nothing any more
  EXPECT_EQ(store.liveBytes(), 0u);
}

TEST(RowStore, CuttingAMillionRowsToTwoKeepsTheTwo) {
  vcl::CellStore store;
  store.setRowCount(1'000'000);
  store.setCell(0, 0, "head");
  store.setCell(3, 1, "one");
  // Every thousandth row gets a cell, so the cut has live data past row 2 to drop.
  for (int r = 2; r < 1'000'000; r += 1000) store.setCell(0, r, "x");
  store.setRowCount(2);
  EXPECT_EQ(store.cell(0, 0), "head");
  EXPECT_EQ(store.cell(3, 1), "one");
  // After the cut only the two kept rows may remain, plus at most 4096 bytes of slack.
  EXPECT_LE(store.bufferSize(), store.liveBytes() + 4096);
  store.setRowCount(4);
  EXPECT_EQ(store.cell(0, 2), "") << "rows added again read empty";
}

}  // namespace
