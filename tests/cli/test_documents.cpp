// `dragmet-cli tally --format pdf|xlsx -o FILE`: the act from the command line, without a display,
// read back with pdftotext and openpyxl; the writers loaded only when a document is asked for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Documents.h"
#include "GroupText.h"
#include "Process.h"
#include "TempDir.h"
#include "reference/DataFolder.h"
#include "rtl/Cp1251.h"

namespace fs = std::filesystem;

namespace {

// КТ315Б and К155ЛА3 written with Latin look-alikes, as the real files do.
struct Work {
  TempDir dir;
  fs::path work = dir.Path() / "work", scratch = dir.Path() / "scratch";
  Work() {
    fs::create_directories(work / "данные");
    fs::create_directories(scratch);
    for (int tab = 1; tab <= 8; ++tab) {
      std::string rows;
      if (tab == 3) rows = "| 1 |  | KT315Б | 0,0042 | 0,5 |  |  |  |  | \r\n";
      if (tab == 6) rows = "| 1 |  | K155ЛA3 | 2,5 | 0 |  | 0,75 |  |  | пример\r\n";
      TempDir::Write(work / "данные" / reference::GroupFileName(tab), GroupText(rows));
    }
    TempDir::Write(work / "акт.opis",
                   "#акт организация: ООО «Радиодеталь»\n"
                   "#акт номер: 17\n"
                   "#акт председатель: главный инженер; Петров П. П.\n"
                   "КТ315Б 1000\n"
                   "К155ЛА3;12\n"
                   "КТ3155 2\n");
    TempDir::Write(work / "цены.txt", "золото;7100,50\nсеребро;80\n");
    // Gold quoted on two days, silver on the first alone, palladium never.
    TempDir::Write(work / "metall.xml",
                   "<Metall>"
                   "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7000,00</Buy></Record>"
                   "<Record Date=\"03.12.2026\" Code=\"1\"><Buy>7100,50</Buy></Record>"
                   "<Record Date=\"01.12.2026\" Code=\"2\"><Buy>80,00</Buy></Record>"
                   "</Metall>");
  }
  ProcessResult Run(const std::vector<std::string>& args, const std::string& exe = DRAGMET_CLI,
                    std::vector<std::string> env = {}) const {
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    env.insert(env.end(), {"PATH=/usr/bin:/bin", "HOME=" + dir.Path().string(), "LC_ALL=C"});
    return RunProcess(argv, "", env, work, scratch);
  }
  std::string Path(const std::string& name) const { return (work / name).string(); }
};

std::string Joined(const PdfRead& pdf) {
  std::string all;
  for (const std::string& page : pdf.pageText) all += page + "\n";
  return all;
}

TEST(CliDocuments, PdfWithTheListsParticularsAndPrices) {
  Work w;
  const ProcessResult r = w.Run({"tally", "акт.opis", "--format", "pdf", "-o", "акт.pdf", "--prices", "цены.txt", "--payable", "80"});
  EXPECT_EQ(r.status, 1);  // «КТ3155» is left out
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», "
            "отмечены в документе\n"
            "dragmet-cli: не учтено строк описи: 1 (перечислены в документе)\n"
            "dragmet-cli: стоимость неполная: без цены: палладий 0,009 г\n");
  const PdfRead pdf = ReadPdf(w.Path("акт.pdf"));
  ASSERT_TRUE(pdf.error.empty()) << pdf.error;
  EXPECT_EQ(pdf.pages, 1);
  const std::string text = Joined(pdf);
  for (const char* part : {"Организация: ООО «Радиодеталь»", "АКТ № 17", "Лист 1 из 1", "К155ЛА3 (пример)", "КТ315Б",
                           "главный инженер", "Петров П. П.", "Цены: файл цен «цены.txt»", "к выплате — её доля 80 %",
                           "строка описи 3: «КТ3155», 2 шт. — не найдена: нет в справочнике; возможно: KT315Б",
                           "Пометка «пример»", "Без цены, в стоимость не вошли: палладий 0,009 г."})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // Names as written: not the data file's Latin letters.
  EXPECT_EQ(text.find("K155ЛA3 ("), std::string::npos);
  // Gold: 4,2 + 30 mg = 0,0342 g; 0,0342 × 7100,50 = 242,84; 80 % of it 194,27.
  for (const char* part : {"34,2", "0,0342", "7100,50", "242,84", "194,27"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_EQ(text.find(w.work.string()), std::string::npos);  // no path of the machine
}

TEST(CliDocuments, XlsxWithNumbersFormulasAndThePayableShare) {
  Work w;
  ASSERT_EQ(w.Run({"tally", "акт.opis", "--format", "xlsx", "-o", "акт.xlsx", "--prices", "цены.txt", "--payable", "80"}).status, 1);
  std::string error;
  const auto sheet = nlohmann::json::parse(ReadXlsxJson(w.Path("акт.xlsx"), &error), nullptr, false);
  ASSERT_FALSE(sheet.is_discarded()) << error;
  const auto& cells = sheet["cells"];
  const auto with = [&](const std::string& text) {
    for (auto it = cells.begin(); it != cells.end(); ++it)
      if (it.value().value("text", "") == text) return it.key();
    return std::string();
  };
  const std::string name = with("К155ЛА3");
  ASSERT_FALSE(name.empty());
  EXPECT_FALSE(with("ООО «Радиодеталь»").empty());
  EXPECT_FALSE(with("К выплате (80 %), руб.").empty());
  // The gold total in mg: a formula whose stored result is the exact total.
  const std::string heading = with("Au, мг всего");
  ASSERT_FALSE(heading.empty());
  const std::string column = heading.substr(0, heading.find_first_of("0123456789"));
  const int row = std::stoi(heading.substr(column.size()));
  const auto& total = cells[column + std::to_string(row + 4)];
  EXPECT_EQ(total["type"], "f");
  EXPECT_EQ(total["stored"], "34.2");
  EXPECT_EQ(cells[column + std::to_string(row + 2)]["number"], "30");  // К155ЛА3: 2,5 × 12, a number
  EXPECT_TRUE(cells[column + std::to_string(row + 2)]["italic"].get<bool>());  // an example
  // The payable value of gold and the sum of both metals, as the core rounds them.
  bool payable = false;
  for (auto it = cells.begin(); it != cells.end(); ++it) payable = payable || it.value().value("number", "") == "194.27";
  EXPECT_TRUE(payable);
}

// A double keeps 15 significant digits: the sheet names each cell that holds more, with its exact
// value, and no other (the per-piece figure and the silver here fit).
TEST(CliDocuments, XlsxNamesTheCellsBeyondFifteenDigits) {
  Work w;
  TempDir::Write(w.work / "данные" / reference::GroupFileName(3),
                 GroupText("| 1 |  | KT315Б | 4,123456789 | 0,5 |  |  |  |  | \r\n"));
  TempDir::Write(w.work / "много.opis", "КТ315Б 999999999\n");
  ASSERT_EQ(w.Run({"tally", "много.opis", "--format", "xlsx", "-o", "много.xlsx"}).status, 0);
  std::string error;
  const auto sheet = nlohmann::json::parse(ReadXlsxJson(w.Path("много.xlsx"), &error), nullptr, false);
  ASSERT_FALSE(sheet.is_discarded()) << error;
  std::string heading;
  std::vector<std::string> notes;
  for (const auto& [cell, value] : sheet["cells"].items()) {
    const std::string text = value.value("text", "");
    if (text == "Au, мг всего") heading = cell;
    if (text.starts_with("Больше 15 значащих цифр")) notes.push_back(text);
  }
  ASSERT_FALSE(heading.empty());
  const std::string column = heading.substr(0, heading.find_first_of("0123456789"));
  const int row = std::stoi(heading.substr(column.size()));
  const std::string prefix = "Больше 15 значащих цифр, ячейка хранит округлённое значение: ";
  std::vector<std::string> expected = {
      prefix + column + std::to_string(row + 1) + " (строка 1, золото, мг): точно 4\u202f123\u202f456\u202f784,876543211",
      prefix + column + std::to_string(row + 2) + " (Итого, мг, золото): точно 4\u202f123\u202f456\u202f784,876543211",
      prefix + column + std::to_string(row + 3) + " (Итого, г, золото): точно 4\u202f123\u202f456,784876543211"};
  std::sort(notes.begin(), notes.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(notes, expected);
}

// Spaces, tabs and line ends as one space: a paragraph reads the same wherever the page wraps it.
std::string Words(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
    if (!blank) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

// A spreadsheet read back as rows: each row's cells in column order, text or number, joined by
// '|' ("золото|0.0342|7100.5|2026-12-03|242.84|194.27"), a formula by the result stored with it.
std::string SheetRows(const nlohmann::json& sheet) {
  std::map<int, std::map<std::string, std::string>> rows;
  for (auto it = sheet["cells"].begin(); it != sheet["cells"].end(); ++it) {
    const std::string& cell = it.key();
    const std::size_t digits = cell.find_first_of("0123456789");
    const std::string column = cell.substr(0, digits);
    // "AA" after "Z": the name's length first.
    rows[std::stoi(cell.substr(digits))][std::string(1, char('0' + column.size())) + column] =
        it.value().contains("number") ? it.value()["number"].get<std::string>()
        : it.value().contains("stored") ? it.value()["stored"].get<std::string>()  // a formula's result
                                        : it.value().value("text", "");
  }
  std::string out;
  for (const auto& [row, cells] : rows) {
    std::string line;
    for (const auto& [column, value] : cells) line += (line.empty() ? "" : "|") + value;
    out += line + "\n";
  }
  return out;
}

// The prices a document rests on, from a Bank of Russia answer of several days: each metal's own
// date, a day chosen with --date, the share payable, the metals without a price, as the act
// (pdf) and the spreadsheet (xlsx) say them, and the status and messages that go with them.
struct PricedCase {
  const char* name;
  friend void PrintTo(const PricedCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> args;  // after the list, the prices and the format
  std::string err;
  std::vector<std::string> pdf, xlsx;  // what each holds
  std::vector<std::string> neither;    // what neither holds
};

class CliPricedDocuments : public testing::TestWithParam<PricedCase> {};

TEST_P(CliPricedDocuments, SayEachMetalsDateAndWhatHasNoPrice) {
  const PricedCase& c = GetParam();
  Work w;
  for (const std::string format : {"pdf", "xlsx"}) {
    std::vector<std::string> args{"tally", "акт.opis", "--prices", "metall.xml", "--format", format, "-o", "акт." + format};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult r = w.Run(args);
    EXPECT_EQ(r.status, 1) << format;  // «КТ3155» is left out, and some metal has no price
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err) << format;
    std::string text;
    if (format == "pdf") {
      const PdfRead pdf = ReadPdf(w.Path("акт.pdf"));
      ASSERT_TRUE(pdf.error.empty()) << pdf.error;
      text = Words(Joined(pdf));
    } else {
      std::string error;
      const auto sheet = nlohmann::json::parse(ReadXlsxJson(w.Path("акт.xlsx"), &error), nullptr, false);
      ASSERT_FALSE(sheet.is_discarded()) << error;
      text = SheetRows(sheet);
    }
    for (const std::string& part : format == "pdf" ? c.pdf : c.xlsx)
      EXPECT_NE(text.find(part), std::string::npos) << format << ": " << part << "\n" << text;
    for (const std::string& part : c.neither) EXPECT_EQ(text.find(part), std::string::npos) << format << ": " << part;
    // Names as written beside the prices: the list's Cyrillic, the data file's look-alikes only in
    // the spreadsheet's «По справочнику».
    if (format == "pdf") {
      EXPECT_NE(text.find("КТ315Б"), std::string::npos);
      EXPECT_EQ(text.find("K155ЛA3"), std::string::npos);
    } else {
      EXPECT_NE(text.find("\n1|КТ315Б|1000|учтена|полупроводниковые приборы|KT315Б|"), std::string::npos);
      EXPECT_NE(text.find("\n2|К155ЛА3|12|учтена|интегральные микросхемы|K155ЛA3|"), std::string::npos);
    }
  }
}

// Gold: 34,2 mg = 0,0342 g; silver 500 mg = 0,5 g; palladium 9 mg = 0,009 g.
INSTANTIATE_TEST_SUITE_P(
    Tally, CliPricedDocuments,
    testing::Values(
        PricedCase{"EachMetalsLatest", {},
                   "dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», "
                   "отмечены в документе\n"
                   "dragmet-cli: не учтено строк описи: 1 (перечислены в документе)\n"
                   "dragmet-cli: предупреждение: цены Банка России разных дат: золото на 2026-12-03, серебро на 2026-12-01\n"
                   "dragmet-cli: стоимость неполная: без цены: палладий 0,009 г\n",
                   {"Золото 34,2 0,0342 7100,50 2026-12-03 242,84 242,84", "Серебро 500 0,5 80,00 2026-12-01 40,00 40,00",
                    "Палладий 9 0,009 нет цены", "Всего 282,84 282,84",
                    "Внимание: цены Банка России разных дат: золото на 2026-12-03, серебро на 2026-12-01 — у каждого "
                    "металла своя дата.",
                    "Без цены, в стоимость не вошли: палладий 0,009 г."},
                   {"золото|0.0342|7100.5|2026-12-03|242.84|242.84", "серебро|0.5|80|2026-12-01|40|40", "Всего|282.84|282.84",
                    "Даты цен различаются:|цены Банка России разных дат: золото на 2026-12-03, серебро на 2026-12-01",
                    "Без цены:|палладий 0,009 г (в стоимость не вошли)"},
                   {"Цены Банка России на", "Дата цен:|"}},
        PricedCase{"OneDayWithAPayableShare", {"--date", "2026-12-01", "--payable", "80"},
                   "dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», "
                   "отмечены в документе\n"
                   "dragmet-cli: не учтено строк описи: 1 (перечислены в документе)\n"
                   "dragmet-cli: стоимость неполная: без цены: палладий 0,009 г\n",
                   // 0,0342 × 7000 = 239,40, 80 % of it 191,52; silver 40,00 and 32,00.
                   {"Золото 34,2 0,0342 7000,00 2026-12-01 239,40 191,52", "Серебро 500 0,5 80,00 2026-12-01 40,00 32,00",
                    "Всего 279,40 223,52", "Цены Банка России на 2026-12-01.", "к выплате — её доля 80 %"},
                   {"золото|0.0342|7000|2026-12-01|239.4|191.52", "серебро|0.5|80|2026-12-01|40|32", "Всего|279.4|223.52",
                    "Дата цен:|цены Банка России на 2026-12-01", "К выплате (80 %), руб."},
                   {"разных дат", "2026-12-03", "7100"}},
        PricedCase{"ADayOfGoldAlone", {"--date", "2026-12-03"},
                   "dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», "
                   "отмечены в документе\n"
                   "dragmet-cli: не учтено строк описи: 1 (перечислены в документе)\n"
                   "dragmet-cli: стоимость неполная: без цены: серебро 0,5 г, палладий 0,009 г\n",
                   {"Золото 34,2 0,0342 7100,50 2026-12-03 242,84 242,84", "Серебро 500 0,5 нет цены",
                    "Цены Банка России на 2026-12-03.", "Без цены, в стоимость не вошли: серебро 0,5 г, палладий 0,009 г."},
                   {"золото|0.0342|7100.5|2026-12-03|242.84|242.84", "Дата цен:|цены Банка России на 2026-12-03",
                    "Без цены:|серебро 0,5 г, палладий 0,009 г (в стоимость не вошли)"},
                   {"разных дат", "2026-12-01", "7000"}}));

struct Refusal {
  const char* name;
  friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> args;
  std::string err;
};

class CliDocumentRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(CliDocumentRefusals, ExitTwoAndNothingWritten) {
  Work w;
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(w.work)) files += e.is_regular_file();
  const ProcessResult r = w.Run(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, GetParam().err);
  std::size_t after = 0;
  for (const auto& e : fs::directory_iterator(w.work)) after += e.is_regular_file();
  EXPECT_EQ(after, files);
}

INSTANTIATE_TEST_SUITE_P(
    Tally, CliDocumentRefusals,
    testing::Values(
        Refusal{"PdfToStandardOutput", {"tally", "акт.opis", "--format", "pdf"},
                "dragmet-cli: --format pdf: документ пишется только в файл: укажите -o ФАЙЛ.pdf\n"},
        Refusal{"XlsxToDash", {"tally", "акт.opis", "--format", "xlsx", "-o", "-"},
                "dragmet-cli: --format xlsx: документ пишется только в файл: укажите -o ФАЙЛ.xlsx\n"},
        Refusal{"PdfOverTheList", {"tally", "акт.opis", "--format", "pdf", "-o", "акт.opis"},
                "dragmet-cli: файл «акт.opis» не записан: это тот же файл, что и опись «акт.opis»\n"},
        Refusal{"XlsxIntoTheDataFolder", {"tally", "акт.opis", "--format", "xlsx", "-o", "данные/акт.xlsx"},
                "dragmet-cli: файл «данные/акт.xlsx» не записан: это файл папки данных «данные»: её файлы программа не меняет\n"}));

// The command line alone, without its modules beside it: a document is refused with the reason,
// and every other format works as before.
TEST(CliDocuments, WithoutItsModules) {
  Work w;
  const fs::path alone = w.dir.Path() / "bin" / "dragmet-cli";
  fs::create_directories(alone.parent_path());
  fs::copy_file(DRAGMET_CLI, alone);
  const ProcessResult pdf = w.Run({"tally", "акт.opis", "--format", "pdf", "-o", "акт.pdf"}, alone.string());
  EXPECT_EQ(pdf.status, 2);
  EXPECT_NE(pdf.err.find("нет модуля «" + (w.dir.Path() / "bin/../lib/dragmet/modules/dragmet-pdf.so").string() +
                         "», который пишет этот формат: программа установлена не полностью"),
            std::string::npos)
      << pdf.err;
  EXPECT_FALSE(fs::exists(w.work / "акт.pdf"));
  EXPECT_EQ(w.Run({"tally", "акт.opis", "--format", "json"}, alone.string()).status, 1);
}

// Text and the other formats start as light as ever: neither Qt nor libxlsxwriter is loaded for
// them; each comes in only for its document.
TEST(CliDocuments, WritersLoadedOnlyForTheirDocument) {
  Work w;
  const auto loaded = [&](const std::vector<std::string>& args) {
    return w.Run(args, DRAGMET_CLI, {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (w.scratch / "ld").string()});
  };
  const auto libraries = [&] {
    std::string all;
    for (const auto& e : fs::directory_iterator(w.scratch))
      if (e.path().filename().string().rfind("ld", 0) == 0) {
        all += ReadWholeFile(e.path());
        fs::remove(e.path());
      }
    return all;
  };
  for (const char* format : {"text", "json", "csv", "1c", "gost"}) {
    loaded({"tally", "акт.opis", "--format", format});
    const std::string text = libraries();
    EXPECT_NE(text.find("libstdc++"), std::string::npos) << "no loader trace for " << format;
    EXPECT_EQ(text.find("libQt6"), std::string::npos) << format;
    EXPECT_EQ(text.find("libxlsxwriter"), std::string::npos) << format;
  }
  loaded({"tally", "акт.opis", "--format", "pdf", "-o", "a.pdf"});
  std::string text = libraries();
  EXPECT_NE(text.find("libQt6Gui"), std::string::npos);
  EXPECT_EQ(text.find("libxlsxwriter"), std::string::npos);
  loaded({"tally", "акт.opis", "--format", "xlsx", "-o", "a.xlsx"});
  text = libraries();
  EXPECT_NE(text.find("libxlsxwriter"), std::string::npos);
  EXPECT_EQ(text.find("libQt6"), std::string::npos);
}

}  // namespace
