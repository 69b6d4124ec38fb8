/*
 * Builds a small data folder and list through the fixture, tallies them, and checks each output
 * the results are written in. The outputs are CSV in Windows-1251 or UTF-8, a one-line grams
 * summary with warnings, a table in grams, JSON, an aligned text table, find results, check
 * findings, and the format names. Make supplies the shared scenario: a matched example item with
 * ruthenium, an unmatched line, and a matched item with a tiny gold figure, so totals, blank cells
 * and left-out lines all appear. The expected totals follow by hand from the fixture rows.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>

#include "Fixture.h"
#include "tally/Formats.h"

using namespace rtl::literals;

namespace {

using fixture::Row;

// Keeps the catalogue next to the tally so a test can also run Find over the same data.
struct Result {
  tally::Catalogue catalogue;
  tally::TallyResult result;
};

// A matched example with ruthenium, an unmatched line, a matched line with a tiny figure; the first
// item line holds the csv separator. The data file writes КТ315Б with Latin K and T, as real files
// do; the list with Cyrillic letters, as people type it.
Result Make() {
  // WriteAllGroups lays down every group file, then groups 3 and 2 are written with one row each.
  // The first row gives 1,5 mg gold, 200 mg silver and 0,5 mg ruthenium per piece, and its note
  // marks it an example.
  fixture::WriteAllGroups();
  fixture::WriteGroup(3, fixture::kHeading + Row(1, "АА0.336.122 ТУ", "KT315Б", "1,5", "200", "", "", "0,5", "", "пример"));
  fixture::WriteGroup(2, fixture::kHeading + Row(1, "", "С2-23", "0,001"));
  Result r{tally::Catalogue::Load("данные"), {}};
  r.result = tally::Tally(r.catalogue, tally::ParseListText("# опись\nКТ315Б;2\nнет 1\nС2-23 3\n").Lines);
  return r;
}

// Converts expected UTF-8 text to the Windows-1251 bytes the writers produce.
std::string Cp(const std::string& utf8) { return rtl::Utf8ToCp1251(utf8); }

TEST(Formats, CsvIsWindows1251WithCrLfAndDecimalComma) {
  TempDir dir;
  const Result r = Make();
  // Gold: 2 × 1,5 + 3 × 0,001 = 3,003 mg = 0,003003 g. Silver: 2 × 200 = 400 mg. Ruthenium: 2 ×
  // 0,5 = 1 mg. The input containing ';' is quoted. The unmatched line leaves every metal cell
  // blank, while matched lines leave per-piece cells empty for absent metals but write 0 in their
  // totals.
  const std::string expected =
      "Строка;Исходный текст;Количество;Статус;Группа;Наименование;По справочнику;Источник;Пример;Золото, мг/шт.;"
      "Серебро, мг/шт.;Платина, мг/шт.;Палладий, мг/шт.;Рутений, мг/шт.;Тантал, мг/шт.;Золото, мг всего;"
      "Серебро, мг всего;Платина, мг всего;Палладий, мг всего;Рутений, мг всего;Тантал, мг всего;Пояснение\r\n"
      "2;\"КТ315Б;2\";2;учтена;полупроводниковые приборы;КТ315Б;KT315Б;Полупроводниковые приборы.txt:3;пример;"
      "1,5;200;;;0,5;;3;400;0;0;1;0;\r\n"
      "3;нет 1;1;не найдена;;нет;;;;;;;;;;;;;;;;нет в справочнике\r\n"
      "4;С2-23 3;3;учтена;резисторы;С2-23;С2-23;Резисторы.txt:3;;0,001;;;;;;0,003;0;0;0;0;0;\r\n"
      ";Итого, мг;;;;;;;включая примеры;;;;;;;3,003;400;0;0;1;0;\r\n"
      ";Итого, г;;;;;;;включая примеры;;;;;;;0,003003;0,4;0;0;0,001;0;\r\n";
  const tally::TallyOutputContext context{"данные", nullptr};
  // false selects Windows-1251; the UTF-8 format gives the same text behind a BOM.
  EXPECT_EQ(tally::FormatTallyCsv(r.result, context, false), Cp(expected));
  EXPECT_EQ(tally::FormatTally(tally::TallyFormat::CsvUtf8, r.result, context), "\xEF\xBB\xBF" + expected);
}

// A spreadsheet runs a cell that starts with = + - or @ as a formula: text from a list or a data
// file must reach it as text, while the figures, negative ones included, stay numbers. (A negative
// figure is never counted: find shows it, a tally leaves the line out.)
TEST(Formats, CsvKeepsFormulaLikeTextAsText) {
  TempDir dir;
  fixture::WriteAllGroups();
  // Row 1 puts formula-like text in the decimal-number and name fields and has a negative gold
  // figure; row 2 has a negative silver one. Both names contain SUM, so Find returns both.
  fixture::WriteGroup(2, fixture::kHeading + Row(1, "=2+5+cmd", "@SUM(A1)", "-0,5") + Row(2, "", "@SUM(A2)", "0,5", "-1"));
  const tally::Catalogue catalogue = tally::Catalogue::Load("данные");
  const auto hits = tally::Find(catalogue, "SUM"_cp);
  ASSERT_EQ(hits.size(), 2u);
  const std::string find = rtl::Cp1251ToUtf8(tally::FormatFind(tally::FindFormat::Csv, hits));
  // Text cells gain a leading apostrophe, while -0,5 stays a bare number.
  EXPECT_NE(find.find(";'=2+5+cmd;'@SUM(A1);-0,5;"), std::string::npos) << find;

  // The first line matches nothing, but its input still starts with '+'. The other two match rows
  // whose negative figures make them errors, and each explanation names the figure.
  const auto result = tally::Tally(catalogue, tally::ParseListText("+HYPERLINK(1) 2\n@SUM(A1) 3\n@SUM(A2) 3\n").Lines);
  const std::string csv = rtl::Cp1251ToUtf8(tally::FormatTallyCsv(result, {"данные", nullptr}, false));
  EXPECT_NE(csv.find("\r\n1;'+HYPERLINK(1) 2;2;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n2;'@SUM(A1) 3;3;ошибка;резисторы;'@SUM(A1);'@SUM(A1);Резисторы.txt:3;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("золото «-0,5» — отрицательное число"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n3;'@SUM(A2) 3;3;ошибка;резисторы;'@SUM(A2);'@SUM(A2);Резисторы.txt:4;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("серебро «-1» — отрицательное число"), std::string::npos) << csv;
}

// The rows under the lines keep the columns of the heading: each metal's value and the date of its
// price stand under that metal, whatever columns the lines have.
TEST(Formats, CsvValueAndDatesUnderTheirMetals) {
  TempDir dir;
  const Result r = Make();
  // Only gold and silver are priced, on different dates, so DatesDiffer must be set and each metal
  // gets its own date.
  tally::PriceList prices;
  prices.PerGram[0] = tally::Decimal::Parse("10000");
  prices.Dates[0] = "2026-12-14";
  prices.PerGram[1] = tally::Decimal::Parse("80");
  prices.Dates[1] = "2026-12-12";
  const tally::Valuation value = tally::Value(r.result.TotalG, prices, tally::Decimal::FromInteger(100));
  ASSERT_TRUE(value.DatesDiffer);
  std::istringstream csv(rtl::Cp1251ToUtf8(tally::FormatTallyCsv(r.result, {"данные", &value}, false)));
  std::vector<std::vector<std::string>> rows;
  // Splits on ';' without honouring quotes. The quoted input cell shifts cells only in its own
  // row, and the test reads only the heading and the rows found by the caption in their second
  // cell.
  for (std::string line; std::getline(csv, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string>& cells = rows.emplace_back();
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ';');) cells.push_back(cell);
  }
  // A missing heading yields one past the last index; the ASSERT_LT catches this for silver, and
  // .at would throw for gold.
  const auto column = [&](const std::string& head) {
    return std::size_t(std::find(rows[0].begin(), rows[0].end(), head) - rows[0].begin());
  };
  // A missing caption falls back to the heading row, so the comparison fails instead of reading
  // past the rows.
  const auto row = [&](const std::string& caption) -> const std::vector<std::string>& {
    for (const auto& cells : rows)
      if (cells.size() > 1 && cells[1] == caption) return cells;
    return rows[0];
  };
  const std::size_t gold = column("Золото, мг всего"), silver = column("Серебро, мг всего");
  ASSERT_LT(silver, rows[0].size());
  // Gold 2 × 1,5 + 3 × 0,001 mg = 0,003003 g × 10000 = 30,03; silver 2 × 200 mg = 0,4 g × 80 = 32,00.
  EXPECT_EQ(row("Итого, г").at(gold), "0,003003");
  EXPECT_EQ(row("Стоимость, руб.").at(gold), "30,03");
  EXPECT_EQ(row("Стоимость, руб.").at(silver), "32,00");
  EXPECT_EQ(row("Цена на дату").at(gold), "2026-12-14");
  EXPECT_EQ(row("Цена на дату").at(silver), "2026-12-12");
}

TEST(Formats, OneCLineInGramsWithAWarningForRuthenium) {
  TempDir dir;
  const Result r = Make();
  std::vector<std::string> warnings;
  // Gold and silver appear in grams. The 0,001 g of ruthenium is not in the line and produces
  // exactly one warning instead; metals at zero produce neither.
  EXPECT_EQ(tally::FormatTally1C(r.result, &warnings), "&Зл0,003003;Ср0,4&\n");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Рутений 0,001 г"), std::string::npos) << warnings[0];

  // 1.5 mg of gold and 200 mg of silver.
  tally::TallyResult t;
  t.TotalG[0] = tally::Decimal::Parse("0,0015").value();
  t.TotalG[1] = tally::Decimal::Parse("0,2").value();
  warnings.clear();
  EXPECT_EQ(tally::FormatTally1C(t, &warnings), "&Зл0,0015;Ср0,2&\n");
  EXPECT_TRUE(warnings.empty());
  // A null warnings pointer is accepted, and an empty tally gives only the two delimiters.
  EXPECT_EQ(tally::FormatTally1C(tally::TallyResult{}, nullptr), "&&\n");
}

TEST(Formats, GostTableInGrams) {
  TempDir dir;
  const Result r = Make();
  // Per-piece and total grams are written for every metal, zeros included. The С2-23 gold of 0,001
  // mg becomes 0,000001 g per piece and 0,000003 g for three. The total row fills only the total
  // columns.
  const std::string expected =
      "Наименование;Обозначение;Количество, шт.;Золото, г в 1 шт.;Золото, г всего;Серебро, г в 1 шт.;"
      "Серебро, г всего;Платина, г в 1 шт.;Платина, г всего;Палладий, г в 1 шт.;Палладий, г всего;"
      "Рутений, г в 1 шт.;Рутений, г всего;Тантал, г в 1 шт.;Тантал, г всего\r\n"
      "КТ315Б;АА0.336.122 ТУ;2;0,0015;0,003;0,2;0,4;0;0;0;0;0,0005;0,001;0;0\r\n"
      "С2-23;;3;0,000001;0,000003;0;0;0;0;0;0;0;0;0;0\r\n"
      "Итого;;;;0,003003;;0,4;;0;;0;;0,001;;0\r\n";
  EXPECT_EQ(tally::FormatTallyGost(r.result), Cp(expected));
}

TEST(Formats, JsonDecimalsAreStringsWithAPoint) {
  TempDir dir;
  const Result r = Make();
  tally::PriceList prices;
  prices.PerGram[0] = tally::Decimal::Parse("10000,5");
  prices.Dates[0] = "2026-12-14";
  const tally::Valuation value = tally::Value(r.result.TotalG, prices, tally::Decimal::FromInteger(90));
  const auto j = nlohmann::json::parse(tally::FormatTallyJson(r.result, {"/d/данные", &value}));
  EXPECT_EQ(j["data"], "/d/данные");
  // The three item lines appear but the comment does not, and each line keeps the list's own
  // count, starting at 2.
  ASSERT_EQ(j["lines"].size(), 3u);
  const auto& first = j["lines"][0];
  EXPECT_EQ(first["line"], 2);
  EXPECT_EQ(first["input"], "КТ315Б;2");
  EXPECT_EQ(first["quantity"], 2);
  EXPECT_EQ(first["status"], "matched");
  EXPECT_EQ(first["group"], "полупроводниковые приборы");
  EXPECT_EQ(first["name"], "KT315Б");  // the data file's spelling, Latin K and T
  EXPECT_EQ(first["written_name"], "КТ315Б");
  EXPECT_EQ(first["source"], "Полупроводниковые приборы.txt:3");
  EXPECT_EQ(first["example"], true);
  EXPECT_EQ(first["per_piece_mg"]["gold"], "1.5");
  EXPECT_TRUE(first["per_piece_mg"]["platinum"].is_null());
  EXPECT_EQ(first["total_mg"]["silver"], "400");
  EXPECT_TRUE(first["message"].is_null());
  const auto& missing = j["lines"][1];
  EXPECT_EQ(missing["status"], "unmatched");
  // An unmatched line has null totals and a null name but keeps the name as written.
  EXPECT_TRUE(missing["total_mg"].is_null());
  EXPECT_EQ(missing["message"], "нет в справочнике");
  EXPECT_TRUE(missing["name"].is_null());
  EXPECT_EQ(missing["written_name"], "нет");
  EXPECT_EQ(j["totals_mg"]["gold"], "3.003");
  EXPECT_EQ(j["totals_g"]["gold"], "0.003003");
  EXPECT_EQ(j["totals_g"]["tantalum"], "0");
  // left_out counts the lines kept out of the totals: here the one unmatched line.
  EXPECT_EQ(j["left_out"], 1);
  // 0.003003 g × 10000.5 ₽ × 90 % = 27.0288513 → 27.03
  EXPECT_EQ(j["value_rub"]["gold"], "27.03");
  EXPECT_TRUE(j["value_rub"]["silver"].is_null());
  EXPECT_EQ(j["value_total_rub"], "27.03");
  EXPECT_EQ(j["price_date"], "2026-12-14");
  EXPECT_EQ(j["price_dates"]["gold"], "2026-12-14");
  EXPECT_TRUE(j["price_dates"]["silver"].is_null());
  // Silver and ruthenium are in the totals without a price: named, with their grams.
  EXPECT_EQ(j["unpriced_g"]["silver"], "0.4");
  EXPECT_EQ(j["unpriced_g"]["ruthenium"], "0.001");
  EXPECT_TRUE(j["unpriced_g"]["gold"].is_null());
  EXPECT_TRUE(j["unpriced_g"]["tantalum"].is_null());
}

// JSON is written line by line without the library's tree: its bytes must still be what the library
// writes, and every string must come back as it went in. Names with quotes, backslashes, every
// control character, DEL, Windows-1251's unassigned byte, an ambiguous key; a data folder whose
// name is not UTF-8; a list line with text after its name.
TEST(Formats, JsonOfHostileNamesIsTheLibrarysOwnDump) {
  TempDir dir;
  fixture::WriteAllGroups();
  // Collects control bytes 1 to 0x1F in order, except those the data file would treat as field or
  // line breaks.
  std::string controls;
  for (char c = 1; c < 0x20; ++c)
    if (c != '\t' && c != '\n' && c != '\r' && c != '|' && c != 0x1A) controls += c;  // a field's own bytes
  const std::string quoted = "К\"в\\ч" + controls + "\x7f";
  // Written as raw bytes so the file holds exactly these names. The first row has the hostile
  // name, the second a byte Windows-1251 leaves unassigned, and the last two are both named "Q",
  // so the list line "Q" is ambiguous.
  TempDir::Write(reference::GroupFilePath("данные", 2),
                 rtl::Utf8ToCp1251(fixture::kHeading) + "|1||" + rtl::Utf8ToCp1251(quoted) + "|1,5|2||||||\r\n" +
                     "|2||BAD\x98|3|||||||\r\n|3||\"Q\"|1|||||||\r\n|4||\"Q\"|2|||||||\r\n");
  tally::Catalogue catalogue = tally::Catalogue::Load("данные");
  // The list names each of them, adds two backslashes that match nothing, and ends with an escape
  // sequence whose quantity x makes the line invalid.
  const std::string list = rtl::Utf8ToCp1251(quoted) + ";2\nBAD\x98;1\n\"Q\";1\n\\\\;1\n\x1b[31m;x\n";
  const tally::TallyResult result = tally::Tally(catalogue, tally::ParseListText(list).Lines);
  const std::string folder = "данные\xFF\xC3(";  // bytes a name may hold that are not UTF-8
  const std::string json = tally::FormatTallyJson(result, {folder, nullptr});
  const auto parsed = nlohmann::ordered_json::parse(json);
  // The writer's bytes must equal the library's own dump of the parsed tree: two-space indent,
  // non-ASCII left as is, invalid UTF-8 replaced, plus one trailing newline.
  EXPECT_EQ(parsed.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n", json);
  // Each of the two bytes that are not UTF-8 in the folder name comes back as U+FFFD.
  EXPECT_EQ(parsed["data"], "данные\xEF\xBF\xBD\xEF\xBF\xBD(");
  ASSERT_EQ(parsed["lines"].size(), 5u);
  const auto& first = parsed["lines"][0];
  EXPECT_EQ(first["status"], "matched");
  EXPECT_EQ(first["input"], quoted + ";2");
  EXPECT_EQ(first["name"], quoted);
  EXPECT_EQ(first["written_name"], quoted);
  // The unassigned byte comes back as the code point with the same number, U+0098.
  EXPECT_EQ(parsed["lines"][1]["name"], "BAD\xC2\x98");
  EXPECT_EQ(parsed["lines"][2]["status"], "ambiguous");
  ASSERT_EQ(parsed["lines"][2]["candidates"].size(), 2u);
  EXPECT_EQ(parsed["lines"][2]["candidates"][1]["name"], "\"Q\"");
  EXPECT_EQ(parsed["lines"][3]["input"], "\\\\;1");
  EXPECT_EQ(parsed["lines"][4]["status"], "invalid");
  EXPECT_EQ(parsed["lines"][4]["input"], "\x1b[31m;x");
}

TEST(Formats, TextTableAlignsCyrillicByCharacters) {
  TempDir dir;
  const Result r = Make();
  const std::string text = tally::FormatTallyText(r.result, {"данные", nullptr});
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_GE(lines.size(), 5u);
  // The gold column ends at one display column on every table row: heading, two items, two totals.
  const auto goldEnd = [](const std::string& l, const std::string& cell) {
    const auto at = l.find(cell);
    return at == std::string::npos ? std::size_t(0) : tally::DisplayWidth(l.substr(0, at + cell.size()));
  };
  const std::size_t end = goldEnd(lines[0], "Au, мг");
  EXPECT_GT(end, 0u);
  // The searched value cells include a trailing space, so a right-aligned value ends one column
  // past the heading text. lines[1] and lines[2] hold the items' gold totals in mg; lines[3] and
  // lines[4] hold the totals in mg and in g.
  EXPECT_EQ(goldEnd(lines[1], " 3 "), end + 1) << text;
  EXPECT_EQ(goldEnd(lines[2], " 0,003 "), end + 1) << text;
  EXPECT_EQ(goldEnd(lines[3], " 3,003 "), end + 1) << text;
  EXPECT_EQ(goldEnd(lines[4], " 0,003003 "), end + 1) << text;
  EXPECT_NE(lines[1].find("КТ315Б *"), std::string::npos);  // the example is marked
  EXPECT_NE(text.find("пример"), std::string::npos);
  EXPECT_NE(text.find("Не учтены (1):"), std::string::npos);
  EXPECT_NE(text.find("стр. 3: «нет 1»: не найдена: нет в справочнике"), std::string::npos) << text;
}

TEST(Formats, FindInEachFormat) {
  TempDir dir;
  const Result r = Make();
  // The lower-case Cyrillic query finds KT315Б, which is written with Latin K and T.
  const auto hits = tally::Find(r.catalogue, "кт315"_cp);
  ASSERT_EQ(hits.size(), 1u);
  const std::string text = tally::FormatFind(tally::FindFormat::Text, hits);
  EXPECT_NE(text.find("полупроводниковые приборы  Полупроводниковые приборы.txt:3"), std::string::npos) << text;
  EXPECT_NE(text.find("1,5"), std::string::npos);
  EXPECT_EQ(tally::FormatFind(tally::FindFormat::Csv, hits),
            Cp("Группа;Источник;№ п/п;Децимальный номер;Наименование;Золото, мг/шт.;Серебро, мг/шт.;"
               "Платина, мг/шт.;Палладий, мг/шт.;Рутений, мг/шт.;Тантал, мг/шт.;Примечание\r\n"
               "полупроводниковые приборы;Полупроводниковые приборы.txt:3;1;АА0.336.122 ТУ;KT315Б;1,5;200;;;0,5;;"
               "пример\r\n"));
  const auto j = nlohmann::json::parse(tally::FormatFind(tally::FindFormat::Json, hits));
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["source"], "Полупроводниковые приборы.txt:3");
  EXPECT_EQ(j[0]["per_piece_mg"]["silver"], "200");
  EXPECT_TRUE(j[0]["per_piece_mg"]["gold"] == "1.5");
  EXPECT_EQ(j[0]["example"], true);
}

TEST(Formats, FindingsAsLinesAndJson) {
  // A line of 0 prints the file alone; any other line is appended as file:line.
  const std::vector<tally::Finding> findings = {{"д/Резисторы.txt", 0, "no-data", "нет строк"},
                                                {"д/Резисторы.txt", 7, "number", "золото: «x»"}};
  EXPECT_EQ(tally::FormatFindings(tally::CheckFormat::Text, findings),
            "д/Резисторы.txt: no-data: нет строк\nд/Резисторы.txt:7: number: золото: «x»\n");
  const auto j = nlohmann::json::parse(tally::FormatFindings(tally::CheckFormat::Json, findings));
  EXPECT_EQ(j[1], (nlohmann::json{{"file", "д/Резисторы.txt"}, {"line", 7}, {"code", "number"}, {"message", "золото: «x»"}, {"note", false}}));
  EXPECT_EQ(tally::FormatFindings(tally::CheckFormat::Json, {}), "[]\n");
}

TEST(Formats, Names) {
  EXPECT_EQ(tally::ParseTallyFormat("csv-utf8"), tally::TallyFormat::CsvUtf8);
  EXPECT_EQ(tally::ParseTallyFormat("1c"), tally::TallyFormat::OneC);
  // Format names must match exactly and in lower case, so CSV is rejected; the check output has no
  // csv form at all.
  EXPECT_FALSE(tally::ParseTallyFormat("CSV"));
  EXPECT_EQ(tally::ParseFindFormat("json"), tally::FindFormat::Json);
  EXPECT_FALSE(tally::ParseCheckFormat("csv"));
  // Ё and ж take two bytes each in UTF-8, but each counts as one column, giving 5.
  EXPECT_EQ(tally::DisplayWidth("Ёж ab"), 5u);
}

}  // namespace
