#include <gtest/gtest.h>

#include <ostream>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
#include <vector>

#include "OpenFailures.h"
#include "ReadLines.h"
#include "ReadSeam.h"
#include "TempDir.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"

using namespace rtl::literals;

namespace {

// Reads every line of a file holding the bytes, the way the loader does.
std::vector<std::string> ReadAll(const std::string& bytes) {
  TempDir dir;
  TempDir::Write("f.txt", bytes);
  rtl::TextFile f;
  rtl::AssignFile(f, "f.txt");
  return ReadLines(f);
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

// Lists and price files: Ctrl-Z is a byte like any other, and UTF-16 with a byte order mark is
// read as its text. A file read a few bytes at a time and the same bytes in memory give the same
// lines, so that units and pairs cut across reads come out whole.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

constexpr rtl::ReadRules kListRules{false, true, 0, 0};

struct RulesCase {
  const char* name;
  friend void PrintTo(const RulesCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::vector<std::string> lines;  // Windows-1251
};

class ListReadRules : public testing::TestWithParam<RulesCase> {};

TEST_P(ListReadRules, FileInPiecesAndMemoryAlike) {
  const RulesCase& c = GetParam();
  rtl::TextFile memory;
  memory.Rules = kListRules;
  rtl::AssignText(memory, c.bytes);
  EXPECT_EQ(ReadLines(memory), c.lines);
  for (const std::size_t block : {std::size_t(1), std::size_t(3), std::size_t(1) << 20}) {
    SCOPED_TRACE(block);
    TempDir dir;
    TempDir::Write("f.txt", c.bytes);
    const ScopedRead pieces([block](int fd, void* buf, std::size_t count) { return ::read(fd, buf, std::min(count, block)); });
    rtl::TextFile f;
    f.Rules = kListRules;
    rtl::AssignFile(f, "f.txt");
    EXPECT_EQ(ReadLines(f), c.lines);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TextFile, ListReadRules,
    testing::Values(
        RulesCase{"CtrlZIsAByte", "a\x1A" "b\r\nc\x1A", {"a\x1A" "b", "c\x1A"}},
        RulesCase{"CtrlZAlone", "\x1A\r\n\x1A", {"\x1A", "\x1A"}},
        RulesCase{"Utf16LittleEndian", Utf16(u"КТ315Б;1\r\nД9Б 2\n", false), {"КТ315Б;1"_cp, "Д9Б 2"_cp}},
        RulesCase{"Utf16BigEndian", Utf16(u"КТ315Б;1\rЁ", true), {"КТ315Б;1"_cp, "Ё"_cp}},
        RulesCase{"Utf16NarrowNoBreakSpace", Utf16(u"золото;5\u202F868,09", false), {"золото;5\u00A0868,09"_cp}},
        RulesCase{"Utf16PairOutsideTheCodePage", Utf16(u"Ж\U0001F600Ж", false), {"Ж?Ж"_cp}},
        RulesCase{"Utf16LoneHalves", Utf16(u"a", false) + std::string("\x00\xD8" "b\x00" "\x00\xDC", 6), {"a?b?"}},
        RulesCase{"Utf16OddLastByte", Utf16(u"ab", false) + "c", {"ab?"}},
        RulesCase{"Utf16MarkOnly", Utf16(u"", true), {""}},
        RulesCase{"Utf16CtrlZ", Utf16(u"a\u001Ab", false), {"a\x1A" "b"}},
        RulesCase{"OneMarkByteIsNoMark", "\xFF" "a\n", {"\xFF" "a"}}),
    [](const auto& row) { return row.param.name; });

// Every file has its limit: past it the reader stops and says so, however the bytes come.
TEST(TextFile, LimitsInBytesAndLines) {
  TempDir dir;
  TempDir::Write("f.txt", "1234567890\n");
  const auto errorOf = [](rtl::TextFile& f) -> std::optional<rtl::EInOutError> {
    try {
      ReadLines(f);
    } catch (const rtl::EInOutError& e) {
      EXPECT_EQ(f.Handle, -1);
      return e;
    }
    return std::nullopt;
  };
  rtl::TextFile f;
  rtl::AssignFile(f, "f.txt");
  f.Rules.ByteLimit = 11;
  EXPECT_FALSE(errorOf(f));
  f.Rules.ByteLimit = 10;
  auto e = errorOf(f);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Errno, EFBIG);
  EXPECT_EQ(e->Limit, 10u);
  EXPECT_FALSE(e->LimitInLines);
  EXPECT_EQ(e->Path, "f.txt");
  {
    // A file that grows as it is read (or standard input) is held to the limit all the same.
    f.Rules.ByteLimit = 1000;
    const ScopedRead endless([](int, void* buf, std::size_t count) {
      std::memset(buf, 'x', count);
      return static_cast<ssize_t>(count);
    });
    e = errorOf(f);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Errno, EFBIG);
    EXPECT_EQ(e->Line, 1u);
  }
  rtl::TextFile memory;
  memory.Rules.ByteLimit = 10;
  rtl::AssignText(memory, "1234567890\n");
  e = errorOf(memory);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Errno, EFBIG);

  TempDir::Write("f.txt", "a\nb\nc");
  f.Rules = {};
  f.Rules.LineLimit = 3;
  EXPECT_FALSE(errorOf(f));
  f.Rules.LineLimit = 2;
  e = errorOf(f);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Errno, EFBIG);
  EXPECT_TRUE(e->LimitInLines);
  EXPECT_EQ(e->Limit, 2u);
  EXPECT_EQ(e->Line, 3u);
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
    // The cause as the system gave it, for a front end that words it itself.
    EXPECT_EQ(e.Errno, GetParam().err) << std::strerror(e.Errno);
    EXPECT_EQ(e.FileType, GetParam().fileType);
    EXPECT_EQ(e.CaseTwins.size(), GetParam().twins);
    if (!GetParam().path.empty()) {
      EXPECT_EQ(e.Path.rfind("данные/", 0), 0u) << e.Path;
    }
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
