/*
 * Keeps every call the loader makes on its results table: each row count it asked for, the last
 * text written to each cell keyed by row then column, and each count text. SetCell accepts only
 * cells inside the shown columns and the current rows, and Row reads a whole row back for
 * comparison.
 */
#pragma once
// A results table for the loader that remembers everything it was told.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "reference/DataLine.h"
#include "reference/TableLoader.h"

// A table that remembers everything the loader told it.
class RecordingTable : public reference::TableWriter {
 public:
  explicit RecordingTable(int rows = 2) : rowCount(rows) {}
  void SetRowCount(int n) override {
    rowCount = n;
    rowCountCalls.push_back(n);
  }
  void SetCell(int col, int row, std::string_view text) override {
    ASSERT_GE(col, 0);
    ASSERT_LT(col, reference::RecordFields::ShownCount);
    ASSERT_GE(row, 1);
    // The bound is the latest row count, exclusive, and row 0 is refused, so with the default
    // count of 2 only row 1 may be written; a failing assertion returns before the cell is stored.
    ASSERT_LT(row, rowCount) << "cell written outside the rows";
    cells[{row, col}] = std::string(text);
  }
  void SetCountText(std::string_view text) override { countTexts.emplace_back(text); }

  std::vector<std::string> Row(int row) const {
    std::vector<std::string> r;
    for (int c = 0; c < reference::RecordFields::ShownCount; ++c) {
      auto it = cells.find({row, c});
      // A cell never written reads as "<unset>", so it stays distinct from one written empty.
      r.push_back(it == cells.end() ? "<unset>" : it->second);
    }
    return r;
  }
  std::string Name(int row) const { return Row(row)[2]; }

  int rowCount;
  std::vector<int> rowCountCalls;
  std::map<std::pair<int, int>, std::string> cells;
  std::vector<std::string> countTexts;
};
