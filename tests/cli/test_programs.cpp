// The three programs as a desktop and a terminal meet them: their command lines (run as processes
// with no display and the plainest locale), and the files an installation gives the desktop.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Process.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// Paths to the three programs under test, set by the build as compile definitions; each case and
// argv[0] uses one of them as it stands.
const std::string kWindow = DRAGMET_WINDOW, kOpis = DRAGMET_OPIS, kCli = DRAGMET_CLI;

// No display of any kind and the C locale: a program that opened a window would abort.
std::vector<std::string> NoDisplayEnv(const fs::path& home) {
  // The list holds no variable that names a display, and PATH reaches only system folders. Whether
  // a program is refused or answered must be settled from its arguments alone.
  return {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "LANG=C"};
}

// With no newline, find gives npos, and substr keeps the whole string. So "abc" stays "abc",
// "a\nb" gives "a", and "" gives "".
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// Every file and folder under dir at any depth, by full path. Any file or subfolder a program left
// there makes the set non-empty.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().string());
  return names;
}

// One command-line case: which program, its arguments, how its standard output is connected, and
// the exit status and first lines expected.
struct OptionCase {
  const char* name;
  // Lets the test framework name a failing case by its name rather than dumping the struct.
  friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }
  // A reference that binds to kWindow, kOpis or kCli, which outlive every case.
  const std::string& program;
  std::vector<std::string> args;
  // How standard output is given to the process. The cases with Output::Full all expect status 2
  // and the no-space refusal on standard error.
  Output output;
  int status;
  std::string out;  // the first line of standard output ("" for none at all)
  std::string err;  // the first line of standard error ("" for none at all)
};

class CommandLine : public testing::TestWithParam<OptionCase> {};

// Exit status and the first line of what was said; a refusal says where help is on its second
// line and nothing else; nothing is written in the home or the current folder.
TEST_P(CommandLine, DecidedBeforeAnyDisplay) {
  const OptionCase& c = GetParam();
  TempDir dir;
  // Three separate folders, so writes to the home or to the current folder are not hidden by the
  // third folder that RunProcess is also given.
  const fs::path home = dir.Path() / "home", work = dir.Path() / "work", scratch = dir.Path() / "scratch";
  fs::create_directories(home);
  fs::create_directories(work);
  fs::create_directories(scratch);
  std::vector<std::string> argv{c.program};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // Standard input is empty; the environment is only NoDisplayEnv's.
  const ProcessResult r = RunProcess(argv, "", NoDisplayEnv(home), work, scratch, c.output);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(FirstLine(r.out), c.out);
  // Separates "nothing printed" from output whose first line happens to be empty; FirstLine alone
  // gives "" for both.
  EXPECT_EQ(r.out.empty(), c.out.empty());
  EXPECT_EQ(FirstLine(r.err), c.err);
  EXPECT_EQ(r.err.empty(), c.err.empty());
  // Only refusals with ordinary file output must end with the help line. The no-space cases have
  // status 2 too, but they are skipped here.
  if (c.status == 2 && c.output == Output::File) {
    const std::string program = fs::path(c.program).filename().string();
    // The text after the first newline must begin with the help line: rfind from position 0
    // matches only at the start. With no newline at all, npos + 1 wraps to 0 and the whole of err
    // is checked.
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1).rfind("Справка: " + program, 0), 0u) << r.err;
    // Exactly two newlines: the refusal line and the help line, with nothing after them.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  }
  EXPECT_TRUE(Listing(home).empty());
  EXPECT_TRUE(Listing(work).empty());
}

