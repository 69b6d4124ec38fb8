#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ReadLines.h"
#include "TempDir.h"
#include "rtl/Cp1251.h"
#include "rtl/Encoding.h"
#include "rtl/TextFile.h"

using namespace rtl::literals;

namespace {

using rtl::TextEncoding;

struct Read {
  std::vector<std::string> lines;
  TextEncoding encoding;
};

// Every line through the reader, the way the loader reads.
Read ReadAll(const std::string& bytes) {
  TempDir dir;
  TempDir::Write("f.txt", bytes);
  rtl::TextFile f;
  rtl::AssignFile(f, "f.txt");
  Read r;
  r.lines = ReadLines(f);
  r.encoding = rtl::DetectedEncoding(f);
  return r;
}

const std::string kBom = "\xEF\xBB\xBF";
const std::string kAllLettersUtf8 =
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
const std::string kAllLettersCp = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp;

struct EncodingCase {
  const char* name;
  friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::vector<std::string> lines;
  TextEncoding encoding;
};

class Detector : public testing::TestWithParam<EncodingCase> {};

TEST_P(Detector, DecodesLinesToWindows1251) {
  const Read r = ReadAll(GetParam().bytes);
  EXPECT_EQ(r.lines, GetParam().lines);
  EXPECT_EQ(r.encoding, GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, Detector,
    testing::Values(
        EncodingCase{"AllLettersUtf8", kAllLettersUtf8 + "\r\n", {kAllLettersCp}, TextEncoding::Utf8},
        EncodingCase{"AllLettersCp1251", kAllLettersCp + "\r\n", {kAllLettersCp}, TextEncoding::Cp1251},
        EncodingCase{"BomThenUtf8", kBom + "КТ315Б|1\r\n", {"КТ315Б|1"_cp}, TextEncoding::Utf8},
        EncodingCase{"BomOnly", kBom, {""}, TextEncoding::Utf8},
        // A byte order mark decides even when the first line with high bytes has no Cyrillic letter.
        EncodingCase{"BomThenMicro", kBom + "5 \xC2\xB5" "F\n", {"5 \xB5" "F"}, TextEncoding::Utf8},
        EncodingCase{"AsciiThenUtf8", "12|ab\nКТ\n", {"12|ab", "КТ"_cp}, TextEncoding::Utf8},
        EncodingCase{"OnlyAscii", "12|ab\r\n34\r\n", {"12|ab", "34"}, TextEncoding::Undecided},
        // Characters the code page lacks become '?', one per character whatever its length.
        EncodingCase{"OutsideCp1251", "Ж ≈ 中 \xF0\x9F\x98\x80|1\n", {"Ж ? ? ?|1"_cp}, TextEncoding::Utf8},
        EncodingCase{"ThreeByteInCp1251", "№ 5 – «Т»\n", {"№ 5 – «Т»"_cp}, TextEncoding::Utf8},
        // Later lines that are not UTF-8 are taken as Windows-1251 as they stand.
        EncodingCase{"Utf8ThenInvalid", "Резистор\n" + "Резистор"_cp.operator std::string() + "\nок\n",
                     {"Резистор"_cp, "Резистор"_cp, "ок"_cp}, TextEncoding::Utf8},
        // Valid UTF-8 without a Russian letter is Windows-1251 text too ("Вµ"): it decides nothing,
        // and a later line decides for itself.
        EncodingCase{"Utf8WithoutCyrillic", "5 \xC2\xB5" "F\nЖ\n", {"5 \xC2\xB5" "F", "Ж"_cp}, TextEncoding::Utf8},
        EncodingCase{"Utf8WithoutCyrillicAlone", "5 \xC2\xB5" "F\n", {"5 \xC2\xB5" "F"}, TextEncoding::Undecided},
        // One stray byte in the first line that is not ASCII: the text stays UTF-8, the byte
        // becomes '?', and the lines after it read right.
        EncodingCase{"StrayByteInTheFirstLine", "КТ315Б\xFF;1\nД9Б;2\n", {"КТ315Б?;1"_cp, "Д9Б;2"_cp}, TextEncoding::Utf8},
        // Lines of both encodings, in either order: each reads right.
        EncodingCase{"Cp1251ThenUtf8", "КТ315Б;1\n"_cp.operator std::string() + "Д9Б;2\nК10-17;3\n",
                     {"КТ315Б;1"_cp, "Д9Б;2"_cp, "К10-17;3"_cp}, TextEncoding::Cp1251},
        EncodingCase{"MixedLineByLine", "Ж\n" + "Резистор"_cp.operator std::string() + "\nКТ\n" + "ёмкость"_cp.operator std::string() + "\n",
                     {"Ж"_cp, "Резистор"_cp, "КТ"_cp, "ёмкость"_cp}, TextEncoding::Utf8},
        // Spaces the code page lacks become its no-break space, not '?'.
        EncodingCase{"NarrowNoBreakSpace", "5\u202F868 Ж\n", {"5\u00A0868 Ж"_cp}, TextEncoding::Utf8},
        // Р (0xD0) followed by Ё (0xA8) is valid UTF-8 by itself; one more letter settles it.
        EncodingCase{"Cp1251LookingLikeUtf8Pair", "РЁВ\n"_cp.operator std::string(), {"РЁВ"_cp},
                     TextEncoding::Cp1251},
        // One Russian letter decides: a part name in UTF-8 may hold only one ("С2-23"). The same
        // bytes as Windows-1251 «С…» are read the UTF-8 way, as «х»: either reading is right.
        EncodingCase{"OneLetterDecides", "С2-23 5\n", {"С2-23 5"_cp}, TextEncoding::Utf8},
        EncodingCase{"Cp1251PairThatIsALetter", "С…\n"_cp.operator std::string(), {"х"_cp}, TextEncoding::Utf8},
        EncodingCase{"TruncatedUtf8", "К\xD0\n", {"\xD0\x9A\xD0"}, TextEncoding::Cp1251},
        EncodingCase{"OverlongIsInvalid", "\xC0\xAF\xD0\x9A\n", {"\xC0\xAF\xD0\x9A"}, TextEncoding::Cp1251}));

// The line rules work on the raw bytes, so a UTF-8 file splits exactly like its Windows-1251 twin.
struct LineCase {
  const char* name;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
  std::string utf8;
};

class Utf8LineRules : public testing::TestWithParam<LineCase> {};

TEST_P(Utf8LineRules, SameLinesAsWindows1251) {
  const std::string utf8 = GetParam().utf8;
  const std::string cp = rtl::Utf8ToCp1251(utf8);
  EXPECT_EQ(ReadAll(utf8).lines, ReadAll(cp).lines);
  EXPECT_EQ(ReadAll(kBom + utf8).lines, ReadAll(cp).lines);
}

INSTANTIATE_TEST_SUITE_P(Reader, Utf8LineRules,
                         testing::Values(LineCase{"CrLf", "Ан\r\nБ\r\n"}, LineCase{"LoneLf", "Ан\nБ\n"},
                                         LineCase{"LoneCr", "Ан\rБ"}, LineCase{"CtrlZ", "Ан\r\nБ\x1A" "В\r\n"},
                                         LineCase{"EmptyLines", "\r\n\nЖ"}, LineCase{"NoFinalEnd", "Ж|1"}));

TEST(Reader, LongUtf8LineAcrossBufferBlocks) {
  std::string line;
  while (line.size() < 200'000) line += "Ёж|";  // a two-byte character falls on every block edge
  const Read r = ReadAll(line + "\r\nБ");
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], rtl::Utf8ToCp1251(line));
  EXPECT_EQ(r.lines[1], "Б"_cp);
}

// The shipped data are Windows-1251 and must read as they always did.
TEST(Reader, SampleDataStayWindows1251) {
  const std::filesystem::path folder = std::filesystem::path(DRAGMET_SOURCE_DIR) / "sample" / "данные";
  int files = 0;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    rtl::TextFile f;
    rtl::AssignNativeFile(f, item.path().string());
    rtl::Reset(f);
    std::string line;
    do rtl::ReadLn(f, line);
    while (!rtl::Eof(f));
    EXPECT_EQ(rtl::DetectedEncoding(f), TextEncoding::Cp1251) << item.path();
    ++files;
  }
  EXPECT_EQ(files, 8);
}

