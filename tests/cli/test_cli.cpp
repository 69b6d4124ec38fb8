// dragmet-cli as its users run it: a process in a folder of its own, on tiny data files, with the
// whole standard output compared (as text, as Windows-1251 bytes, or as parsed JSON), the whole
// standard error and the exit status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Process.h"
#include "TempDir.h"
#include "rtl/Cp1251.h"

namespace fs = std::filesystem;

namespace {

// One group file in the real layout: a title, a heading, data lines.
std::string GroupFile(const std::string& utf8Rows) {
  return rtl::Utf8ToCp1251(
      "Перечень\r\n| № п/п | Дец. номер | Наименование | Золото | Серебро | Платина | Палладий | Рутений | "
      "Тантал | Примечание\r\n" +
      utf8Rows);
}

// Names write A B C E H K M O P T X as Latin capitals, as the real files do.
const std::map<std::string, std::string> kGroups = {
    {"конденсаторы.txt",
     "| 1 | OЖ0.460.107 | K10-17Б | 0 | 12,5 | 0 | 0,75 |  |  | \r\n"
     "| 2 |  | K53-1 |  |  |  |  |  | 150 | \r\n"},
    {"Резисторы.txt",
     "| 1 |  | MЛT-0,25 | 0 | 0,3 | 0 | 0 |  |  | пример\r\n"
     "| 2 |  | C2-29B | 0,8 | 1,2 | 0 | 0 |  |  | \r\n"
     "| 3 |  | CП5-2 | 0,5 | 30 | 0 | 20 | 0,2 |  | \r\n"},
    {"Полупроводниковые приборы.txt",
     "| 1 |  | KT315Б | 0,0042 | 0 |  |  |  |  | \r\n"
     "| 2 |  | KT361Г | 0,005 |  |  |  |  |  | \r\n"
     "| 3 |  | KT3102A | 0,01 |  |  |  |  |  | \r\n"
     "| 4 |  | 2Д522Б | 0,1 | 0 |  |  |  |  | \r\n"},
    {"СВЧ изделия.txt",
     "| 1 |  | KT3102A | 0,02 |  |  |  |  |  | \r\n"
     "| 2 |  | 3A603Б | 0,05 | 0,1 |  |  |  |  | \r\n"},
    {"Электровакуумные приборы.txt",
     "| 1 |  | 6Ж1П | 0 | 15 |  |  |  |  | \r\n"
     "| 2 |  | KT361Г | 0,0050 |  |  |  |  |  | \r\n"},
    {"Интегральные микросхемы.txt", "| 1 |  | K155ЛA3 | 2,5 | 0 |  | 0 |  |  | \r\n"},
    {"Установочные и коммутационные изделия.txt", "| 1 |  | ПГ2-5 | 0 | 120 |  | 5 |  |  | \r\n"},
    {"Кварцевые резонаторы и фильтры.txt", "| 1 |  | PK169 | 0 | 40 |  |  |  |  | \r\n"},
};

// The same folder with faults the checker names and a tally must not count: a bad figure, a name
// with Cyrillic look-alikes, a duplicate with other figures, a g/mg slip, text after a Ctrl-Z, a
// short line and a missing file.
std::map<std::string, std::string> BrokenGroups() {
  // A copy of the clean folder, so every clean row is still present and the added faults are the
  // only differences the checker and a tally can meet.
  auto g = kGroups;
  g["Интегральные микросхемы.txt"] += "| 2 |  | K155ЛA4 | 2,5x |  |  |  |  |  | \r\n";
  // The same name as row 3 with silver 130 instead of 120. Only because the figures differ is it
  // reported as «duplicate».
  g["Установочные и коммутационные изделия.txt"] += "| 2 |  | ПГ2-5 | 0 | 130 |  | 5 |  |  | \r\n";
  // Row 4 writes СП5-3 with a Cyrillic С, which check gives as a note only. Row 5 has silver 1200.
  // With the two rows added, the group's silver figures sort to 0,3, 1, 1,2, 30, 1200, so the
  // median is 1,2. Since 1200 is 1000 times that, it passes the threshold of 500 times and check
  // reports it as «units».
  g["Резисторы.txt"] += "| 4 |  | СП5-3 | 0 | 1 | 0 | 0 |  |  | \r\n| 5 |  | C2-33 | 0 | 1200 | 0 | 0 |  |  | \r\n";
  g["СВЧ изделия.txt"] += "| 3 |  | 3A604 | 0,05 \x1a| 4 |  | 3A605 | 1 |  |  |  |  |  | \r\n";
  g.erase("Кварцевые резонаторы и фильтры.txt");
  return g;
}

void WriteGroups(const fs::path& folder, const std::map<std::string, std::string>& groups) {
  // Also makes the missing parent folders, and does nothing when the folder already exists.
  fs::create_directories(folder);
  // File names stay in UTF-8 as written here; only the file contents go through GroupFile into
  // Windows-1251.
  for (const auto& [name, rows] : groups) TempDir::Write(folder / name, GroupFile(rows));
}

const std::string kList =
    "# опись блока\n"
    "кт315б 120\n"
    "K10-17Б;10\n"
    "\n"
    "2Д522Б\t4 шт\n";

// Every fate, in Windows-1251 as an older editor saves it.
const std::string kMixedList = rtl::Utf8ToCp1251(
    "KT3102A 5\r\n"
    "KT3102A;5;4\r\n"
    "KT361Г;2\r\n"
    "KT3;1\r\n"
    "KT315Б;много\r\n"
    "MЛT-0,25;10\r\n"
    "K53-1;2\r\n");

// Prices per gram, with metals written as Russian words, as a number and as an English word, and
// decimals with a comma or a point. TallyPrices multiplies them by the gram totals. For gold, 5000
// × 0,000904 = 4,52. For silver, 70,5 × 0,125 = 8,8125, shown as 8,81. For palladium, 2500,50 ×
// 0,0075 = 18,75. The whole is 32,08. With --payable 80 the silver becomes 7,05 and the palladium
// 15,00.
const std::string kPrices =
    "золото;5000\n"
    "серебро;70,5\n"
    "3;3000\n"
    "palladium;2500.50\n";

// The first code has records on two dates and the second code has a record on the later date only.
// With no --date, the later date is used. So TallyBankXmlPrices takes 7100 × 0,000904 = 6,42 and
// 80,10 × 0,125 = 10,01, a total of 16,43. No record covers palladium, so its 0,0075 g is reported
// without a price.
const std::string kBankXml =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
    "<Metall FromDate=\"20261201\" ToDate=\"20261202\" name=\"Precious metals quotations\">"
    "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7000,50</Buy><Sell>7000,50</Sell></Record>"
    "<Record Date=\"02.12.2026\" Code=\"1\"><Buy>7100,00</Buy><Sell>7100,00</Sell></Record>"
    "<Record Date=\"02.12.2026\" Code=\"2\"><Buy>80,10</Buy><Sell>80,10</Sell></Record>"
    "</Metall>\r\n";

// Each code has a single record, and their dates differ. All three are used, and a warning lists
// each metal with its own date. The price_date is null, and price_dates carries the dates instead.
// Palladium comes out at 3000 × 0,0075 = 22,50, and with silver at 10,01 the total is 32,51.
const std::string kBankXmlDatesDiffer =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
    "<Metall FromDate=\"20261201\" ToDate=\"20261202\" name=\"Precious metals quotations\">"
    "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7 000,50</Buy><Sell>7000,50</Sell></Record>"
    "<Record Date=\"02.12.2026\" Code=\"2\"><Buy>80,10</Buy><Sell>80,10</Sell></Record>"
    "<Record Date=\"02.12.2026\" Code=\"4\"><Buy>3000</Buy><Sell>3000</Sell></Record>"
    "</Metall>\r\n";

// No XML declaration and LF line ends, yet the error names a record, so the file is still read as
// quotations. One record with a date that cannot exist refuses the whole file with status 2; it is
// not skipped.
const std::string kBankXmlImpossibleDate =
    "<Metall>\n<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7000</Buy></Record><Record Date=\"99.99.2023\" Code=\"2\"><Buy>80</Buy></Record>\n</Metall>\n";

// How a case's standard output is checked. Standard error is always compared exactly.
enum class Compare {
  Text,      // stdout equals `out`
  Cp1251,    // stdout equals `out` written in Windows-1251
  Json,      // stdout parses to the same JSON as `out`
  Contains,  // stdout contains `out` (help pages)
};

// One command line and everything expected of it. The fields after err have default values, so
// most cases give only the first six, in this order.
struct Case {
  const char* name;
  // Google Test calls PrintTo to show a parameter. Printing only the name keeps a failure message
  // short instead of printing every field.
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> args;
  // The exact exit status. The cases use 0 when everything was counted, 1 when lines were left out
  // or something is incomplete, and 2 when the command was refused.
  int status;
  Compare how;
  std::string out;
  std::string err;
  // Becomes the child's standard input, which the command reads when its list argument is «-».
  std::string input = {};
  std::vector<std::string> env = {};      // added to the base environment
  std::string outFile = {};               // a file the command must have written ...
  std::string outFileBytes = {};          // ... with exactly these bytes
};

// Each instance builds its own Work, so the cases share no files and may run in any order.
class Cli : public testing::TestWithParam<Case> {};

// The base environment: the plainest locale, a home of the test's own, no XDG variables.
std::vector<std::string> BaseEnv(const fs::path& home) {
  // Only these three variables are set. The child sees a fixed PATH and the C locale, whatever the
  // machine has. HOME points into the test's temporary folder, so ~/.local/share holds nothing
  // unless a test writes it.
  return {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "LC_ALL=C"};
}

// A work folder holding ./данные (clean), ./плохие (faulty), the lists and price files.
struct Work {
  // Declared first because the paths below are built from dir.Path(), and members are initialised
  // in the order they are declared.
  TempDir dir;
  // work is the child's current folder, home is its HOME, and scratch holds the captured streams.
  // Scratch sits outside work, so Listing never sees the stream files.
  fs::path work = dir.Path() / "work", home = dir.Path() / "home", scratch = dir.Path() / "scratch";
  Work() {
    fs::create_directories(work);
    fs::create_directories(home);
    fs::create_directories(scratch);
    // The clean data, which the program finds as ./данные when --data is not given.
    WriteGroups(work / "данные", kGroups);
    // Reached only through --data плохие.
    WriteGroups(work / "плохие", BrokenGroups());
    // A user's own folder: a name typed in Cyrillic, a file saved as UTF-8.
    auto own = kGroups;
    // Here «МЛТ» is typed entirely in Cyrillic, and its silver 0,1 differs from the clean 0,3.
    // Check reports the look-alike letters as a note, with status 0.
    own["Резисторы.txt"] = "| 1 |  | МЛТ-0,25 | 0 | 0,1 |  |  |  |  | \r\n";
    WriteGroups(work / "свои", own);
    TempDir::Write(work / "свои" / "Полупроводниковые приборы.txt",
                   "Перечень\r\n| № п/п | Наименование |\r\n" + own["Полупроводниковые приборы.txt"]);
    TempDir::Write(work / "опись.txt", kList);
    TempDir::Write(work / "смешанная.txt", kMixedList);
    TempDir::Write(work / "цены.txt", kPrices);
    // The quotations are written as bytes unchanged; the XML itself declares windows-1251.
    TempDir::Write(work / "metall.xml", kBankXml);
    TempDir::Write(work / "не-цены.txt", "это не цены\n");
    TempDir::Write(work / "разные-даты.xml", kBankXmlDatesDiffer);
    TempDir::Write(work / "невозможная-дата.xml", kBankXmlImpossibleDate);
    // A no-break space (U+00A0) and a narrow no-break space (U+202F) inside the numbers.
    // TallyPricesWithAnySpace only checks that the file is accepted, with status 0 and nothing on
    // standard error.
    TempDir::Write(work / "цены-пробелы.txt", "серебро;1\u00A0000\nпалладий;2\u202F500,50\n");
  }
  ProcessResult Run(const std::string& exe, const std::vector<std::string>& args, const std::string& input = {},
                    const std::vector<std::string>& env = {}) const {
    // argv[0] is the executable's path, as RunProcess requires.
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, input, Env(env), work, scratch);
  }
  // The names in the work folder.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    // Lists only the top level of work, so a file written into a subfolder would not show up here.
    for (const auto& e : fs::directory_iterator(work)) names.insert(e.path().filename().string());
    return names;
  }
  // The base environment with the given NAME=value entries put in place of their namesakes.
  std::vector<std::string> Env(const std::vector<std::string>& overrides) const {
    // Starts each time from the base environment, so overrides never build up between calls.
    auto e = BaseEnv(home);
    for (const auto& o : overrides) {
      // Keeps the '=' in the prefix, so «LC_ALL=» cannot match a variable whose name merely begins
      // with LC_ALL. For an entry with no '=', find gives npos, and npos + 1 wraps to 0. That
      // makes an empty prefix, which matches every entry.
      const auto name = o.substr(0, o.find('=') + 1);
      // rfind with position 0 can only match at the start, so this is a prefix test.
      std::erase_if(e, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
      // Added after its namesakes are removed, so each overridden name appears once, at the end.
      e.push_back(o);
    }
    return e;
  }
};

