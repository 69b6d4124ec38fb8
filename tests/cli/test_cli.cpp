// dragmet-cli as its users run it: a process in a folder of its own, on tiny data files, with the
// whole standard output compared (as text, as Windows-1251 bytes, or as parsed JSON), the whole
// standard error and the exit status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <ostream>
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
  auto g = kGroups;
  g["Интегральные микросхемы.txt"] += "| 2 |  | K155ЛA4 | 2,5x |  |  |  |  |  | \r\n";
  g["Установочные и коммутационные изделия.txt"] += "| 2 |  | ПГ2-5 | 0 | 130 |  | 5 |  |  | \r\n";
  g["Резисторы.txt"] += "| 4 |  | СП5-3 | 0 | 1 | 0 | 0 |  |  | \r\n| 5 |  | C2-33 | 0 | 1200 | 0 | 0 |  |  | \r\n";
  g["СВЧ изделия.txt"] += "| 3 |  | 3A604 | 0,05 \r\n\x1a| 4 |  | 3A605 | 1 |  |  |  |  |  | \r\n";
  g.erase("Кварцевые резонаторы и фильтры.txt");
  return g;
}

void WriteGroups(const fs::path& folder, const std::map<std::string, std::string>& groups) {
  fs::create_directories(folder);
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

const std::string kPrices =
    "золото;5000\n"
    "серебро;70,5\n"
    "3;3000\n"
    "palladium;2500.50\n";

const std::string kBankXml =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
    "<Metall FromDate=\"20261201\" ToDate=\"20261202\" name=\"Precious metals quotations\">"
    "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>7000,50</Buy><Sell>7000,50</Sell></Record>"
    "<Record Date=\"02.12.2026\" Code=\"1\"><Buy>7100,00</Buy><Sell>7100,00</Sell></Record>"
    "<Record Date=\"02.12.2026\" Code=\"2\"><Buy>80,10</Buy><Sell>80,10</Sell></Record>"
    "</Metall>\r\n";

enum class Compare {
  Text,      // stdout equals `out`
  Cp1251,    // stdout equals `out` written in Windows-1251
  Json,      // stdout parses to the same JSON as `out`
  Contains,  // stdout contains `out` (help pages)
};

struct Case {
  const char* name;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> args;
  int status;
  Compare how;
  std::string out;
  std::string err;
  std::string input = {};
  std::vector<std::string> env = {};      // added to the base environment
  std::string outFile = {};               // a file the command must have written ...
  std::string outFileBytes = {};          // ... with exactly these bytes
};

class Cli : public testing::TestWithParam<Case> {};

// The base environment: the plainest locale, a home of the test's own, no XDG variables.
std::vector<std::string> BaseEnv(const fs::path& home) {
  return {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "LC_ALL=C"};
}

// A work folder holding ./данные (clean), ./плохие (faulty), the lists and price files.
struct Work {
  TempDir dir;
  fs::path work = dir.Path() / "work", home = dir.Path() / "home", scratch = dir.Path() / "scratch";
  Work() {
    fs::create_directories(work);
    fs::create_directories(home);
    fs::create_directories(scratch);
    WriteGroups(work / "данные", kGroups);
    WriteGroups(work / "плохие", BrokenGroups());
    TempDir::Write(work / "опись.txt", kList);
    TempDir::Write(work / "смешанная.txt", kMixedList);
    TempDir::Write(work / "цены.txt", kPrices);
    TempDir::Write(work / "metall.xml", kBankXml);
    TempDir::Write(work / "не-цены.txt", "это не цены\n");
  }
  ProcessResult Run(const std::string& exe, const std::vector<std::string>& args, const std::string& input = {},
                    const std::vector<std::string>& env = {}) const {
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    auto e = BaseEnv(home);
    e.insert(e.end(), env.begin(), env.end());
    return RunProcess(argv, input, e, work, scratch);
  }
};

TEST_P(Cli, PrintsExactlyThisAndExits) {
  const Case& c = GetParam();
  Work w;
  const ProcessResult r = w.Run(DRAGMET_CLI, c.args, c.input, c.env);
  EXPECT_EQ(r.status, c.status);
  switch (c.how) {
    case Compare::Text: EXPECT_EQ(r.out, c.out); break;
    case Compare::Cp1251: EXPECT_EQ(r.out, rtl::Utf8ToCp1251(c.out)) << rtl::Cp1251ToUtf8(r.out); break;
    case Compare::Json: {
      const auto parsed = nlohmann::json::parse(r.out, nullptr, false);
      ASSERT_FALSE(parsed.is_discarded()) << r.out;
      EXPECT_EQ(parsed, nlohmann::json::parse(c.out)) << parsed.dump(1);
      break;
    }
    case Compare::Contains: EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out; break;
  }
  EXPECT_EQ(r.err, c.err);
  if (!c.outFile.empty()) {
    EXPECT_EQ(ReadWholeFile(w.work / c.outFile), c.outFileBytes);
  }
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
         "dragmet-cli: у параметра --data нет значения\nСправка: dragmet-cli find --help\n"}
));
// clang-format on

}  // namespace
