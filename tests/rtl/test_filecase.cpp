/*
 * Tests how names given in Windows-1251 with backslashes are opened when the entries on disk
 * differ from them only in case. If no entry matches exactly, the single entry differing in case
 * stands in. Two such entries fail as the missing file or folder would. FirstLine opens a name
 * through AssignFile and Reset and turns the result into one string, either the first line or the
 * error code. The tests also check FoldNameCase, MatchCase on absolute paths, and
 * SubstituteFolder, which sends names under one folder to a native path elsewhere.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "TempDir.h"
#include "rtl/Cp1251.h"
#include "rtl/FileCase.h"
#include "rtl/NativePath.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"

using namespace rtl::literals;

namespace {

// The first line of a file opened by its CP1251 name, or "error N".
std::string FirstLine(const AnsiString& name) {
  rtl::TextFile f;
  rtl::AssignFile(f, name);
  // Only Reset is guarded. A failed open becomes "error N" with the exception's code, so failing
  // cases compare as plain strings.
  try {
    rtl::Reset(f);
  } catch (const rtl::EInOutError& e) {
    return "error " + std::to_string(e.ErrorCode);
  }
  std::string line;
  rtl::ReadLn(f, line);
  return line;
}

struct CaseCase {
  const char* name;
  friend void PrintTo(const CaseCase& c, std::ostream* os) { *os << c.name; }
  std::function<void()> prepare;  // files of the folder, UTF-8 names
  std::string opened;             // what "данные\конденсаторы.txt" reads
};

class NameCase : public testing::TestWithParam<CaseCase> {};

TEST_P(NameCase, TheSingleEntryDifferingInCaseStandsIn) {
  TempDir dir;
  GetParam().prepare();
  // The requested name is all lower case with a backslash separator. Every prepared folder differs
  // from it in case, in content, or in both.
  EXPECT_EQ(FirstLine("данные\\конденсаторы.txt"_cp), GetParam().opened);
}

void Put(const char* path, const char* text) { TempDir::Write(path, text); }

INSTANTIATE_TEST_SUITE_P(
    FileCase, NameCase,
    testing::Values(
        CaseCase{"FileCapitalised", [] { Put("данные/Конденсаторы.txt", "K"); }, "K"},
        CaseCase{"FolderCapitalised", [] { Put("Данные/конденсаторы.txt", "D"); }, "D"},
        CaseCase{"BothInCapitals", [] { Put("ДАННЫЕ/КОНДЕНСАТОРЫ.TXT", "U"); }, "U"},
        CaseCase{"ExactNameWins",
                 [] {
                   // The exact name wins even though an entry differing only in case also exists.
                   Put("данные/Конденсаторы.txt", "other");
                   Put("данные/конденсаторы.txt", "exact");
                 },
                 "exact"},
        CaseCase{"NoMatchIsMissingFile", [] { Put("данные/резисторы.txt", "x"); }, "error 2"},
        CaseCase{"TwoFilesMatchIsMissingFile",
                 [] {
                   // Two files matching the request apart from case leave no single entry to stand
                   // in, so the open fails with the missing-file code.
                   Put("данные/Конденсаторы.txt", "a");
                   Put("данные/КОНДЕНСАТОРЫ.txt", "b");
                 },
                 "error 2"},
        CaseCase{"TwoFoldersMatchIsMissingFolder",
                 [] {
                   // The same ambiguity one level up, in the folder, fails with the missing-folder
                   // code instead.
                   Put("Данные/конденсаторы.txt", "a");
                   Put("ДАННЫЕ/конденсаторы.txt", "b");
                 },
                 "error 3"},
        CaseCase{"FolderFoundFileMissing", [] { Put("Данные/резисторы.txt", "x"); }, "error 2"},
        CaseCase{"FileOfTheMatchingNameIsNoFolder", [] { Put("Данные", "x"); }, "error 3"}),
    [](const auto& row) { return row.param.name; });

TEST(FileCase, FoldsLatinAndCyrillicOnly) {
  EXPECT_EQ(rtl::FoldNameCase("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ABCXYZ"),
            "абвгдеёжзийклмнопрстуфхцчшщъыьэюя abcxyz");
  EXPECT_EQ(rtl::FoldNameCase("ЇІЄЎ"), "їієў");
  EXPECT_EQ(rtl::FoldNameCase("Ω 日本 1-2_3.txt"), "Ω 日本 1-2_3.txt");  // no rule of ours for these
  EXPECT_EQ(rtl::FoldNameCase("\xD0\xFF\xC0"), "\xD0\xFF\xC0");          // not UTF-8: bytes kept
}

TEST(FileCase, AbsolutePathsMatchToo) {
  TempDir dir;
  Put("Данные/Резисторы.txt", "x");
  const std::string base = dir.Path().string() + "/";
  // Each component is replaced by the entry found on disk, while the absolute base passes through
  // unchanged.
  EXPECT_EQ(rtl::MatchCase(base + "данные/резисторы.txt"), base + "Данные/Резисторы.txt");
  // A last component that is not on disk is kept as written, while the folder before it still
  // takes its case from disk.
  EXPECT_EQ(rtl::MatchCase(base + "данные/нет.txt"), base + "Данные/нет.txt");
}

// The data folder may be anywhere and named in letters CP1251 lacks; its path stays native.
TEST(SubstituteFolder, RelativeNamesResolveInsideTheFolderGiven) {
  TempDir dir;
  // The folder name holds characters Windows-1251 lacks, so it is given as a native string and
  // never as a _cp literal.
  const std::string elsewhere = (dir.Path() / "дані ї 日本").string();
  Put("дані ї 日本/Резисторы.txt", "there");
  Put("данные/Резисторы.txt", "here");
  EXPECT_EQ(FirstLine("данные\\Резисторы.txt"_cp), "here");

  // The substitute ends with a slash, and the rest of the name is joined straight onto it, as the
  // NativePath check below shows.
  rtl::SubstituteFolder("данные"_cp, elsewhere + "/");
  EXPECT_EQ(rtl::NativePath("данные\\Резисторы.txt"_cp), elsewhere + "/Резисторы.txt");
  EXPECT_EQ(FirstLine("данные\\Резисторы.txt"_cp), "there");
  EXPECT_EQ(FirstLine("данные\\резисторы.txt"_cp), "there");  // case inside it as anywhere
  // Only a first component equal to the substituted name is replaced. A longer name, or the same
  // name deeper in the path, only has its backslashes turned into slashes.
  EXPECT_EQ(rtl::NativePath("данные2\\x.txt"_cp), "данные2/x.txt");
  EXPECT_EQ(rtl::NativePath("other\\данные\\x.txt"_cp), "other/данные/x.txt");

  // A substitute that does not exist fails as a missing folder rather than falling back to the
  // local one.
  rtl::SubstituteFolder("данные"_cp, (dir.Path() / "нет").string());
  EXPECT_EQ(FirstLine("данные\\Резисторы.txt"_cp), "error 3");  // as a missing folder

  // An empty substitute removes the redirection, so the local folder is read again.
  rtl::SubstituteFolder("данные"_cp, "");
  EXPECT_EQ(FirstLine("данные\\Резисторы.txt"_cp), "here");
}

}  // namespace
