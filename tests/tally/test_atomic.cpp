#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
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
  tally::WriteFileAtomically("итог.csv", std::string(200'000, 'x'));
  EXPECT_EQ(Slurp("итог.csv"), std::string(200'000, 'x'));
  struct stat st {};
  ASSERT_EQ(::stat("итог.csv", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(dir.Path()), 1u);  // no temporary file left
}

TEST(AtomicWrite, NewFileFollowsTheUmask) {
  TempDir dir;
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
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
    EXPECT_NE(std::string(e.what()).find("нет/a.txt"), std::string::npos);
  }
  try {
    tally::WriteFileAtomically("папка", "x");
    FAIL();
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), EISDIR);
  }
  if (::geteuid() != 0) {
    ::chmod("папка", 0500);
    EXPECT_THROW(tally::WriteFileAtomically("папка/a.txt", "x"), std::system_error);
    ::chmod("папка", 0700);
  }
  EXPECT_EQ(FilesIn("папка"), 0u);
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

}  // namespace
