#pragma once
// The one encoding detector for every text the program reads: data files, lists, price files.
//
// A text is read line by line, each line on its own evidence, so that one stray byte never turns
// a whole file into mojibake and a list that mixes the two encodings reads every line right. A line
// holding bytes above 127 is UTF-8 when its well-formed UTF-8 sequences hold more Russian letters
// (А..я, Ё, ё) than it has bytes that start no sequence (as many will do in a text that is UTF-8
// already); a line of well-formed UTF-8 without a Russian letter is UTF-8 only in a UTF-8 text.
// Every other line is Windows-1251 as it stands. Ordinary Windows-1251 text is never mistaken: its
// letters make no well-formed sequence, bar a capital Р or С followed by certain signs.
//
// The text's own encoding is UTF-8 after a byte order mark, else that of the first line that
// settles one. A line read as UTF-8 is turned into Windows-1251: a character the code page lacks
// becomes '?', and so does each stray byte, which StrayBytes counts so the line can be reported.
#include <string>
#include <string_view>

namespace rtl {

enum class TextEncoding {
  Undecided,  // only ASCII so far, or lines either reading fits: both readings agree
  Cp1251,
  Utf8,
};

// Decides on the lines of one text as they come, and decodes each into Windows-1251 in place.
// Lines are given without their line ends (CR, LF and Ctrl-Z never occur inside a UTF-8 character,
// so the line rules work on the raw bytes).
class LineDecoder {
 public:
  // The next line of the text, raw on entry and Windows-1251 on return. The byte order mark at the
  // start of the first line is removed.
  void Decode(std::string& line) {
    ++lines_;
    stray_ = 0;
    // A Russian letter in UTF-8 starts with D0 or D1: a line of a Windows-1251 text without either
    // stays as it is, at the cost of one look (most lines of a large data file).
    if (state_ == TextEncoding::Cp1251 ? MayHoldRussianLetter(line) : lines_ == 1 || HasHighByte(line))
      DecodeSlow(line);
  }

  TextEncoding Encoding() const { return state_; }
  // The 1-based number of the line that settled the text's encoding; 0 while undecided.
  int DecidingLine() const { return decidingLine_; }
  // The stray bytes of the last line given, each written as '?'; 0 unless it was read as UTF-8.
  int StrayBytes() const { return stray_; }

  // The text is UTF-8 from its start, as a UTF-16 text is once the reader has turned it into UTF-8.
  void StartAsUtf8() {
    state_ = TextEncoding::Utf8;
    decidingLine_ = 1;
  }
  void Restart() { *this = LineDecoder(); }

 private:
  static bool HasHighByte(std::string_view line);
  static bool MayHoldRussianLetter(std::string_view line);
  void DecodeSlow(std::string& line);

  TextEncoding state_ = TextEncoding::Undecided;
  int lines_ = 0;
  int decidingLine_ = 0;
  int stray_ = 0;
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace rtl