// Expected first lines of each help page, compared whole.
const std::string kWindowHelp = "Dragmet — справочник: драгоценные металлы в радиоэлементах.";
const std::string kOpisHelp = "dragmet-opis — опись: содержание драгоценных металлов в списке радиоэлементов.";
const std::string kCliHelp = "dragmet-cli — драгоценные металлы в радиоэлементах: поиск изделия во всех группах,";
// The shared refusal text; each case puts its own program name and ": " in front of it.
const std::string kNoStdout = "стандартный вывод не записан: нет места на диске";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, testing::Values(
    OptionCase{"WindowHelp", kWindow, {"--help"}, Output::File, 0, kWindowHelp, ""},
    OptionCase{"WindowShortHelp", kWindow, {"-h"}, Output::File, 0, kWindowHelp, ""},
    OptionCase{"WindowVersion", kWindow, {"--version"}, Output::File, 0, "Dragmet 1.0", ""},
    OptionCase{"WindowUnknownOption", kWindow, {"--no-such-option"}, Output::File, 2, "",
               "Dragmet: неизвестный параметр «--no-such-option»"},
    OptionCase{"WindowDataWithoutValue", kWindow, {"--data"}, Output::File, 2, "",
               "Dragmet: у параметра --data нет значения"},
    OptionCase{"WindowDataTwice", kWindow, {"--data", "a", "--data", "b"}, Output::File, 2, "",
               "Dragmet: параметр --data указан больше одного раза"},
    OptionCase{"WindowTakesNoArgument", kWindow, {"данные"}, Output::File, 2, "",
               "Dragmet: лишний аргумент «данные»"},
    OptionCase{"WindowLeavesQtItsOptions", kWindow, {"-style", "fusion", "-reverse", "--version"}, Output::File, 0,
               "Dragmet 1.0", ""},
    OptionCase{"WindowQtOptionWithoutValue", kWindow, {"--version", "-platform"}, Output::File, 2, "",
               "Dragmet: у параметра -platform нет значения"},
    OptionCase{"WindowNothingIsQtsAfterDashDash", kWindow, {"--", "-reverse"}, Output::File, 2, "",
               "Dragmet: лишний аргумент «-reverse»"},
    OptionCase{"WindowHelpNotWritten", kWindow, {"--help"}, Output::Full, 2, "", "Dragmet: " + kNoStdout},
    OptionCase{"WindowVersionNotWritten", kWindow, {"--version"}, Output::Full, 2, "", "Dragmet: " + kNoStdout},

    OptionCase{"OpisHelp", kOpis, {"--help"}, Output::File, 0, kOpisHelp, ""},
    OptionCase{"OpisVersion", kOpis, {"--version"}, Output::File, 0, "dragmet-opis 1.0", ""},
    OptionCase{"OpisUnknownOption", kOpis, {"--no-such-option"}, Output::File, 2, "",
               "dragmet-opis: неизвестный параметр «--no-such-option»"},
    OptionCase{"OpisUnknownOptionAfterList", kOpis, {"опись.opis", "-x"}, Output::File, 2, "",
               "dragmet-opis: неизвестный параметр «-x»"},
    OptionCase{"OpisDataWithoutValue", kOpis, {"опись.opis", "--data"}, Output::File, 2, "",
               "dragmet-opis: у параметра --data нет значения"},
    OptionCase{"OpisOneListOnly", kOpis, {"a.opis", "b.opis"}, Output::File, 2, "",
               "dragmet-opis: лишний аргумент «b.opis»"},
    OptionCase{"OpisLeavesQtItsOptions", kOpis, {"-platform", "offscreen", "-style=fusion", "--version"}, Output::File,
               0, "dragmet-opis 1.0", ""},
    OptionCase{"OpisHelpNotWritten", kOpis, {"--help"}, Output::Full, 2, "", "dragmet-opis: " + kNoStdout},
    OptionCase{"OpisVersionNotWritten", kOpis, {"--version"}, Output::Full, 2, "", "dragmet-opis: " + kNoStdout},

    OptionCase{"CliHelp", kCli, {"--help"}, Output::File, 0, kCliHelp, ""},
    OptionCase{"CliVersion", kCli, {"--version"}, Output::File, 0, "dragmet-cli 1.0", ""},
    OptionCase{"CliUnknownOption", kCli, {"--no-such-option"}, Output::File, 2, "",
               "dragmet-cli: неизвестный параметр «--no-such-option»"},
    OptionCase{"CliTakesNoQtOptions", kCli, {"-style", "fusion", "--version"}, Output::File, 2, "",
               "dragmet-cli: неизвестный параметр «-style»"},
    OptionCase{"CliHelpNotWritten", kCli, {"--help"}, Output::Full, 2, "", "dragmet-cli: " + kNoStdout},
    OptionCase{"CliCommandHelpNotWritten", kCli, {"tally", "--help"}, Output::Full, 2, "", "dragmet-cli: " + kNoStdout},
    OptionCase{"CliVersionNotWritten", kCli, {"--version"}, Output::Full, 2, "", "dragmet-cli: " + kNoStdout}));
