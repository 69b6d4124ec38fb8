#pragma once
// The act as a spreadsheet (XLSX, written by libxlsxwriter): the particulars above, then every
// line of the list with its figures as numbers, a frozen heading, totals as formulas whose stored
// results are the exact totals, and with prices the value per metal. No Qt: the command line
// loads it only when a spreadsheet is asked for.
#include <stdexcept>
#include <string>

#include "tally/Act.h"

namespace tally {

struct XlsxError : std::runtime_error {
  using std::runtime_error::runtime_error;  // Russian (UTF-8), without the path
};

// Writes the workbook into `path` (created or truncated). Throws XlsxError.
void WriteActXlsx(const ActDocument& act, const std::string& path);

// The sheet's name and its heading row, as the writer lays them out (for tests and the manual).
inline constexpr const char* kXlsxSheet = "Опись";

}  // namespace tally
