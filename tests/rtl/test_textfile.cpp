#include <gtest/gtest.h>

#include <ostream>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "OpenFailures.h"
#include "ReadSeam.h"
#include "TempDir.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"

using namespace rtl::literals;

namespace {

// Reads every line the way the loader does: repeat ReadLn until Eof.
std::vector<std::string> ReadAll(const std::string& bytes) {
  TempDir dir;
  TempDir::Write("f.txt", bytes);
  rtl::TextFile f;
  rtl::AssignFile(f, "f.txt");
  rtl::Reset(f);
  std::vector<std::string> lines;
  std::string line;
  do {
    rtl::ReadLn(f, line);
    lines.push_back(line);
  } while (!rtl::Eof(f));
  rtl::CloseFile(f);
  return lines;
}

struct LineCase {
  const char* name;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::vector<std::string> lines;
};

class LineRules : public testing::TestWithParam<LineCase> {};

TEST_P(LineRules, SplitsAsTheDataFilesExpect) { EXPECT_EQ(ReadAll(GetParam().bytes), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(
    TextFile, LineRules,
    testing::Values(
        LineCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        LineCase{"LoneCr", "a\rb\r", {"a", "b"}},
        LineCase{"LoneLf", "a\nb\n", {"a", "b"}},  // files saved by Linux editors
        LineCase{"LfThenCr", "a\n\rb", {"a", "", "b"}},
        LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
        LineCase{"NoFinalLineEnd", "a\r\nb", {"a", "b"}},
        LineCase{"EmptyLines", "\r\n\r\nx", {"", "", "x"}},
        LineCase{"EmptyFile", "", {""}},
        LineCase{"CtrlZMidFile", "a\r\nb\x1A" "c\r\nd\r\n", {"a", "b"}},
        LineCase{"CtrlZFirstByte", "\x1A" "a\r\nb", {""}},
        LineCase{"CtrlZAfterLineEnd", "a\r\n\x1A" "b", {"a"}},
        LineCase{"NulKept", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}}),
    [](const auto& row) { return row.param.name; });

TEST(TextFile, LongLinesAndLineEndsAcrossBufferBlocks) {
  // 64 KiB blocks: a 200,000-byte line, and a CR that ends one block with its LF in the next.
  const std::string longLine(200000, 'x');
  const std::string head(65535, 'y');
  EXPECT_EQ(ReadAll(longLine + "\r\nz"), (std::vector<std::string>{longLine, "z"}));
  EXPECT_EQ(ReadAll(head + "\r\nz"), (std::vector<std::string>{head, "z"}));
}

class OpenErrors : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenErrors, RaiseTheClassicCodeAndMessage) {
  TempDir dir;
  GetParam().prepare();
  rtl::TextFile f;
  rtl::AssignFile(f, GetParam().path);
  try {
    rtl::Reset(f);
    FAIL() << "no error raised";
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, GetParam().code);
    EXPECT_EQ(e.Message, GetParam().message);
  }
  EXPECT_EQ(f.Handle, -1);
}

INSTANTIATE_TEST_SUITE_P(TextFile, OpenErrors, testing::ValuesIn(OpenFailureCases()), OpenFailureName);

// Opens f.txt and returns the error code (0 when it opened). Root reads every file, so as root the
// attempt runs in a child that has dropped to the "nobody" user first.
int OpenCodeAsOrdinaryUser() {
  auto attempt = [] {
    rtl::TextFile f;
    rtl::AssignFile(f, "f.txt");
    try {
      rtl::Reset(f);
      return 0;
    } catch (const rtl::EInOutError& e) {
      return e.ErrorCode;
    }
  };
  if (::geteuid() != 0) return attempt();
  const pid_t pid = ::fork();
  if (pid == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? attempt() : 99);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TextFile, UnreadableFileIsAccessDenied) {
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);  // the folder is open; only the file is not
  TempDir::Write("f.txt", "x");
  ::chmod("f.txt", 0);
  EXPECT_EQ(OpenCodeAsOrdinaryUser(), 5);
}

TEST(TextFile, TooManyOpenFiles) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own while reporting";
#endif
  TempDir dir;
  TempDir::Write("f.txt", "x");
  rlimit old{};
  ::getrlimit(RLIMIT_NOFILE, &old);
  const int lowest = ::dup(0);  // the next descriptor open() would take
  ::close(lowest);
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(lowest);
  ::setrlimit(RLIMIT_NOFILE, &low);
  rtl::TextFile f;
  rtl::AssignFile(f, "f.txt");
  int code = 0;
  try {
    rtl::Reset(f);
  } catch (const rtl::EInOutError& e) {
    code = e.ErrorCode;
  }
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(code, 4);
}

TEST(TextFile, CyrillicNameWithBackslashOpens) {
  TempDir dir;
  TempDir::Write("данные/Резисторы.txt", "1|2\r\n");
  rtl::TextFile f;
  rtl::AssignFile(f, "данные\\Резисторы.txt"_cp);
  rtl::Reset(f);
  std::string line;
  rtl::ReadLn(f, line);
  EXPECT_EQ(line, "1|2");
}

TEST(TextFile, FailingReadRaisesReadFaultAndCloses) {
  TempDir dir;
  TempDir::Write("f.txt", std::string(100, 'a') + "\r\n");
  rtl::TextFile f;
  rtl::AssignFile(f, "f.txt");
  rtl::Reset(f);
  const ScopedRead failing(FailingRead(2, 16));
  std::string line;
  try {
    rtl::ReadLn(f, line);
    FAIL() << "no error raised";
  } catch (const rtl::EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, rtl::ReadFaultCode);
    EXPECT_EQ(e.Message, "I/O error 30");
  }
  EXPECT_EQ(f.Handle, -1);
}

// Every errno open() can give maps to a classic code; those the table has no code for (EIO cannot
// be provoked on a sound disk) give one documented code, never the raw errno.
TEST(TextFile, OpenErrnoToClassicCode) {
  struct Case {
    int err;
    bool folderExists;
    int code;
  };
  const Case cases[] = {
      {ENOENT, true, 2},         {ENOENT, false, 3},       {ENOTDIR, true, 3},     {ENAMETOOLONG, true, 3},
      {ELOOP, true, 3},          {EMFILE, true, 4},        {ENFILE, true, 4},      {EACCES, true, 5},
      {EPERM, true, 5},          {EISDIR, true, 5},        {EIO, true, rtl::GeneralFailureCode},
      {ENXIO, true, rtl::GeneralFailureCode},              {EROFS, true, rtl::GeneralFailureCode},
      {ENOMEM, true, rtl::GeneralFailureCode},             {0, true, rtl::GeneralFailureCode}};
  for (const auto& c : cases) EXPECT_EQ(rtl::OpenErrorCode(c.err, c.folderExists), c.code) << std::strerror(c.err);
  EXPECT_EQ(rtl::InOutErrorMessage(rtl::GeneralFailureCode), "I/O error 31");
}

TEST(InOutErrorMessage, ClassicWordings) {
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},         {3, "Invalid filename"},        {4, "Too many open files"},
      {5, "File access denied"},     {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {30, "I/O error 30"},           {7, "I/O error 7"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(rtl::InOutErrorMessage(code), text) << code;
}

}  // namespace