TEST(Reader, ReopeningDetectsAfresh) {
  TempDir dir;
  TempDir::Write("f.txt", "Ж\n");
  rtl::TextFile f;
  rtl::AssignFile(f, "f.txt");
  rtl::Reset(f);
  std::string line;
  rtl::ReadLn(f, line);
  EXPECT_EQ(rtl::DetectedEncoding(f), TextEncoding::Utf8);
  TempDir::Write("f.txt", "Ж\n"_cp.operator std::string());
  rtl::Reset(f);
  rtl::ReadLn(f, line);
  EXPECT_EQ(line, "Ж"_cp);
  EXPECT_EQ(rtl::DetectedEncoding(f), TextEncoding::Cp1251);
}

TEST(Reader, TextAfterCtrlZ) {
  const auto after = [](const std::string& bytes) {
    TempDir dir;
    TempDir::Write("f.txt", bytes);
    rtl::TextFile f;
    rtl::AssignFile(f, "f.txt");
    rtl::Reset(f);
    std::string line;
    do rtl::ReadLn(f, line);
    while (!rtl::Eof(f));
    return rtl::TextAfterCtrlZ(f);
  };
  EXPECT_FALSE(after("a\r\nb\r\n"));
  EXPECT_FALSE(after("a\r\n\x1A"));
  EXPECT_FALSE(after("a\r\n\x1A\r\n \x1A"));
  EXPECT_TRUE(after("a\r\n\x1A" "b"));
  EXPECT_TRUE(after("a\x1A\r\n" + std::string(100'000, '\n') + "x"));  // past the first block
}

// The decoder counts the bytes of a UTF-8 line that start no sequence, so a reader can report it.
TEST(LineDecoder, CountsStrayBytesOfTheLastLine) {
  rtl::LineDecoder d;
  const struct {
    std::string line;
    int stray;
  } lines[] = {{"КТ\xFF\xFE" "315Б", 2}, {"ok", 0}, {"Д9Б", 0}, {"Резистор"_cp, 0}, {"Д\x80Б\xC0Г", 2}};
  for (const auto& [text, stray] : lines) {
    std::string line = text;
    d.Decode(line);
    EXPECT_EQ(d.StrayBytes(), stray) << text;
  }
  EXPECT_EQ(d.Encoding(), TextEncoding::Utf8);
  EXPECT_EQ(d.DecidingLine(), 1);
}

TEST(IsValidUtf8, Table) {
  EXPECT_TRUE(rtl::IsValidUtf8(""));
  EXPECT_TRUE(rtl::IsValidUtf8("abc Ж ≈ \xF0\x9F\x98\x80"));
  EXPECT_FALSE(rtl::IsValidUtf8("\x80"));
  EXPECT_FALSE(rtl::IsValidUtf8("\xC1\xBF"));          // overlong
  EXPECT_FALSE(rtl::IsValidUtf8("\xE0\x80\xAF"));      // overlong
  EXPECT_FALSE(rtl::IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(rtl::IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(rtl::IsValidUtf8("\xE2\x82"));          // cut short
}

}  // namespace
