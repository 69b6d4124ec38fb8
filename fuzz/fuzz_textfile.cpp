// The reader, the data-line test and the field split against the plain model, with the rules of a
// group file (Ctrl-Z ends it); then the same bytes with the rules of a list or a price file (Ctrl-Z
// a byte like any other, UTF-16 after its byte order mark) against the model of those, each line's
// stray bytes counted as the model counts them.
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "reference/DataLine.h"
#include "rtl/TextFile.h"

using namespace reference;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string& path = fuzz::Memory().Serve("data.txt", in, fuzz::BlockFor(size));
  const std::vector<std::string> expected = fuzz::ModelDecoded(fuzz::ModelLines(in));

  rtl::TextFile f;
  rtl::AssignNativeFile(f, path);
  rtl::Reset(f);
  std::string line;
  RecordFields fields;
  std::size_t n = 0;
  do {
    rtl::ReadLn(f, line);
    if (n >= expected.size() || line != expected[n]) __builtin_trap();
    ++n;
    if (IsDataLine(line) != fuzz::ModelIsData(line)) __builtin_trap();
    fields.Split(line);
    // No byte lost or invented: the fields joined by '|' give the line back.
    std::string joined;
    std::size_t separators = 0;
    for (char c : line) separators += c == '|';
    const std::size_t reached = separators < 10 ? separators + 1 : 11;
    const std::vector<std::string> model = fuzz::ModelFields(line);
    for (std::size_t k = 0; k < 11; ++k) {
      if (k >= reached && !fields.Field[k].empty()) __builtin_trap();
      if (k < reached) joined += std::string(fields.Field[k]) + (k + 1 < reached ? "|" : "");
      if (fields.Field[k] != model[k]) __builtin_trap();
    }
    if (joined != line) __builtin_trap();
  } while (!rtl::Eof(f));
  rtl::CloseFile(f);
  if (n != expected.size()) __builtin_trap();

  // A list's rules, read from the file in pieces and from memory alike.
  std::vector<int> strays;
  bool utf8 = false;
  const std::vector<std::string> text = fuzz::ModelTextLines(in, &strays, &utf8);
  for (const bool fromMemory : {false, true}) {
    rtl::TextFile t;
    t.Rules = {false, true, 0, 0};
    if (fromMemory) rtl::AssignText(t, in);
    else rtl::AssignNativeFile(t, fuzz::Memory().Serve("data.txt", in, fuzz::BlockFor(size + 1)));
    rtl::Reset(t);
    std::size_t k = 0;
    do {
      rtl::ReadLn(t, line);
      if (k >= text.size() || line != text[k] || t.Decoder.StrayBytes() != strays[k]) __builtin_trap();
      ++k;
    } while (!rtl::Eof(t));
    if (k != text.size() || (rtl::DetectedEncoding(t) == rtl::TextEncoding::Utf8) != utf8) __builtin_trap();
  }
  return 0;
}