TEST_P(Cli, PrintsExactlyThisAndExits) {
  const Case& c = GetParam();
  // A fresh folder for every case, so a file written by one case cannot reach another.
  Work w;
  // Taken before the run, so that any file the command leaves in work shows up in the final
  // comparison.
  const auto before = w.Listing();
  const ProcessResult r = w.Run(DRAGMET_CLI, c.args, c.input, c.env);
  EXPECT_EQ(r.status, c.status);
  switch (c.how) {
    case Compare::Text: EXPECT_EQ(r.out, c.out); break;
    // On a mismatch, the actual bytes are printed converted to UTF-8 so that they can be read in
    // the log.
    case Compare::Cp1251: EXPECT_EQ(r.out, rtl::Utf8ToCp1251(c.out)) << rtl::Cp1251ToUtf8(r.out); break;
    case Compare::Json: {
      // Parsing with no callback and exceptions turned off yields a discarded value on invalid
      // JSON. The assertion can then print the raw output instead of stopping on an exception.
      const auto parsed = nlohmann::json::parse(r.out, nullptr, false);
      ASSERT_FALSE(parsed.is_discarded()) << r.out;
      // Parsed values are compared, so key order and spacing in the expected text do not matter.
      // On failure, the actual value is printed with one space of indent.
      EXPECT_EQ(parsed, nlohmann::json::parse(c.out)) << parsed.dump(1);
      break;
    }
    // Help pages are long, so only one line of them is required.
    case Compare::Contains: EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out; break;
  }
  // Compared in full in every mode, so an unexpected warning fails even a case that checks its
  // output only by containment.
  EXPECT_EQ(r.err, c.err);
  // Nothing is written but the -o file: no temporary file is left behind, even after a failure.
  auto expected = before;
  // Only a case that names an output file may add one name to the folder, and its bytes must match
  // exactly.
  if (!c.outFile.empty()) {
    EXPECT_EQ(ReadWholeFile(w.work / c.outFile), c.outFileBytes);
    expected.insert(c.outFile);
  }
  // Any other new name fails the case, whether it is a temporary file, a stream capture or a
  // default output file.
  EXPECT_EQ(w.Listing(), expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, Cli, testing::Values(
    Case{"ProgramHelp", {"--help"}, 0, Compare::Contains,
         "Использование: dragmet-cli [ПАРАМЕТРЫ] КОМАНДА\n", ""},
    Case{"TallyHelp", {"tally", "--help"}, 0, Compare::Contains,
         "Использование: dragmet-cli tally [ПАРАМЕТРЫ] LIST\n", ""},
    Case{"NoCommand", {}, 2, Compare::Text, "",
         "dragmet-cli: не указана команда: find, tally или check\nСправка: dragmet-cli --help\n"},
    Case{"UnknownCommand", {"sum", "опись.txt"}, 2, Compare::Text, "",
         "dragmet-cli: неизвестная команда «sum»: ожидается find, tally или check\nСправка: dragmet-cli --help\n"},
    Case{"UnknownFormat", {"find", "KT3", "--format", "xml"}, 2, Compare::Text, "",
         "dragmet-cli: --format: недопустимое значение «xml», допустимы: text, csv, json\n"
         "Справка: dragmet-cli find --help\n"},
    Case{"MissingList", {"tally"}, 2, Compare::Text, "",
         "dragmet-cli: не указан обязательный аргумент LIST\nСправка: dragmet-cli tally --help\n"},
    Case{"DataWithoutValue", {"find", "KT3", "--data"}, 2, Compare::Text, "",
         "dragmet-cli: у параметра --data нет значения\nСправка: dragmet-cli find --help\n"},
    Case{"UnknownOption", {"--no-such-option", "find", "KT3"}, 2, Compare::Text, "",
         "dragmet-cli: неизвестный параметр «--no-such-option»\nСправка: dragmet-cli find --help\n"},
    Case{"UnknownOptionBeforeMissingArgument", {"tally", "-x"}, 2, Compare::Text, "",
         "dragmet-cli: неизвестный параметр «-x»\nСправка: dragmet-cli tally --help\n"},
    Case{"UnknownOptionWithHelp", {"find", "--help", "--bogus=1"}, 2, Compare::Text, "",
         "dragmet-cli: неизвестный параметр «--bogus=1»\nСправка: dragmet-cli find --help\n"},
    Case{"ExtraArgument", {"find", "KT3", "KT315"}, 2, Compare::Text, "",
         "dragmet-cli: лишний аргумент «KT315»\nСправка: dragmet-cli find --help\n"},
    Case{"OptionTwice", {"--data", "данные", "check", "--data", "плохие"}, 2, Compare::Text, "",
         "dragmet-cli: параметр --data указан больше одного раза\nСправка: dragmet-cli check --help\n"},
    Case{"DashDashEndsOptions", {"find", "--format", "json", "--", "-ЖЖЖ"}, 1, Compare::Json, "[]",
         "dragmet-cli: ничего не найдено: «-ЖЖЖ»\n"},
    Case{"Version", {"--version"}, 0, Compare::Text,
         "dragmet-cli 1.0\nЛицензия MIT: свободная программа, без каких-либо гарантий.\n", ""},
    Case{"VersionAfterCommand", {"check", "--version"}, 0, Compare::Contains, "dragmet-cli 1.0\n", ""},
    Case{"FindText", {"find", "кт 315"}, 0, Compare::Text,
         "Группа                     Источник                         №  Дец. номер  Наименование  Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  Примечание\n"
         "полупроводниковые приборы  Полупроводниковые приборы.txt:3  1              KT315Б        0,0042       0\n",
         ""},
    Case{"FindAcrossGroupsCsv", {"find", "KT361Г", "--format", "csv"}, 0, Compare::Cp1251,
         "Группа;Источник;№ п/п;Децимальный номер;Наименование;Золото, мг/шт.;Серебро, мг/шт.;Платина, мг/шт.;Палладий, мг/шт.;Рутений, мг/шт.;Тантал, мг/шт.;Примечание\r\n"
         "полупроводниковые приборы;Полупроводниковые приборы.txt:4;2;;KT361Г;0,005;;;;;;\r\n"
         "электровакуумные приборы;Электровакуумные приборы.txt:4;2;;KT361Г;0,005;;;;;;\r\n",
         ""},
    Case{"FindJson", {"find", "3a-603", "--format", "json"}, 0, Compare::Json,
         R"json([{"group": "СВЧ изделия", "group_index": 4, "source": "СВЧ изделия.txt:4", "number": "2", "decimal_number": "", "name": "3A603Б", "per_piece_mg": {"gold": "0.05", "silver": "0.1", "platinum": null, "palladium": null, "ruthenium": null, "tantalum": null}, "note": "", "example": false}])json",
         ""},
    Case{"FindInOneGroup", {"find", "KT3102A", "--group", "свч ИЗДЕЛИЯ"}, 0, Compare::Text,
         "Группа       Источник           №  Дец. номер  Наименование  Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  Примечание\n"
         "СВЧ изделия  СВЧ изделия.txt:3  1              KT3102A         0,02\n",
         ""},
    Case{"FindDataAfterCommand", {"find", "6Ж1П", "--data", "данные"}, 0, Compare::Text,
         "Группа                    Источник                        №  Дец. номер  Наименование  Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  Примечание\n"
         "электровакуумные приборы  Электровакуумные приборы.txt:3  1              6Ж1П               0      15\n",
         ""},
    Case{"FindNoHit", {"find", "ЖЖЖ", "--format", "json"}, 1, Compare::Json,
         R"json([])json",
         "dragmet-cli: ничего не найдено: «ЖЖЖ»\n"},
    Case{"FindUnknownGroup", {"find", "KT3", "--group", "9"}, 2, Compare::Text,
         "",
         "dragmet-cli: --group: нет группы «9»; укажите номер закладки 1–8 или её название\n"},
    Case{"FindUnderAnotherLocale", {"find", "кт 315"}, 0, Compare::Text,
         "Группа                     Источник                         №  Дец. номер  Наименование  Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  Примечание\n"
         "полупроводниковые приборы  Полупроводниковые приборы.txt:3  1              KT315Б        0,0042       0\n",
         "",
         "", {"LC_ALL=ru_RU.KOI8-R", "LANG=ru_RU.KOI8-R"}},
    Case{"TallyText", {"tally", "опись.txt"}, 0, Compare::Text,
         "Стр.  Наименование  Кол-во    Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   2  кт315б           120     0,504       0       0       0       0       0  KT315Б          Полупроводниковые приборы.txt:3\n"
         "   3  K10-17Б           10         0     125       0     7,5       0       0  K10-17Б         конденсаторы.txt:3\n"
         "   5  2Д522Б             4       0,4       0       0       0       0       0  2Д522Б          Полупроводниковые приборы.txt:6\n"
         "      Итого, мг                0,904     125       0     7,5       0       0\n"
         "      Итого, г              0,000904   0,125       0  0,0075       0       0\n",
         ""},
    Case{"TallyEveryFateCp1251List", {"tally", "смешанная.txt"}, 1, Compare::Text,
         "Стр.  Наименование  Кол-во   Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   2  KT3102A            5      0,1       0       0       0       0       0  KT3102A         СВЧ изделия.txt:3\n"
         "   3  KT361Г             2     0,01       0       0       0       0       0  KT361Г          Полупроводниковые приборы.txt:4\n"
         "   6  MЛT-0,25 *        10        0       3       0       0       0       0  MЛT-0,25        Резисторы.txt:3\n"
         "   7  K53-1              2        0       0       0       0       0     300  K53-1           конденсаторы.txt:4\n"
         "      Итого, мг                0,11       3       0       0       0     300\n"
         "      Итого, г              0,00011   0,003       0       0       0     0,3\n"
         "* пример: цифры примерные, итог их включает\n"
         "\n"
         "Не учтены (3):\n"
         "  стр. 1: «KT3102A 5»: неоднозначна: записи в разных группах с разными цифрами: укажите группу третьим полем; записи: KT3102A (полупроводниковые приборы, Полупроводниковые приборы.txt:5), KT3102A (СВЧ изделия, СВЧ изделия.txt:3)\n"
         "  стр. 4: «KT3;1»: не найдена: нет в справочнике; возможно: KT315Б (полупроводниковые приборы, Полупроводниковые приборы.txt:3), KT361Г (полупроводниковые приборы, Полупроводниковые приборы.txt:4), KT3102A (полупроводниковые приборы, Полупроводниковые приборы.txt:5)\n"
         "  стр. 5: «KT315Б;много»: ошибка: количество «много» не целое число штук от 0 до 1000000000\n",
         "dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», отмечены в выводе\n"
         "dragmet-cli: не учтено строк описи: 3\n"},
    Case{"TallyStdinJson", {"tally", "-", "--format", "json"}, 1, Compare::Json,
         R"json({"data": "данные",
          "lines": [
            {"line": 1, "input": "KT3102A 5", "quantity": 5, "status": "ambiguous", "group": null, "name": null, "written_name": "KT3102A", "source": null, "example": false, "per_piece_mg": null, "total_mg": null, "candidates": [{"group": "полупроводниковые приборы", "name": "KT3102A", "source": "Полупроводниковые приборы.txt:5", "example": false}, {"group": "СВЧ изделия", "name": "KT3102A", "source": "СВЧ изделия.txt:3", "example": false}], "message": "записи в разных группах с разными цифрами: укажите группу третьим полем"},
            {"line": 2, "input": "KT3;1", "quantity": 1, "status": "unmatched", "group": null, "name": null, "written_name": "KT3", "source": null, "example": false, "per_piece_mg": null, "total_mg": null, "candidates": [{"group": "полупроводниковые приборы", "name": "KT315Б", "source": "Полупроводниковые приборы.txt:3", "example": false}, {"group": "полупроводниковые приборы", "name": "KT361Г", "source": "Полупроводниковые приборы.txt:4", "example": false}, {"group": "полупроводниковые приборы", "name": "KT3102A", "source": "Полупроводниковые приборы.txt:5", "example": false}], "message": "нет в справочнике"},
            {"line": 3, "input": "MЛT-0,25;10", "quantity": 10, "status": "matched", "group": "резисторы", "name": "MЛT-0,25", "written_name": "MЛT-0,25", "source": "Резисторы.txt:3", "example": true, "per_piece_mg": {"gold": "0", "silver": "0.3", "platinum": "0", "palladium": "0", "ruthenium": null, "tantalum": null}, "total_mg": {"gold": "0", "silver": "3", "platinum": "0", "palladium": "0", "ruthenium": "0", "tantalum": "0"}, "candidates": [], "message": null},
            {"line": 4, "input": "K10-17Б;-1", "quantity": null, "status": "invalid", "group": null, "name": null, "written_name": "K10-17Б", "source": null, "example": false, "per_piece_mg": null, "total_mg": null, "candidates": [], "message": "количество «-1» не целое число штук от 0 до 1000000000"}],
          "totals_mg": {"gold": "0", "silver": "3", "platinum": "0", "palladium": "0", "ruthenium": "0", "tantalum": "0"},
          "totals_g": {"gold": "0", "silver": "0.003", "platinum": "0", "palladium": "0", "ruthenium": "0", "tantalum": "0"},
          "left_out": 3,
          "includes_examples": true})json",
         "dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», отмечены в выводе\n"
         "dragmet-cli: не учтено строк описи: 3\n",
         "KT3102A 5\n"
         "KT3;1\n"
         "MЛT-0,25;10\n"
         "K10-17Б;-1\n"},
    Case{"TallyCsv", {"tally", "опись.txt", "--format", "csv"}, 0, Compare::Cp1251,
         "Строка;Исходный текст;Количество;Статус;Группа;Наименование;По справочнику;Источник;Пример;Золото, мг/шт.;Серебро, мг/шт.;Платина, мг/шт.;Палладий, мг/шт.;Рутений, мг/шт.;Тантал, мг/шт.;Золото, мг всего;Серебро, мг всего;Платина, мг всего;Палладий, мг всего;Рутений, мг всего;Тантал, мг всего;Пояснение\r\n"
         "2;кт315б 120;120;учтена;полупроводниковые приборы;кт315б;KT315Б;Полупроводниковые приборы.txt:3;;0,0042;0;;;;;0,504;0;0;0;0;0;\r\n"
         "3;\"K10-17Б;10\";10;учтена;конденсаторы;K10-17Б;K10-17Б;конденсаторы.txt:3;;0;12,5;0;0,75;;;0;125;0;7,5;0;0;\r\n"
         "5;2Д522Б\t4 шт;4;учтена;полупроводниковые приборы;2Д522Б;2Д522Б;Полупроводниковые приборы.txt:6;;0,1;0;;;;;0,4;0;0;0;0;0;\r\n"
         ";Итого, мг;;;;;;;;;;;;;;0,904;125;0;7,5;0;0;\r\n"
         ";Итого, г;;;;;;;;;;;;;;0,000904;0,125;0;0,0075;0;0;\r\n",
         ""},
    Case{"TallyCsvUtf8", {"tally", "опись.txt", "--format", "csv-utf8"}, 0, Compare::Text,
         "\xEF\xBB\xBF" "Строка;Исходный текст;Количество;Статус;Группа;Наименование;По справочнику;Источник;Пример;Золото, мг/шт.;Серебро, мг/шт.;Платина, мг/шт.;Палладий, мг/шт.;Рутений, мг/шт.;Тантал, мг/шт.;Золото, мг всего;Серебро, мг всего;Платина, мг всего;Палладий, мг всего;Рутений, мг всего;Тантал, мг всего;Пояснение\r\n"
         "2;кт315б 120;120;учтена;полупроводниковые приборы;кт315б;KT315Б;Полупроводниковые приборы.txt:3;;0,0042;0;;;;;0,504;0;0;0;0;0;\r\n"
         "3;\"K10-17Б;10\";10;учтена;конденсаторы;K10-17Б;K10-17Б;конденсаторы.txt:3;;0;12,5;0;0,75;;;0;125;0;7,5;0;0;\r\n"
         "5;2Д522Б\t4 шт;4;учтена;полупроводниковые приборы;2Д522Б;2Д522Б;Полупроводниковые приборы.txt:6;;0,1;0;;;;;0,4;0;0;0;0;0;\r\n"
         ";Итого, мг;;;;;;;;;;;;;;0,904;125;0;7,5;0;0;\r\n"
         ";Итого, г;;;;;;;;;;;;;;0,000904;0,125;0;0,0075;0;0;\r\n",
         ""},
    Case{"Tally1C", {"tally", "опись.txt", "--format", "1c"}, 0, Compare::Text,
         "&Зл0,000904;Ср0,125;Пд0,0075&\n",
         ""},
    Case{"Tally1CWithoutTantalum", {"tally", "смешанная.txt", "--format", "1c"}, 1, Compare::Text,
         "&Зл0,00011;Ср0,003&\n",
         "dragmet-cli: предупреждение: Тантал 0,3 г: в строке для 1С для него нет места, он не выведен\n"
         "dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», отмечены в выводе\n"
         "dragmet-cli: не учтено строк описи: 3\n"},
    Case{"TallyGost", {"tally", "опись.txt", "--format", "gost"}, 0, Compare::Cp1251,
         "Наименование;Обозначение;Количество, шт.;Золото, г в 1 шт.;Золото, г всего;Серебро, г в 1 шт.;Серебро, г всего;Платина, г в 1 шт.;Платина, г всего;Палладий, г в 1 шт.;Палладий, г всего;Рутений, г в 1 шт.;Рутений, г всего;Тантал, г в 1 шт.;Тантал, г всего\r\n"
         "кт315б;;120;0,0000042;0,000504;0;0;0;0;0;0;0;0;0;0\r\n"
         "K10-17Б;OЖ0.460.107;10;0;0;0,0125;0,125;0;0;0,00075;0,0075;0;0;0;0\r\n"
         "2Д522Б;;4;0,0001;0,0004;0;0;0;0;0;0;0;0;0;0\r\n"
         "Итого;;;;0,000904;;0,125;;0;;0,0075;;0;;0\r\n",
         ""},
    Case{"TallyPrices", {"tally", "опись.txt", "--prices", "цены.txt"}, 0, Compare::Text,
         "Стр.  Наименование     Кол-во    Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   2  кт315б              120     0,504       0       0       0       0       0  KT315Б          Полупроводниковые приборы.txt:3\n"
         "   3  K10-17Б              10         0     125       0     7,5       0       0  K10-17Б         конденсаторы.txt:3\n"
         "   5  2Д522Б                4       0,4       0       0       0       0       0  2Д522Б          Полупроводниковые приборы.txt:6\n"
         "      Итого, мг                   0,904     125       0     7,5       0       0\n"
         "      Итого, г                 0,000904   0,125       0  0,0075       0       0\n"
         "      Стоимость, руб.              4,52    8,81    0,00   18,75       —       —\n"
         "Всего: 32,08 руб. (к оплате 100 %)\n",
         ""},
    // The bank quotes no palladium here: the value says so, and it is not all well.
    Case{"TallyBankXmlPrices", {"tally", "опись.txt", "--prices", "metall.xml"}, 1, Compare::Text,
         "Стр.  Наименование     Кол-во    Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   2  кт315б              120     0,504       0       0       0       0       0  KT315Б          Полупроводниковые приборы.txt:3\n"
         "   3  K10-17Б              10         0     125       0     7,5       0       0  K10-17Б         конденсаторы.txt:3\n"
         "   5  2Д522Б                4       0,4       0       0       0       0       0  2Д522Б          Полупроводниковые приборы.txt:6\n"
         "      Итого, мг                   0,904     125       0     7,5       0       0\n"
         "      Итого, г                 0,000904   0,125       0  0,0075       0       0\n"
         "      Стоимость, руб.              6,42   10,01       —       —       —       —\n"
         "Всего: 16,43 руб. (к оплате 100 %, цены Банка России на 2026-12-02); без цены: палладий 0,0075 г\n",
         "dragmet-cli: стоимость неполная: без цены: палладий 0,0075 г\n"},
    Case{"TallyBankXmlOneDate", {"tally", "-", "--prices", "metall.xml", "--date", "2026-12-01"}, 0, Compare::Text,
         "Стр.  Наименование     Кол-во    Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   1  КТ315Б               10     0,042       0       0       0       0       0  KT315Б          Полупроводниковые приборы.txt:3\n"
         "      Итого, мг                   0,042       0       0       0       0       0\n"
         "      Итого, г                 0,000042       0       0       0       0       0\n"
         "      Стоимость, руб.              0,29       —       —       —       —       —\n"
         "Всего: 0,29 руб. (к оплате 100 %, цены Банка России на 2026-12-01)\n",
         "", "КТ315Б;10\n"},
    Case{"TallyBankXmlDatesDifferJson", {"tally", "-", "--prices", "разные-даты.xml", "--format", "json"}, 0, Compare::Json,
         R"json({"data": "данные",
          "lines": [
            {"line": 1, "input": "К10-17Б;10", "quantity": 10, "status": "matched", "group": "конденсаторы", "name": "K10-17Б", "written_name": "К10-17Б", "source": "конденсаторы.txt:3", "example": false, "per_piece_mg": {"gold": "0", "silver": "12.5", "platinum": "0", "palladium": "0.75", "ruthenium": null, "tantalum": null}, "total_mg": {"gold": "0", "silver": "125", "platinum": "0", "palladium": "7.5", "ruthenium": "0", "tantalum": "0"}, "candidates": [], "message": null}],
          "totals_mg": {"gold": "0", "silver": "125", "platinum": "0", "palladium": "7.5", "ruthenium": "0", "tantalum": "0"},
          "totals_g": {"gold": "0", "silver": "0.125", "platinum": "0", "palladium": "0.0075", "ruthenium": "0", "tantalum": "0"},
          "left_out": 0,
          "includes_examples": false,
          "value_rub": {"gold": "0.00", "silver": "10.01", "platinum": null, "palladium": "22.50", "ruthenium": null, "tantalum": null},
          "value_total_rub": "32.51",
          "price_date": null,
          "price_dates": {"gold": "2026-12-01", "silver": "2026-12-02", "platinum": null, "palladium": "2026-12-02", "ruthenium": null, "tantalum": null},
          "unpriced_g": {"gold": null, "silver": null, "platinum": null, "palladium": null, "ruthenium": null, "tantalum": null},
          "payable_percent": "100"})json",
         "dragmet-cli: предупреждение: цены Банка России разных дат: золото на 2026-12-01, серебро на 2026-12-02, "
         "палладий на 2026-12-02\n",
         "К10-17Б;10\n"},
    Case{"TallyDateTheFileLacks", {"tally", "опись.txt", "--prices", "metall.xml", "--date", "2026-11-30"}, 2, Compare::Text, "",
         "dragmet-cli: файл цен «metall.xml»: в файле нет цен на 2026-11-30; есть на 2026-12-01, 2026-12-02\n"},
    Case{"TallyDateThatIsNone", {"tally", "опись.txt", "--prices", "metall.xml", "--date", "2026-02-30"}, 2, Compare::Text, "",
         "dragmet-cli: --date: «2026-02-30» — не дата вида ГГГГ-ММ-ДД\n"},
    Case{"TallyDateOfATextPriceFile", {"tally", "опись.txt", "--prices", "цены.txt", "--date", "2026-12-01"}, 2, Compare::Text, "",
         "dragmet-cli: файл цен «цены.txt»: в файле нет дат: дату выбирают только в ответе Банка России\n"},
    Case{"TallyImpossibleDateRefusesTheFile", {"tally", "опись.txt", "--prices", "невозможная-дата.xml"}, 2, Compare::Text, "",
         "dragmet-cli: файл цен «невозможная-дата.xml»: запись 2 (строка 2): дата «99.99.2023» невозможна\n"},
    // Ruthenium is in the totals and the price file has none.
    Case{"TallyUnpricedRuthenium", {"tally", "-", "--prices", "цены.txt"}, 1, Compare::Text,
         "Стр.  Наименование     Кол-во  Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   1  СП5-2                 2       1      60       0      40     0,4       0  CП5-2           Резисторы.txt:5\n"
         "      Итого, мг                     1      60       0      40     0,4       0\n"
         "      Итого, г                  0,001    0,06       0    0,04  0,0004       0\n"
         "      Стоимость, руб.            5,00    4,23    0,00  100,02       —       —\n"
         "Всего: 109,25 руб. (к оплате 100 %); без цены: рутений 0,0004 г\n",
         "dragmet-cli: стоимость неполная: без цены: рутений 0,0004 г\n", "СП5-2;2\n"},
    Case{"TallyPricesWithAnySpace", {"tally", "-", "--prices", "цены-пробелы.txt", "--format", "1c"}, 0, Compare::Text,
         "&Ср0,125;Пд0,0075&\n", "", "K10-17Б;10\n"},
    Case{"TallyPricesPayableJson", {"tally", "-", "--prices", "цены.txt", "--payable", "80", "--format", "json"}, 0, Compare::Json,
         R"json({"data": "данные",
          "lines": [
            {"line": 1, "input": "K10-17Б;10", "quantity": 10, "status": "matched", "group": "конденсаторы", "name": "K10-17Б", "written_name": "K10-17Б", "source": "конденсаторы.txt:3", "example": false, "per_piece_mg": {"gold": "0", "silver": "12.5", "platinum": "0", "palladium": "0.75", "ruthenium": null, "tantalum": null}, "total_mg": {"gold": "0", "silver": "125", "platinum": "0", "palladium": "7.5", "ruthenium": "0", "tantalum": "0"}, "candidates": [], "message": null}],
          "totals_mg": {"gold": "0", "silver": "125", "platinum": "0", "palladium": "7.5", "ruthenium": "0", "tantalum": "0"},
          "totals_g": {"gold": "0", "silver": "0.125", "platinum": "0", "palladium": "0.0075", "ruthenium": "0", "tantalum": "0"},
          "left_out": 0,
          "includes_examples": false,
          "value_rub": {"gold": "0.00", "silver": "7.05", "platinum": "0.00", "palladium": "15.00", "ruthenium": null, "tantalum": null},
          "value_total_rub": "22.05",
          "price_date": null,
          "price_dates": {"gold": null, "silver": null, "platinum": null, "palladium": null, "ruthenium": null, "tantalum": null},
          "unpriced_g": {"gold": null, "silver": null, "platinum": null, "palladium": null, "ruthenium": null, "tantalum": null},
          "payable_percent": "80"})json",
         "",
         "K10-17Б;10\n"},
    Case{"TallyBadFigure", {"--data", "плохие", "tally", "-"}, 1, Compare::Text,
         "Стр.  Наименование  Кол-во  Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   2  6Ж1П               1       0      15       0       0       0       0  6Ж1П            Электровакуумные приборы.txt:3\n"
         "      Итого, мг                  0      15       0       0       0       0\n"
         "      Итого, г                   0   0,015       0       0       0       0\n"
         "\n"
         "Не учтены (1):\n"
         "  стр. 1: «K155ЛA4;1»: ошибка: цифры записи Интегральные микросхемы.txt:4: золото «2,5x» — не число\n",
         "dragmet-cli: предупреждение: плохие/Кварцевые резонаторы и фильтры.txt: файл не найден\n"
         "dragmet-cli: не учтено строк описи: 1\n",
         "K155ЛA4;1\n"
         "6Ж1П;1\n"},
    Case{"CheckClean", {"check"}, 0, Compare::Text,
         "",
         ""},
    Case{"CheckText", {"--data", "плохие", "check"}, 1, Compare::Text,
         "плохие/Резисторы.txt:6: lookalike: для сведения: в наименовании «СП5-3» русские буквы С, похожие на латинские; поиск находит его в любой записи\n"
         "плохие/Резисторы.txt:7: units: серебро: 1200 мг — в 500 и более раз больше типичного для группы (медиана 1,2 мг): возможно, цифра в микрограммах, а не в миллиграммах, или запятая не на месте\n"
         "плохие/СВЧ изделия.txt:5: fields: в строке данных 4 разделителей «|» вместо 10\n"
         "плохие/СВЧ изделия.txt:5: after-eof: после знака конца файла (Ctrl-Z) есть текст: он не читается\n"
         "плохие/Интегральные микросхемы.txt:4: number: золото: « 2,5x » — не число (мг на штуку, не больше 1000000, до 9 знаков после запятой)\n"
         "плохие/Установочные и коммутационные изделия.txt:4: duplicate: «ПГ2-5» уже есть в строке 3 с другими цифрами\n"
         "плохие/Кварцевые резонаторы и фильтры.txt: missing-file: нет файла группы «кварцевые резонаторы и фильтры»\n",
         ""},
    // Notes alone (Cyrillic look-alikes, a UTF-8 file) are printed but leave the exit status 0.
    Case{"CheckNotesOnly", {"--data", "свои", "check"}, 0, Compare::Text,
         "свои/Резисторы.txt:3: lookalike: для сведения: в наименовании «МЛТ-0,25» русские буквы МТ, похожие на латинские; поиск находит его в любой записи\n"
         "свои/Полупроводниковые приборы.txt:1: utf8: для сведения: файл в кодировке UTF-8; программы читают его так же, как Windows-1251\n",
         ""},
    Case{"CheckJson", {"--data", "плохие", "check", "--format", "json"}, 1, Compare::Json,
         R"json([{"file": "плохие/Резисторы.txt", "line": 6, "code": "lookalike", "message": "для сведения: в наименовании «СП5-3» русские буквы С, похожие на латинские; поиск находит его в любой записи", "note": true},
          {"file": "плохие/Резисторы.txt", "line": 7, "code": "units", "message": "серебро: 1200 мг — в 500 и более раз больше типичного для группы (медиана 1,2 мг): возможно, цифра в микрограммах, а не в миллиграммах, или запятая не на месте", "note": false},
          {"file": "плохие/СВЧ изделия.txt", "line": 5, "code": "fields", "message": "в строке данных 4 разделителей «|» вместо 10", "note": false},
          {"file": "плохие/СВЧ изделия.txt", "line": 5, "code": "after-eof", "message": "после знака конца файла (Ctrl-Z) есть текст: он не читается", "note": false},
          {"file": "плохие/Интегральные микросхемы.txt", "line": 4, "code": "number", "message": "золото: « 2,5x » — не число (мг на штуку, не больше 1000000, до 9 знаков после запятой)", "note": false},
          {"file": "плохие/Установочные и коммутационные изделия.txt", "line": 4, "code": "duplicate", "message": "«ПГ2-5» уже есть в строке 3 с другими цифрами", "note": false},
          {"file": "плохие/Кварцевые резонаторы и фильтры.txt", "line": 0, "code": "missing-file", "message": "нет файла группы «кварцевые резонаторы и фильтры»", "note": false}])json",
         ""},
    Case{"MissingGroupFileWarns", {"--data", "плохие", "find", "6Ж1П"}, 0, Compare::Text,
         "Группа                    Источник                        №  Дец. номер  Наименование  Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  Примечание\n"
         "электровакуумные приборы  Электровакуумные приборы.txt:3  1              6Ж1П               0      15\n",
         "dragmet-cli: предупреждение: плохие/Кварцевые резонаторы и фильтры.txt: файл не найден\n"},
    Case{"TallyStdinText", {"tally", "-"}, 1, Compare::Text,
         "Стр.  Наименование  Кол-во    Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   1  KT315Б            10     0,042       0       0       0       0       0  KT315Б          Полупроводниковые приборы.txt:3\n"
         "      Итого, мг                0,042       0       0       0       0       0\n"
         "      Итого, г              0,000042       0       0       0       0       0\n"
         "\n"
         "Не учтены (1):\n"
         "  стр. 2: «нет такого;1»: не найдена: нет в справочнике\n",
         "dragmet-cli: не учтено строк описи: 1\n",
         "KT315Б 10\nнет такого;1\n"},
    // A typo gets the name one letter away; a point in a name is its comma. Names stay as typed.
    Case{"TallyTypoAndPoint", {"tally", "-"}, 1, Compare::Text,
         "Стр.  Наименование  Кол-во  Au, мг  Ag, мг  Pt, мг  Pd, мг  Ru, мг  Ta, мг  По справочнику  Источник\n"
         "   2  млт-0.25 *         2       0     0,6       0       0       0       0  MЛT-0,25        Резисторы.txt:3\n"
         "      Итого, мг                  0     0,6       0       0       0       0\n"
         "      Итого, г                   0  0,0006       0       0       0       0\n"
         "* пример: цифры примерные, итог их включает\n"
         "\n"
         "Не учтены (1):\n"
         "  стр. 1: «КТ3155 1»: не найдена: нет в справочнике; возможно: KT315Б (полупроводниковые приборы, Полупроводниковые приборы.txt:3)\n",
         "dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», отмечены в выводе\n"
         "dragmet-cli: не учтено строк описи: 1\n",
         "КТ3155 1\nмлт-0.25;2\n"},
    Case{"TallyTypoJson", {"tally", "-", "--format", "json"}, 1, Compare::Json,
         R"json({"data": "данные",
          "lines": [
            {"line": 1, "input": "КТ3155 1", "quantity": 1, "status": "unmatched", "group": null, "name": null, "written_name": "КТ3155", "source": null, "example": false, "per_piece_mg": null, "total_mg": null, "candidates": [{"group": "полупроводниковые приборы", "name": "KT315Б", "source": "Полупроводниковые приборы.txt:3", "example": false}], "message": "нет в справочнике"}],
          "totals_mg": {"gold": "0", "silver": "0", "platinum": "0", "palladium": "0", "ruthenium": "0", "tantalum": "0"},
          "totals_g": {"gold": "0", "silver": "0", "platinum": "0", "palladium": "0", "ruthenium": "0", "tantalum": "0"},
          "left_out": 1,
          "includes_examples": false})json",
         "dragmet-cli: не учтено строк описи: 1\n",
         "КТ3155 1\n"},
    Case{"TallyToFile", {"tally", "опись.txt", "--format", "1c", "-o", "итог.txt"}, 0, Compare::Text, "", "", "", {},
         "итог.txt", "&Зл0,000904;Ср0,125;Пд0,0075&\n"},
    Case{"TallyToFileOverAFolder", {"tally", "опись.txt", "-o", "данные"}, 2, Compare::Text, "",
         "dragmet-cli: файл «данные» не записан: это папка, а не файл\n"},
    Case{"TallyToFileInMissingFolder", {"tally", "опись.txt", "-o", "нет/итог.txt"}, 2, Compare::Text, "",
         "dragmet-cli: файл «нет/итог.txt» не записан: нет такого файла или папки\n"},
    Case{"TallyListMissing", {"tally", "нет.txt"}, 2, Compare::Text, "",
         "dragmet-cli: опись «нет.txt»: файл не найден\n"},
    Case{"TallyListIsFolder", {"tally", "данные"}, 2, Compare::Text, "",
         "dragmet-cli: опись «данные»: это папка, а не файл\n"},
    Case{"TallyPricesMissing", {"tally", "опись.txt", "--prices", "нет.txt"}, 2, Compare::Text, "",
         "dragmet-cli: файл цен «нет.txt»: файл не найден\n"},
    Case{"TallyPricesNeitherTextNorXml", {"tally", "опись.txt", "--prices", "не-цены.txt"}, 2, Compare::Text, "",
         "dragmet-cli: файл цен «не-цены.txt»: строка 1: ожидается «металл;цена за грамм»\n"},
    Case{"TallyPayableOutOfRange", {"tally", "опись.txt", "--payable", "150"}, 2, Compare::Text, "",
         "dragmet-cli: --payable: «150» — не число от 0 до 100\n"},
    Case{"DataFolderMissing", {"--data", "нигде", "find", "KT3"}, 2, Compare::Text, "",
         "dragmet-cli: папка данных «нигде»: нет такого файла или папки\n"},
    Case{"DataFolderIsAFile", {"--data", "опись.txt", "check"}, 2, Compare::Text, "",
         "dragmet-cli: папка данных «опись.txt»: это не папка\n"}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });
