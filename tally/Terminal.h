#pragma once
// What a command-line program prints: text a terminal cannot be steered by, and a standard output
// whose failure is never an exit status of 0.
#include <string>
#include <string_view>

namespace tally {

// The text with every control character a terminal would act on written visibly: C0 other than
// TAB and line ends (a CR only before an LF) and DEL as "\x1b", and, in UTF-8 text, C1 (U+0080 to
// U+009F) as "\u009b". Windows-1251 text has no C1: its bytes 0x80-0x9F are letters and signs.
std::string VisibleText(std::string_view text, bool utf8);

// VisibleText for a text that comes in pieces, as a long output is written: the same bytes as
// VisibleText of the whole. A CR or, in UTF-8, a 0xC2 at the end of a piece waits for the next one,
// which decides what it is.
class VisiblePieces {
 public:
  explicit VisiblePieces(bool utf8) : utf8_(utf8) {}
  // The visible text of what can be decided so far, `last` for the final piece; valid until the next call.
  std::string_view Take(std::string_view piece, bool last = false);

 private:
  bool utf8_;
  std::string held_, out_;
};

// Writes all the bytes to standard output and flushes it. False when it did not take them; the
// reason is kept for the report at exit.
bool WriteStandardOutput(std::string_view bytes);

// Called once from main. At exit, a standard output that did not take all its text (help
// included, e.g. into /dev/full) is reported in Russian and the exit status becomes
// `failureStatus`; a closed pipe ends the program the same way, quietly, as Unix tools do.
void GuardStandardOutput(const char* program, int failureStatus);

}  // namespace tally