// clang-format on

// Columns a UTF-8 text takes on a terminal.
std::size_t Columns(const std::string& s) {
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so each code point counts as
  // one column. For example, two Cyrillic letters are 4 bytes but 2 columns. Wide characters would
  // be undercounted.
  std::size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A help invocation: the program and the arguments that make it print a help page.
struct HelpCase {
  const char* name;
  friend void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }
  const std::string& program;
  std::vector<std::string> args;
};

class HelpPage : public testing::TestWithParam<HelpCase> {};

// Every option's and command's description starts in one column, Cyrillic names included, and so
// do the further lines of a description.
TEST_P(HelpPage, DescriptionsInOneColumn) {
  // Rows indented by two spaces or more are option, command or continuation rows. The column where
  // each description starts is collected, and there must be just one.
  const HelpCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> argv{c.program};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // The temporary folder serves as home, current folder and scratch alike; standard output uses
  // RunProcess's default.
  const ProcessResult r = RunProcess(argv, "", NoDisplayEnv(dir.Path()), dir.Path(), dir.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::set<std::size_t> columns;
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  ")) continue;
    // A row starting at column 2 begins with a name. A deeper indent is a continuation line, whose
    // indent is itself the description column.
    std::size_t at = line.find_first_not_of(' ');
    if (at == 2) {  // a name, then its description, or that on the next line when the name is long
      // The description follows the first double space after the name. With none, the name filled
      // the row and its description is on the next line, which is counted there. For "  -h, --help
      // Показать", gap is 12 and at becomes 14.
      const std::size_t gap = line.find("  ", at);
      if (gap == std::string::npos) continue;
      at = line.find_first_not_of(' ', gap);
    }
    // Measured in code points, so a Cyrillic name before the gap counts per letter rather than per
    // byte.
    columns.insert(Columns(line.substr(0, at)));
    ++rows;
  }
  // Fewer than two rows would make the single-column check pass trivially.
  EXPECT_GE(rows, 2) << r.out;
  EXPECT_EQ(columns.size(), 1u) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpPage,
                         testing::Values(HelpCase{"Window", kWindow, {"--help"}}, HelpCase{"Opis", kOpis, {"--help"}},
                                         HelpCase{"Cli", kCli, {"--help"}}, HelpCase{"CliFind", kCli, {"find", "--help"}},
                                         HelpCase{"CliTally", kCli, {"tally", "--help"}},
                                         HelpCase{"CliCheck", kCli, {"check", "--help"}}));

// `cmake --install` into a temporary prefix, read back with the desktop's own tools: the MIME
// database and the menu's type cache built from what was installed, and GLib asked what a file is
// and what opens it.
class Installed : public testing::Test {
 protected:
  // Runs once for the suite. It installs the whole build into a fresh prefix, then builds the MIME
  // database and the desktop type cache from what was installed. Every test then reads that one
  // prefix.
  static void SetUpTestSuite() {
    // Allocated here and deleted in TearDownTestSuite, so the folder lives exactly as long as the
    // suite.
    dir_ = new TempDir;
    prefix_ = dir_->Path() / "prefix";
    home_ = dir_->Path() / "home";
    fs::create_directories(home_);
    const ProcessResult install = Run({DRAGMET_CMAKE, "--install", DRAGMET_BUILD_DIR, "--prefix", prefix_.string()});
    ASSERT_EQ(install.status, 0) << "the whole build is installed: build every target first\n" << install.err;
    ASSERT_EQ(Run({"update-mime-database", (prefix_ / "share/mime").string()}).status, 0);
    ASSERT_EQ(Run({"update-desktop-database", (prefix_ / "share/applications").string()}).status, 0);
  }
  static void TearDownTestSuite() { delete dir_; }

