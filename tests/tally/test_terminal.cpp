// Text on its way to a terminal: what steers it is shown, the rest passes as it is.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tally/Terminal.h"

namespace {

struct VisibleCase {
  const char* name;
  friend void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }
  std::string in;
  bool utf8;
  std::string out;
};

class Visible : public testing::TestWithParam<VisibleCase> {};

TEST_P(Visible, ShowsWhatWouldSteerATerminal) {
  EXPECT_EQ(tally::VisibleText(GetParam().in, GetParam().utf8), GetParam().out);
}

// A long output is made visible a piece at a time: cut anywhere, and byte by byte, the same text.
TEST_P(Visible, TheSameInPieces) {
  const std::string& in = GetParam().in;
  for (std::size_t cut = 0; cut <= in.size(); ++cut) {
    tally::VisiblePieces pieces(GetParam().utf8);
    std::string out(pieces.Take(std::string_view(in).substr(0, cut)));
    out += pieces.Take(std::string_view(in).substr(cut));
    out += pieces.Take({}, true);
    EXPECT_EQ(out, GetParam().out) << "cut at " << cut;
  }
  tally::VisiblePieces pieces(GetParam().utf8);
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) out += pieces.Take(std::string_view(in).substr(i, 1), i + 1 == in.size());
  if (in.empty()) out += pieces.Take({}, true);
  EXPECT_EQ(out, GetParam().out) << "byte by byte";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Terminal, Visible, testing::Values(
    VisibleCase{"PlainTextPasses", "КТ315Б\t120\n", true, "КТ315Б\t120\n"},
    VisibleCase{"CrLfLineEndsPass", "a;1\r\nb;2\r\n", false, "a;1\r\nb;2\r\n"},
    VisibleCase{"LoneCr", "a\rb", true, "a\\x0db"},
    VisibleCase{"EscapeSequence", "\x1b[2J\x1b]0;x\x07", true, "\\x1b[2J\\x1b]0;x\\x07"},
    VisibleCase{"NulAndDel", std::string("a\0b\x7f", 4), true, "a\\x00b\\x7f"},
    VisibleCase{"C1InUtf8", "a\xC2\x9B" "1m\xC2\x80\xC2\x9F", true, "a\\u009b1m\\u0080\\u009f"},
    VisibleCase{"LettersNextToC1Pass", "\xC2\xA0\xC2\xAB", true, "\xC2\xA0\xC2\xAB"},
    VisibleCase{"Windows1251HasNoC1", "\xC2\x9B\x98", false, "\xC2\x9B\x98"},
    VisibleCase{"TruncatedC2AtTheEnd", "a\xC2", true, "a\xC2"},
    VisibleCase{"CrAtTheEnd", "a\r", true, "a\\x0d"},
    VisibleCase{"C2BeforeC1", "\xC2\xC2\x85\r\r\n", true, "\xC2\\u0085\\x0d\r\n"}),
    [](const testing::TestParamInfo<VisibleCase>& p) { return std::string(p.param.name); });
// clang-format on

}  // namespace
