#pragma once
// The one encoding detector for every text the program reads: data files, lists, price files.
//
// A text is UTF-8 when it starts with a UTF-8 byte order mark, or when the first line holding a
// byte above 127 is valid UTF-8 with at least one Russian letter (А..я, Ё, ё). Everything else is
// Windows-1251. A UTF-8 text is turned into Windows-1251 line by line: a character the code page
// lacks becomes '?', and a later line that is not valid UTF-8 is taken as Windows-1251 as it stands.
// Ordinary Windows-1251 text is never valid UTF-8 with a Cyrillic letter, so it is never mistaken.
#include <string>
#include <string_view>

namespace rtl {

enum class TextEncoding {
  Undecided,  // only ASCII so far: both readings agree
  Cp1251,
  Utf8,
};

// Decides on the lines of one text as they come, and decodes each into Windows-1251 in place.
// Lines are given without their line ends (CR, LF and Ctrl-Z never occur inside a UTF-8 character,
// so the line rules work on the raw bytes). Once the text is Windows-1251, a line costs one test.
class LineDecoder {
 public:
  // The next line of the text, raw on entry and Windows-1251 on return. The byte order mark at the
  // start of the first line is removed.
  void Decode(std::string& line) {
    if (state_ == TextEncoding::Cp1251) {
      first_ = false;
      return;
    }
    DecodeSlow(line);
  }

  TextEncoding Encoding() const { return state_; }
  bool BomSeen() const { return bom_; }
  // The 1-based number of the line that settled the encoding; 0 while undecided.
  int DecidingLine() const { return decidingLine_; }
  // Lines of a UTF-8 text that were not valid UTF-8 and were taken as Windows-1251.
  int FallbackLines() const { return fallbackLines_; }
  // Lines holding a character Windows-1251 lacks (written as '?').
  int LossyLines() const { return lossyLines_; }

  void Restart() { *this = LineDecoder(); }

 private:
  void DecodeSlow(std::string& line);

  TextEncoding state_ = TextEncoding::Undecided;
  bool first_ = true;
  bool bom_ = false;
  int lines_ = 0;
  int decidingLine_ = 0;
  int fallbackLines_ = 0;
  int lossyLines_ = 0;
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Decodes a whole text held in memory the same way, line by line (lines end at CR, CR LF or LF;
// the line ends are kept as they were).
std::string DecodeToCp1251(std::string_view text, TextEncoding* detected = nullptr);

const char* EncodingName(TextEncoding e);  // "undecided", "windows-1251", "utf-8"

}  // namespace rtl