  // In a session whose data are the installed prefix's and the system's, and whose home is empty.
  static ProcessResult Run(std::vector<std::string> args) {
    // Any name that is not absolute is taken from /usr/bin, not looked up on PATH. args and its
    // first element must be non-empty.
    if (args[0].front() != '/') args[0] = "/usr/bin/" + args[0];
    // The prefix's share comes before /usr/share, so the installed MIME types and desktop entries
    // are found first. The XDG home folders lie inside the empty home, so no user settings take
    // part.
    const std::vector<std::string> env = {"PATH=" + (prefix_ / "bin").string() + ":/usr/bin:/bin",
                                          "HOME=" + home_.string(),
                                          "XDG_DATA_HOME=" + (home_ / "data").string(),
                                          "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                          "XDG_DATA_DIRS=" + (prefix_ / "share").string() + ":/usr/share",
                                          "LC_ALL=C"};
    return RunProcess(args, "", env, dir_->Path(), dir_->Path());
  }
  // Every name gets the same content, so only the file name decides the type. If gio prints no
  // content-type line, its whole output is returned so the failing comparison shows it.
  static std::string ContentType(const std::string& name) {
    const fs::path file = dir_->Path() / "files" / name;
    // The content looks like a plain list, so a type found by sniffing would not match the list
    // type.
    TempDir::Write(file, "КТ315Б 12\nК10-17;3\n");
    const std::string out = Run({"gio", "info", "-a", "standard::content-type", file.string()}).out;
    const std::string key = "standard::content-type: ";
    const auto at = out.find(key);
    return at == std::string::npos ? out : FirstLine(out.substr(at + key.size()));
  }

  // Shared by every test in the suite; they are set only in SetUpTestSuite.
  static inline TempDir* dir_ = nullptr;
  static inline fs::path prefix_, home_;
};

TEST_F(Installed, ListFilesHaveTheirOwnType) {
  EXPECT_EQ(ContentType("опись.opis"), "text/x-dragmet-opis");
  // Upper-case name and extension: the match must not depend on case.
  EXPECT_EQ(ContentType("КОРОБКА.OPIS"), "text/x-dragmet-opis");
  EXPECT_EQ(ContentType("опись.txt"), "text/plain");
  // A kind of text: a text editor is offered for it as well.
  std::ifstream subclasses(prefix_ / "share/mime/subclasses");
  // update-mime-database writes one "child parent" pair per line into this file.
  std::stringstream all;
  all << subclasses.rdbuf();
  EXPECT_NE(all.str().find("text/x-dragmet-opis text/plain\n"), std::string::npos) << all.str();
}

TEST_F(Installed, TheListWindowOpensListFilesAndNotAllText) {
  const ProcessResult lists = Run({"gio", "mime", "text/x-dragmet-opis"});
  // "Default application for “text/x-dragmet-opis”: ..." (the quotes depend on the locale)
  EXPECT_TRUE(FirstLine(lists.out).starts_with("Default application for ")) << lists.out << lists.err;
  // With LC_ALL=C the closing quote after the type name shows up as '?', which is why the expected
  // text has one.
  EXPECT_TRUE(FirstLine(lists.out).ends_with("text/x-dragmet-opis?: io.github.dragmet.opis.desktop")) << lists.out;
  const ProcessResult text = Run({"gio", "mime", "text/plain"});
  // No installed program may claim all plain text.
  EXPECT_EQ(text.out.find("dragmet"), std::string::npos) << text.out;
}

