// Writes a list of parts («опись») for the tally benchmark, from the names in a data folder's eight
// group files (read with the program's reader and line rules):
//
//   gen_list DATA_DIR LINES OUT [SEED]
//   gen_list --group-file-name TAB      prints the catalogue's file name of a group, for scripts
//
// UTF-8 (as an editor of today saves it), LF line ends. Lines are "name;quantity" (half of them),
// "name<TAB>quantity", "name quantity" or "name quantity шт"; about one in a hundred is a comment and
// one in a hundred names no part at all (unmatched). Quantities 1..1000. The same arguments always
// give the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "reference/DataFolder.h"
#include "reference/DataLine.h"
#include "reference/GroupFile.h"
#include "Rng.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"

namespace {

using bench::Rng;

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--group-file-name") {
    const std::string name = reference::GroupFileName(std::atoi(argv[2]));
    if (name.empty()) return 2;
    std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s DATA_DIR LINES OUT [SEED]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const unsigned long lines = std::strtoul(argv[2], nullptr, 10);
  const char* outPath = argv[3];
  Rng r(argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 20261215);

  std::vector<std::string> names;  // UTF-8
  for (int tab = 1; tab <= 8; ++tab) {
    rtl::TextFile f;
    rtl::AssignNativeFile(f, reference::GroupFilePath(folder, tab));
    try {
      rtl::Reset(f);
      reference::RecordFields fields;
      reference::ForEachDataLine(f, [&](std::string_view line, std::uint64_t) {
        fields.Split(line);
        const auto name = rtl::TrimBlanks(fields.Field[reference::NameField]);
        if (!name.empty()) names.push_back(rtl::Cp1251ToUtf8(name));
      });
    } catch (const rtl::Exception& e) {
      std::fprintf(stderr, "%s: %s\n", reference::GroupFilePath(folder, tab).c_str(), e.Message.c_str());
      return 1;
    }
  }
  if (names.empty()) {
    std::fprintf(stderr, "no names in %s\n", folder.c_str());
    return 1;
  }

  std::string out;
  out.reserve(lines * 24);
  for (unsigned long i = 0; i < lines; ++i) {
    const unsigned kind = r.Below(100);
    if (kind == 0) {
      out += "# раздел " + std::to_string(i) + "\n";
      continue;
    }
    const std::string name = kind == 1 ? "НЕТ-ТАКОГО-" + std::to_string(i)
                                       : names[r.Below(static_cast<unsigned>(names.size()))];
    const std::string qty = std::to_string(1 + r.Below(1000));
    switch (r.Below(10)) {
      case 0: case 1: case 2: case 3: case 4: out += name + ";" + qty; break;
      case 5: case 6: out += name + "\t" + qty; break;
      case 7: case 8: out += name + " " + qty; break;
      default: out += name + " " + qty + " шт"; break;
    }
    out += '\n';
  }
  std::FILE* f = std::fopen(outPath, "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::perror(outPath);
    return 1;
  }
  std::printf("%s: %lu lines from %zu names, %zu bytes\n", outPath, lines, names.size(), out.size());
  return 0;
}
