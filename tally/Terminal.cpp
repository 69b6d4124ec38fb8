#include "tally/Terminal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tally/AtomicWrite.h"

namespace tally {

std::string VisibleText(std::string_view text, bool utf8) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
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
  return out;
}

namespace {
const char* g_program = "";
int g_failureStatus = 2;
int g_error = 0;

extern "C" void CheckStandardOutput() {
  int err = g_error;
  if (std::fflush(stdout) != 0 && err == 0) err = errno;
  if (err == 0 && std::ferror(stdout)) err = EIO;
  if (err == 0) return;
  if (err != EPIPE) std::fprintf(stderr, "%s: стандартный вывод не записан: %s\n", g_program, ErrnoText(err).c_str());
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