// clang-format on

// The folder looked up when --data is not given: ./данные, then the user's data folder (XDG_DATA_HOME,
// else ~/.local/share), and nothing else in a build tree. Each folder holds a part the others lack.
TEST(CliDataFolder, CurrentFolderThenUserDataFolder) {
  // Work alone gives ./данные in the current folder and an empty HOME.
  Work w;
  // Each copy adds a different second quartz row, so the rows found show which folder was read.
  auto user = kGroups, xdg = kGroups;
  user["Кварцевые резонаторы и фильтры.txt"] += "| 2 |  | PK-ДОМ | 0 | 1 |  |  |  |  | \r\n";
  xdg["Кварцевые резонаторы и фильтры.txt"] += "| 2 |  | PK-XDG | 0 | 2 |  |  |  |  | \r\n";
  // The path under HOME that is used when XDG_DATA_HOME is unset. BaseEnv sets no XDG variables.
  WriteGroups(w.home / ".local/share/dragmet/данные", user);
  // A folder outside HOME, which only XDG_DATA_HOME can point to.
  WriteGroups(w.dir.Path() / "xdg/dragmet/данные", xdg);
  // An empty current folder with no ./данные, so the search has to go on to the user's folders.
  fs::create_directories(w.work / "пусто");
  const auto run = [&](const fs::path& cwd, const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{DRAGMET_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    // Unlike Work::Run, the current folder is chosen for each call.
    return RunProcess(argv, "", w.Env(env), cwd, w.scratch);
  };
  // The rows of a csv answer, without the heading row.
  const auto rows = [](const std::string& cp1251) {
    const std::string text = rtl::Cp1251ToUtf8(cp1251);
    // Drops everything up to and including the first newline, which is the heading. The rows keep
    // their CRLF endings.
    return text.substr(text.find('\n') + 1);
  };

  // From work, ./данные is found first: PK169 alone, with no PK-ДОМ, so the folders are not
  // merged.
  auto r = run(w.work, {"find", "pk", "--format", "csv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(rows(r.out), "кварцевые резонаторы и фильтры;Кварцевые резонаторы и фильтры.txt:3;1;;PK169;0;40;;;;;\r\n");
  EXPECT_EQ(r.err, "");

  r = run(w.work / "пусто", {"find", "pk", "--format", "csv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(rows(r.out),
            "кварцевые резонаторы и фильтры;Кварцевые резонаторы и фильтры.txt:3;1;;PK169;0;40;;;;;\r\n"
            "кварцевые резонаторы и фильтры;Кварцевые резонаторы и фильтры.txt:4;2;;PK-ДОМ;0;1;;;;;\r\n");
  EXPECT_EQ(r.err, "");

  // With XDG_DATA_HOME set, «pk-x» finds PK-XDG, a row that exists only in that folder.
  r = run(w.work / "пусто", {"find", "pk-x", "--format", "csv"}, {"XDG_DATA_HOME=" + (w.dir.Path() / "xdg").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(rows(r.out), "кварцевые резонаторы и фильтры;Кварцевые резонаторы и фильтры.txt:4;2;;PK-XDG;0;2;;;;;\r\n");
  EXPECT_EQ(r.err, "");

  // An XDG_DATA_HOME that does not exist is not backed by ~/.local/share, even though HOME holds
  // data. With no installed sample either, the run fails with status 2.
  r = run(w.work / "пусто", {"find", "pk"}, {"XDG_DATA_HOME=" + (w.dir.Path() / "нигде").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "dragmet-cli: папка данных не найдена: нет ни ./данные, ни $XDG_DATA_HOME/dragmet/данные, ни "
            "установленного образца; укажите её через --data\n");
}

// Windows-1251 never reaches a terminal: there the csv and gost outputs come in UTF-8, the same text
// a file gets, with a note on how to get the file; the UTF-8 formats go out untouched and unannounced.
struct TerminalCase {
  const char* name;
  friend void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> args;
  // Expected for both runs, the one to a file and the one to the terminal.
  int status;
  bool cp1251;      // a file gets Windows-1251
  std::string note;  // on stderr besides the command's own messages
};

class CliOnTerminal : public testing::TestWithParam<TerminalCase> {};

TEST_P(CliOnTerminal, GetsUtf8) {
  const TerminalCase& c = GetParam();
  // A fresh folder, shared by the two runs of one case.
  Work w;
  std::vector<std::string> argv{DRAGMET_CLI};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // Standard output goes to a file, which gives the reference bytes.
  const ProcessResult file = RunProcess(argv, "", w.Env({}), w.work, w.scratch);
  const ProcessResult tty = RunProcess(argv, "", w.Env({}), w.work, w.scratch, Output::Terminal);
  EXPECT_EQ(file.status, c.status);
  EXPECT_EQ(tty.status, c.status);
  // Without this, two empty outputs would pass the comparison below without showing anything.
  ASSERT_FALSE(file.out.empty());
  // Only the encoding may change. Every row and column must be the file's bytes converted from
  // Windows-1251, or left as they are for the UTF-8 formats.
  EXPECT_EQ(tty.out, c.cp1251 ? rtl::Cp1251ToUtf8(file.out) : file.out);
  if (c.cp1251) {
    EXPECT_NE(tty.out, file.out);  // the fixture's names have Cyrillic letters
  }
  // The command's own messages as to a file, and the note among them.
  std::string err = tty.err;
  // Removes the note at its first occurrence, so the rest of standard error must match the file
  // run byte for byte. When no note is expected, or the note is not found, the else branch passes
  // only if none was expected, and otherwise it prints the terminal's standard error.
  if (const auto at = err.find(c.note); !c.note.empty() && at != std::string::npos) err.erase(at, c.note.size());
  else EXPECT_EQ(c.note, "") << tty.err;
  // Apart from the note, the terminal run warns of nothing the file run does not.
  EXPECT_EQ(err, file.err);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, CliOnTerminal, testing::Values(
    TerminalCase{"FindCsv", {"find", "KT361Г", "--format", "csv"}, 0, true,
                 "dragmet-cli: предупреждение: на терминал текст выведен в UTF-8; в Windows-1251 он выводится в файл: > файл.csv\n"},
    TerminalCase{"TallyCsv", {"tally", "опись.txt", "--format", "csv"}, 0, true,
                 "dragmet-cli: предупреждение: на терминал текст выведен в UTF-8; в Windows-1251 он выводится в файл: -o файл.csv\n"},
    TerminalCase{"TallyGostLeavingLinesOut", {"tally", "смешанная.txt", "--format", "gost"}, 1, true,
                 "dragmet-cli: предупреждение: на терминал текст выведен в UTF-8; в Windows-1251 он выводится в файл: -o файл.csv\n"},
    TerminalCase{"TallyCsvUtf8", {"tally", "опись.txt", "--format", "csv-utf8"}, 0, false, ""},
    TerminalCase{"FindText", {"find", "KT361Г"}, 0, false, ""},
    TerminalCase{"CheckJson", {"--data", "плохие", "check", "--format", "json"}, 1, false, ""}));
// clang-format on

// `cmake --install` into a temporary prefix: the command, its compressed manual page and the sample
// data land in place, and the installed command finds the sample beside itself, saying that its
// figures are mostly examples.
TEST(CliInstalled, FindsTheInstalledSampleAndWarns) {
  Work w;
  const fs::path prefix = w.dir.Path() / "prefix";
  // Installs the whole build tree into a fresh prefix, run from work with the base environment.
  const ProcessResult install =
      RunProcess({DRAGMET_CMAKE, "--install", DRAGMET_BUILD_DIR, "--prefix", prefix.string()}, "",
                 w.Env({}), w.work, w.scratch);
  // Stops the test at once, because every later check needs the installed files.
  ASSERT_EQ(install.status, 0) << "the whole build is installed: build every target first\n"
                               << install.out << install.err;
  // Only the compressed page is looked for.
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1/dragmet-cli.1.gz"));
  const fs::path sample = prefix / "share/dragmet/данные";
  ASSERT_TRUE(fs::is_regular_file(sample / "Резисторы.txt"));

  // An empty current folder and a HOME with nothing in it, so the only data the installed command
  // can find is the sample under the prefix.
  fs::create_directories(w.work / "пусто");
  const std::string installed = (prefix / "bin/dragmet-cli").string();
  const ProcessResult r = RunProcess({installed, "find", "млт-0,25"}, "", w.Env({}), w.work / "пусто", w.scratch);
  EXPECT_EQ(r.status, 0);
  // The same rows as the built command gives on that folder named outright.
  const ProcessResult named =
      RunProcess({DRAGMET_CLI, "--data", sample.string(), "find", "млт-0,25"}, "", w.Env({}), w.work, w.scratch);
  EXPECT_EQ(named.status, 0);
  EXPECT_EQ(named.err, "");
  // Makes sure the two runs do not agree only because both found nothing.
  EXPECT_NE(named.out.find("Резисторы.txt:"), std::string::npos) << named.out;
  EXPECT_EQ(r.out, named.out);
  // canonical resolves the prefix to its real path, for example through a symbolic link in the
  // temporary folder, and that resolved path is the one the warning prints.
  EXPECT_EQ(r.err, "dragmet-cli: предупреждение: используется установленный образец данных «" +
                       (fs::canonical(prefix) / "share/dragmet/данные").string() +
                       "»: его цифры в основном примерные; свои файлы укажите через "
                       "--data или положите в ./данные\n");
  // The installed sample passes its own check: its look-alike names are notes only.
  const ProcessResult check = RunProcess({installed, "check"}, "", w.Env({}), w.work / "пусто", w.scratch);
  // The sample's look-alike names come out as notes only. The status stays 0, and at least one
  // note is printed.
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_NE(check.out.find(": lookalike: для сведения: "), std::string::npos) << check.out;

  // The installed command finds its document writers beside it, in lib/dragmet/modules.
  EXPECT_TRUE(fs::is_regular_file(prefix / "lib/dragmet/modules/dragmet-pdf.so"));
  EXPECT_TRUE(fs::is_regular_file(prefix / "lib/dragmet/modules/dragmet-xlsx.so"));
  // Each document is written into scratch, outside work, with --data naming the sample. Only the
  // file's size is checked, not its contents.
  for (const char* format : {"pdf", "xlsx"}) {
    const std::string out = (w.scratch / (std::string("акт.") + format)).string();
    const ProcessResult doc = RunProcess({installed, "--data", sample.string(), "tally", (w.work / "опись.txt").string(),
                                          "--format", format, "-o", out},
                                         "", w.Env({}), w.work, w.scratch);
    EXPECT_TRUE(doc.status == 0 || doc.status == 1) << doc.err;  // lines the sample lacks are only left out
    // file_size throws when the file was not made, so a missing document fails the case with an
    // exception rather than a comparison.
    EXPECT_GT(fs::file_size(out), 1000u) << format;
  }
}

}  // namespace
