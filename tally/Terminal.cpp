/*
 * Escapes the control bytes in text so that a terminal shows them instead of acting on them,
 * either for a whole text or for a text that arrives in pieces. It also makes a failed standard
 * output end the program with a failure status. AppendVisible does the escaping for both
 * VisibleText and VisiblePieces::Take. WriteStandardOutput keeps the first write error in g_error,
 * and CheckStandardOutput, which GuardStandardOutput registers with atexit, reads it when the
 * program exits.
 */
#include "tally/Terminal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tally/AtomicWrite.h"

namespace tally {

namespace {

// Appends the visible form of `text` to `out`; the count of bytes taken, which leaves a last byte
// that the next piece decides when this is not the last.
std::size_t AppendVisible(std::string& out, std::string_view text, bool utf8, bool last) {
  static const char kHex[] = "0123456789abcdef";
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A final CR or UTF-8 0xC2 is left for the caller, because only the byte after it decides what
    // it is. For example, the piece "a\r" returns 1, and the CR waits in held_.
    if (!last && i + 1 == text.size() && (b == '\r' || (utf8 && b == 0xC2))) break;
    const bool lineEnd = b == '\n' || (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
    if ((b < 0x20 && b != '\t' && !lineEnd) || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else if (utf8 && b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      const auto c = static_cast<unsigned char>(text[++i]);
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
  return i;
}

}  // namespace

std::string VisibleText(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  AppendVisible(out, text, utf8, true);
  return out;
}

std::string_view VisiblePieces::Take(std::string_view piece, bool last) {
  out_.clear();
  std::string_view text = piece;
  if (!held_.empty()) {  // a rare byte: the piece is copied behind it
    held_.append(piece);
    text = held_;
  }
  const std::size_t taken = AppendVisible(out_, text, utf8_, last);
  std::string rest(text.substr(taken));  // a byte at most
  held_ = std::move(rest);
  return out_;
}

namespace {
const char* g_program = "";
int g_failureStatus = 2;
int g_error = 0;

extern "C" void CheckStandardOutput() {
  int err = g_error;
  // fflush also pushes out text still in the buffer. Its errno counts only when no earlier write
  // has already recorded a reason, so the first failure is the one reported.
  if (std::fflush(stdout) != 0 && err == 0) err = errno;
  if (err == 0 && std::ferror(stdout)) err = EIO;
  if (err == 0) return;
  if (err != EPIPE) std::fprintf(stderr, "%s: стандартный вывод не записан: %s\n", g_program, ErrnoText(err).c_str());
  // _Exit ends the process at once, without running the remaining atexit handlers or flushing the
  // streams again.
  std::_Exit(g_failureStatus);
}
}  // namespace

bool WriteStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return true;
  if (g_error == 0) g_error = errno ? errno : EIO;
  return false;
}

void GuardStandardOutput(const char* program, int failureStatus) {
  g_program = program;
  g_failureStatus = failureStatus;
  std::atexit(CheckStandardOutput);
}

}  // namespace tally