// An installed application: its id, the binary it provides, and the one media type it opens.
struct DesktopCase {
  const char* id;
  const char* binary;
  const char* mediatype;  // "" when it opens none
};

TEST_F(Installed, MenuEntriesMetainfoAndIconsAgree) {
  for (const DesktopCase c : {DesktopCase{"io.github.dragmet.dragmet", "Dragmet", ""},
                              DesktopCase{"io.github.dragmet.opis", "dragmet-opis", "text/x-dragmet-opis"}}) {
    SCOPED_TRACE(c.id);
    const fs::path desktop = prefix_ / "share/applications" / (std::string(c.id) + ".desktop");
    const fs::path metainfo = prefix_ / "share/metainfo" / (std::string(c.id) + ".metainfo.xml");
    const ProcessResult entry = Run({"desktop-file-validate", desktop.string()});
    EXPECT_EQ(entry.status, 0);
    // The validator must print nothing at all, warnings included.
    EXPECT_EQ(entry.out + entry.err, "");
    const ProcessResult valid = Run({"appstreamcli", "validate", "--no-net", "--pedantic", metainfo.string()});
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(metainfo.c_str()));
    const pugi::xml_node component = doc.child("component");
    EXPECT_STREQ(component.child_value("id"), c.id);
    EXPECT_STREQ(component.child("launchable").child_value(), (std::string(c.id) + ".desktop").c_str());
    EXPECT_STREQ(component.child("provides").child_value("binary"), c.binary);
    // pugixml gives "" for a missing element, so the window's entry passes only with no mediatype
    // element.
    EXPECT_STREQ(component.child("provides").child_value("mediatype"), c.mediatype);
    EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin" / c.binary));

    // Each size of the icon where a desktop looks for it, drawn at that size.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      std::ifstream png(prefix_ / "share/icons/hicolor" / folder / "apps" / (std::string(c.id) + ".png"), std::ios::binary);
      // A PNG file starts with an 8-byte signature, the IHDR chunk's length and type, then width
      // at bytes 16–19 and height at 20–23, both big-endian. For 256 the bytes are 00 00 01 00.
      unsigned char header[24] = {};
      // The read fails on a missing file or one shorter than 24 bytes, and the test stops there.
      ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header)) << folder;
      EXPECT_EQ((header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]), size) << folder;
      EXPECT_EQ((header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]), size) << folder;
    }
  }
}

// Each program's manual page points to the other two.
TEST_F(Installed, ManualPagesNameTheOtherPrograms) {
  const std::vector<std::string> programs = {"Dragmet", "dragmet-cli", "dragmet-opis"};
  for (const std::string& page : programs) {
    SCOPED_TRACE(page);
    // Each page is installed gzip-compressed; -dc writes the roff source to standard output.
    const ProcessResult text = Run({"gzip", "-dc", (prefix_ / "share/man/man1" / (page + ".1.gz")).string()});
    ASSERT_EQ(text.status, 0);
    const auto seeAlso = text.out.find(".SH СМ. ТАКЖЕ");
    ASSERT_NE(seeAlso, std::string::npos);
    std::string section = text.out.substr(seeAlso + 1);
    // The section runs up to the next line starting with .SH, or to the end when there is none,
    // since npos keeps the rest.
    section = section.substr(0, section.find("\n.SH"));
    for (std::string other : programs) {
      if (other == page) continue;
      // roff writes a hyphen as \-, so "dragmet-cli" is searched for as "dragmet\-cli". "Dragmet"
      // has no hyphen and is left as it is.
      if (const auto dash = other.find('-'); dash != std::string::npos) other.insert(dash, 1, '\\');
      EXPECT_NE(section.find(".BR " + other + " (1)"), std::string::npos) << section;
    }
  }
}

}  // namespace
