#pragma once
// Output of the опись core as text, ready to write. Pure functions: nothing is printed.
//   text, json, 1c, csv-utf8: UTF-8 (csv-utf8 with a byte order mark)
//   csv, gost: Windows-1251
// csv and gost: ';' between fields, CR LF, decimal comma, a header row in Russian; fields holding
// ';', '"' or a line end are quoted with '"' (doubled inside).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tally/Catalogue.h"
#include "tally/Checker.h"
#include "tally/Prices.h"
#include "tally/Tally.h"

namespace tally {

enum class TallyFormat { Text, Json, Csv, CsvUtf8, OneC, Gost };
enum class FindFormat { Text, Csv, Json };
enum class CheckFormat { Text, Json };

// "text", "json", "csv", "csv-utf8", "1c", "gost"; nullopt otherwise.
std::optional<TallyFormat> ParseTallyFormat(std::string_view name);
std::optional<FindFormat> ParseFindFormat(std::string_view name);    // text, csv, json
std::optional<CheckFormat> ParseCheckFormat(std::string_view name);  // text, json

struct TallyOutputContext {
  std::string DataFolder;            // native path, shown in JSON as "data"
  const Valuation* Value = nullptr;  // with --prices
};

// Where an output goes as it is made, a piece at a time: a long list's output is never held whole.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // Takes the next piece; may throw (a write that failed), which ends the writing.
  virtual void Write(std::string_view bytes) = 0;
};

// `warnings` receives messages for stderr (Russian, UTF-8), e.g. ruthenium left out of the 1C form.
void WriteTally(TallyFormat format, const TallyResult& result, const TallyOutputContext& context, TextSink& sink,
                std::vector<std::string>* warnings = nullptr);
// The same bytes in one string.
std::string FormatTally(TallyFormat format, const TallyResult& result, const TallyOutputContext& context,
                        std::vector<std::string>* warnings = nullptr);

std::string FormatTallyText(const TallyResult& result, const TallyOutputContext& context);
// {"data": DIR, "lines": [LINE...], "totals_mg": M, "totals_g": M, "left_out": K, "includes_examples": B}
// and, with a valuation, "value_rub": {metal: "12.34" or null}, "value_total_rub": "12.34",
// "price_date": "YYYY-MM-DD" or null (a text price file, or the metals' dates differ),
// "price_dates": {metal: "YYYY-MM-DD" or null}, "unpriced_g": {metal: grams in the totals that
// have no price, or null}, "payable_percent": "100".
// LINE: {"line": N, "input": "...", "quantity": Q or null, "status": "matched"|"ambiguous"|"unmatched"|
// "invalid", "group", "name" (the entry's, as its data file writes it), "written_name" (as the list
// writes it; null when the line has none), "source": "<file>:LINE" (null without an entry), "example": B,
// "per_piece_mg": {metal: "1.5" or null for no figure} or null, "total_mg": M or null (matched lines
// only), "candidates": [{"group", "name", "source", "example"}] (ambiguous: the entries; unmatched:
// the suggestions), "message": "..." or null}.
// M: {"gold", "silver", "platinum", "palladium", "ruthenium", "tantalum"}, each a decimal string with
// a point in plain notation.
std::string FormatTallyJson(const TallyResult& result, const TallyOutputContext& context);
std::string FormatTallyCsv(const TallyResult& result, const TallyOutputContext& context, bool utf8);
std::string FormatTally1C(const TallyResult& result, std::vector<std::string>* warnings);
std::string FormatTallyGost(const TallyResult& result);

// One row per entry: group, file:line, the ten shown fields.
std::string FormatFind(FindFormat format, const std::vector<const Entry*>& entries);

// "<file>:<line>: <code>: <message>" a line (":<line>" left out for the file as a whole), or a JSON
// list of {"file", "line", "code", "message"}.
std::string FormatFindings(CheckFormat format, const std::vector<Finding>& findings);

// A line's fate in Russian: "учтена", "неоднозначна", "не найдена", "ошибка".
const char* FateRussian(Fate f);
// Why a line is left out, with its candidates or suggestions (UTF-8).
std::string LeftOutReason(const TallyLine& line);
// "Золото" from "золото" (UTF-8, a Cyrillic first letter).
std::string Capitalised(std::string_view utf8Russian);

// Columns a UTF-8 text takes on a terminal: one per character (a Cyrillic letter is one column).
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace tally
