/*
 * Tests for tally's atomic file writes, each run inside a fresh TempDir made current, so relative
 * names land there. WriteFileAtomically and AtomicFile write a temporary file beside the target,
 * and the target changes only on Commit. The tests check the contents, the permission bits, that
 * no temporary file is left behind, and that failures throw WriteError with a Russian reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"
#include "tally/AtomicWrite.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts every entry in the directory, temporary files included, so a count of 1 means only the
// target is left.
std::size_t FilesIn(const std::filesystem::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(AtomicWrite, ReplacesWholeAndKeepsTheMode) {
  TempDir dir;
  tally::WriteFileAtomically("итог.csv", "один\r\n");
  EXPECT_EQ(Slurp("итог.csv"), "один\r\n");
  ::chmod("итог.csv", 0640);
  // The second write is far larger than the first and must keep the 0640 mode set by chmod, not
  // take the umask.
  tally::WriteFileAtomically("итог.csv", std::string(200'000, 'x'));
  EXPECT_EQ(Slurp("итог.csv"), std::string(200'000, 'x'));
  struct stat st {};
  ASSERT_EQ(::stat("итог.csv", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(dir.Path()), 1u);  // no temporary file left
}

TEST(AtomicWrite, NewFileFollowsTheUmask) {
  TempDir dir;
  // Umask 027 clears group write and every bit for others, so the new file is expected at 0640;
  // the old mask is restored before any assertion runs.
  const mode_t old = ::umask(027);
  tally::WriteFileAtomically("a.txt", "x");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat("a.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicWrite, FailuresNameTheReasonAndLeaveNothing) {
  TempDir dir;
  std::filesystem::create_directory("папка");
  try {
    tally::WriteFileAtomically("нет/a.txt", "x");
    FAIL();
  } catch (const tally::WriteError& e) {
    EXPECT_EQ(e.Errno(), ENOENT);
    EXPECT_EQ(std::string(e.what()), "файл «нет/a.txt» не записан: нет такого файла или папки");
  }
  try {
    tally::WriteFileAtomically("папка", "x");
    FAIL();
  } catch (const tally::WriteError& e) {
    EXPECT_EQ(e.Reason(), "это папка, а не файл");
  }
  // Root ignores the 0500 mode, so this failure is tested only for other users; the mode is
  // restored before the folder is listed and removed.
  if (::geteuid() != 0) {
    ::chmod("папка", 0500);
    EXPECT_THROW(tally::WriteFileAtomically("папка/a.txt", "x"), tally::WriteError);
    ::chmod("папка", 0700);
  }
  // None of the three failures leaves a temporary file behind, so the TempDir holds only "папка".
  EXPECT_EQ(FilesIn("папка"), 0u);
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// The file in steps, and what becomes of it when the writer gives up halfway.
TEST(AtomicWrite, InStepsAndNothingWithoutCommit) {
  TempDir dir;
  TempDir::Write("итог.txt", "прежний\n");
  {
    tally::AtomicFile file("итог.txt");
    file.Write("новый ");
    // The first Write already creates the temporary file, named "./.итог.txt." plus a suffix.
    EXPECT_EQ(FilesIn(dir.Path()), 2u);  // the temporary file beside the target
    EXPECT_EQ(file.TempPath().rfind("./.итог.txt.", 0), 0u) << file.TempPath();
    file.Write("итог\n");
  }
  // Leaving the scope without Commit removes the temporary file and keeps the old contents.
  EXPECT_EQ(Slurp("итог.txt"), "прежний\n");
  EXPECT_EQ(FilesIn(dir.Path()), 1u);

  tally::AtomicFile file("итог.txt");
  file.Write("новый итог\n");
  file.Commit();
  EXPECT_EQ(Slurp("итог.txt"), "новый итог\n");
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// A library that writes by name writes into the temporary file; the target gets its bytes.
TEST(AtomicWrite, ALibraryWritesTheTemporaryFileByName) {
  TempDir dir;
  tally::AtomicFile file("отчёт.pdf");
  {
    // Writing by name with trunc replaces whatever the AtomicFile held in the temporary file;
    // Commit then gives those bytes to the target.
    std::ofstream out(file.TempPath(), std::ios::binary | std::ios::trunc);
    out << "%PDF-1.4";
  }
  file.Commit();
  EXPECT_EQ(Slurp("отчёт.pdf"), "%PDF-1.4");
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// Every reason is Russian, whatever the errno: no English words of the system's own.
TEST(ErrnoText, RussianForEveryErrno) {
  // Every errno from 0 to 199, unknown ones included, must get non-empty text with no Latin
  // letters.
  for (int err = 0; err < 200; ++err) {
    const std::string text = tally::ErrnoText(err);
    EXPECT_FALSE(text.empty()) << err;
    for (const char c : text) EXPECT_FALSE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << err << ": " << text;
  }
}

}  // namespace
