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
    VisibleCase{"TruncatedC2AtTheEnd", "a\xC2", true, "a\xC2"}),
    [](const testing::TestParamInfo<VisibleCase>& p) { return std::string(p.param.name); });
// clang-format on

}  // namespace
