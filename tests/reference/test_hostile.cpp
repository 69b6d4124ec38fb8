// Files nobody meant to hand the program: each gives its rows, and a later load of a sound file
// still works. (Files that cannot be opened are the shared open-failure table, in test_loader.)
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>

#include "ReadSeam.h"
#include "RecordingTable.h"
#include "TempDir.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"

using namespace rtl::literals;
using namespace reference;

namespace {

const std::string kPath = "данные\\Резисторы.txt"_cp;
const char* const kFile = "данные/Резисторы.txt";

std::string Noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

std::string Separators(int n) { return "|1" + std::string(static_cast<std::size_t>(n), '|') + "\r\n"; }

struct HostileCase {
  const char* name;
  std::function<void()> prepare;
  int rows;               // rows appended (overview)
  std::string firstName;  // column 2 of row 1, when rows > 0
  friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

void Write(const std::string& bytes) { TempDir::Write(kFile, bytes); }

class Hostile : public testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, GivesItsRows) {
  TempDir dir;
  GetParam().prepare();
  RecordingTable table;
  rtl::TextFile file;
  LoadGroupTable(file, kPath, true, "", table);
  EXPECT_EQ(static_cast<int>(table.rowCountCalls.size()), GetParam().rows);
  if (GetParam().rows > 0) {
    EXPECT_EQ(table.Name(1), GetParam().firstName);
    EXPECT_EQ(table.countTexts.back(), std::to_string(GetParam().rows));
  }
  EXPECT_EQ(file.Handle, -1);
  // The program keeps working: a sound file loads afterwards.
  std::filesystem::remove_all("данные");
  Write("|1||GOOD|1||||||\r\n");
  RecordingTable after;
  LoadGroupTable(file, kPath, true, "", after);
  EXPECT_EQ(after.Name(1), "GOOD");
}

INSTANTIATE_TEST_SUITE_P(
    Loader, Hostile,
    testing::Values(
        HostileCase{"NulBytes", [] { Write(std::string("|1||A\0B|2||||||\r\n", 17)); }, 1,
                    std::string("A\0B", 3)},
        HostileCase{"FiftyMegabyteLineWithoutSeparators", [] { Write(std::string(50 << 20, '7')); }, 1, ""},
        HostileCase{"TenThousandSeparators", [] { Write(Separators(10000)); }, 1, ""},
        HostileCase{"LoneCrLines", [] { Write("|1||A|||||||\r|2||B|||||||\r"); }, 2, "A"},
        HostileCase{"LoneLfLines", [] { Write("|1||A|||||||\n|2||B|||||||\n"); }, 2, "A"},
        HostileCase{"LfCrLines", [] { Write("|1||A|||||||\n\r|2||B|||||||\n\r"); }, 2, "A"},
        HostileCase{"MixedLineEnds", [] { Write("|1||A|||||||\r\n|2||B|||||||\n|3||C|||||||\r"); }, 3, "A"},
        HostileCase{"CtrlZFirstByte", [] { Write("\x1A|1||A|||||||\r\n"); }, 0, ""},
        HostileCase{"EmptyFile", [] { Write(""); }, 0, ""},
        HostileCase{"OnlyHeadings", [] { Write("Резисторы\r\n| № п/п | Наименование |\r\n-----+-----\r\n"_cp); }, 0, ""},
        HostileCase{"Utf8File", [] { Write("|1||МЛТ-0,25|1||||||\r\n"); }, 1, "МЛТ-0,25"_cp},  // decoded
        // The one name that differs only in case stands in (two such names: the open-failure table).
        HostileCase{"NameDiffersOnlyInCase", [] { TempDir::Write("данные/резисторы.txt", "|1||A|||||||\r\n"); }, 1, "A"}),
    [](const auto& row) { return row.param.name; });

// Noise gives whatever rows its digits make; what matters is no crash and an honest count.
TEST(Hostile, NoiseRowsMatchTheCount) {
  TempDir dir;
  Write(Noise(1 << 20, 11));
  RecordingTable table;
  rtl::TextFile file;
  LoadGroupTable(file, kPath, true, "", table);
  ASSERT_FALSE(table.countTexts.empty());
  EXPECT_EQ(table.countTexts.back(), std::to_string(table.rowCount - 1));
}

TEST(Hostile, FileChangedBetweenTwoLoads) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "|" + std::to_string(i) + "||N|1||||||\r\n";
  Write(text);
  rtl::TextFile file;
  RecordingTable first;
  LoadGroupTable(file, kPath, true, "", first);
  EXPECT_EQ(first.rowCount, 101);

  std::size_t cut = 0;
  for (int i = 0; i < 50; ++i) cut = text.find("\r\n", cut) + 2;
  ::truncate(kFile, static_cast<off_t>(cut + 3));  // cut inside line 51, after "|51"
  RecordingTable truncated;
  LoadGroupTable(file, kPath, true, "", truncated);
  EXPECT_EQ(truncated.rowCount - 1, 51);
  EXPECT_EQ(truncated.Row(51)[0], "51");
  EXPECT_EQ(truncated.Row(51)[2], "");

  std::ofstream(kFile, std::ios::app | std::ios::binary) << "\r\n|grown||G|1||||||\r\n";
  RecordingTable grown;
  LoadGroupTable(file, kPath, true, "", grown);
  EXPECT_EQ(grown.Name(grown.rowCount - 1), "G");

  std::filesystem::remove(kFile);
  RecordingTable deleted;
  try {
    LoadGroupTable(file, kPath, true, "", deleted);
    FAIL() << "no error raised";
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 2);
  }
}

// A file that grows while it is read: the loader reads what is there when it gets there.
TEST(Hostile, FileGrowingDuringARead) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "|" + std::to_string(i) + "||N|1||||||\r\n";
  Write(text);
  RecordingTable table;
  rtl::TextFile file;
  {
    // The line appears during the second read.
    const ScopedRead appending([reads = 0](int fd, void* buf, std::size_t count) mutable -> ssize_t {
      if (++reads == 2) std::ofstream(kFile, std::ios::app | std::ios::binary) << "|late||LATE|1||||||\r\n";
      return ::read(fd, buf, count < 64 ? count : 64);
    });
    LoadGroupTable(file, kPath, true, "", table);
  }
  EXPECT_EQ(table.rowCount - 1, 21);
  EXPECT_EQ(table.Name(21), "LATE");
  EXPECT_EQ(table.countTexts.back(), "21");
}

}  // namespace
