// Writes a large group file in the layout of the real ones: Windows-1251, CR LF, a title, column
// headings and rulers (no ASCII digit in any of them), section headings now and then, and data
// lines "| number | decimal number | name | Au | Ag | Pt | Pd | Ru | Ta | note" with spaces around
// the values. Every fifth name, on average, holds the fragment "KT3" (Latin K and T) and no other
// text of the file does, so `grep -c KT3` counts exactly the lines a search for it finds.
//
//   gen_group LINES OUT [SEED [TAG]]
//
// The same arguments always give the same bytes. With TAG every name ends in "/TAG.N" (N the
// running number), so that no two names of the file, nor of files with other tags, share a lookup
// key: a list tallied against such files matches every name it takes from them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Rng.h"
#include "rtl/Cp1251.h"

namespace {

using bench::Rng;

std::vector<std::string> Cp(std::initializer_list<std::string_view> utf8) {
  std::vector<std::string> out;
  for (auto s : utf8) out.push_back(rtl::Utf8ToCp1251(s));
  return out;
}

// The letters A B C E H K M O P T X are written as Latin capitals in names, as the files do; the
// other capitals are Cyrillic.
struct Words {
  std::vector<std::string> suffix = Cp({"", "", "A", "Б", "B", "Г", "Д", "E", "Ж", "И", "K", "Л", "M"});
  std::vector<std::string> resistors = Cp({"MЛT-", "OMЛT-", "C2-23-", "C2-33H-", "C1-4-"});
  std::vector<std::string> ratings = Cp({"0,125", "0,25", "0,5", "1", "2"});
  std::vector<std::string> chips = Cp({"ЛA", "ЛE", "TM", "ИE", "УД", "PУ", "ИP", "KП"});
  std::vector<std::string> tubes = Cp({"Ж", "H", "П", "C", "Э"});
  std::vector<std::string> decPrefix = Cp({"АЕЯР", "ОЖ", "бК", "аА", "ШК", "ЯЫ", "ГИ"});
  std::vector<std::string> notes = Cp({"", "", "", "", "", "", "пример", "на шт.", "по ТУ", "выводы", "кроме вып. Б"});
  std::vector<std::string> sections = Cp({
      "Раздел: изделия общего применения", "Раздел: изделия повышенной надёжности",
      "Приборы в пластмассовом корпусе", "Приборы в металлостеклянном корпусе",
      "Изделия, снятые с производства"});
  std::string title = rtl::Utf8ToCp1251(
      "Перечень: содержание драгоценных металлов в изделиях, миллиграммов на единицу");
  std::string heading = rtl::Utf8ToCp1251(
      "| № п/п | Децимальный номер | Наименование | Золото | Серебро | Платина | Палладий "
      "| Рутений | Тантал | Примечание");
  std::string ruler = std::string(100, '=');
  std::string rule = "+--------+--------------+-----------+-------+-------+-----+-----+-----+-----+-------";
};

void Num(std::string& out, Rng& r, unsigned lo, unsigned hi) {
  out += std::to_string(lo + r.Below(hi - lo + 1));
}

void Name(std::string& out, Rng& r, const Words& w, bool kt3) {
  if (kt3) {  // KT315Б, KT361Г ...
    out += "KT3";
    Num(out, r, 10, 99);
    out += r.Pick(w.suffix);
    return;
  }
  switch (r.Below(8)) {
    case 0: out += "KT"; out += "689"[r.Below(3)]; Num(out, r, 10, 99); out += r.Pick(w.suffix); break;
    case 1: out += "K50-"; Num(out, r, 6, 53); break;                               // K50-35
    case 2: out += "K10-"; Num(out, r, 7, 79); out += r.Pick(w.suffix); break;      // K10-17Б
    case 3: out += r.Pick(w.resistors); out += r.Pick(w.ratings); break;            // MЛT-0,25
    case 4: Num(out, r, 1, 2); out += rtl::Utf8ToCp1251("Д"); Num(out, r, 100, 999); out += r.Pick(w.suffix); break;  // 2Д522Б
    case 5: out += "K"; Num(out, r, 140, 1564); out += r.Pick(w.chips); Num(out, r, 1, 20); break;  // K155ЛA3
    case 6: Num(out, r, 1, 6); out += r.Pick(w.tubes); Num(out, r, 1, 29); out += rtl::Utf8ToCp1251("П"); break;  // 6Ж1П
    default: out += "PK"; Num(out, r, 100, 399); out += r.Pick(w.suffix); break;  // PK169
  }
}

// Quantities as the files write them: empty, a whole number, or with a decimal comma.
void Qty(std::string& out, Rng& r, unsigned nonZeroPercent) {
  if (r.Percent(30)) return;
  if (!r.Percent(nonZeroPercent)) { out += '0'; return; }
  switch (r.Below(3)) {
    case 0: Num(out, r, 1, 40); break;
    case 1: Num(out, r, 0, 9); out += ','; Num(out, r, 1, 9); break;
    default: out += "0,0"; Num(out, r, 1, 99); break;
  }
}

void Pad(std::string& out, std::size_t from, std::size_t width) {
  if (out.size() - from < width) out.append(width - (out.size() - from), ' ');
}

void DataLine(std::string& out, Rng& r, const Words& w, unsigned number, bool kt3, const std::string& tag) {
  const std::string n = std::to_string(number);
  out += "| ";
  if (n.size() < 6) out.append(6 - n.size(), ' ');  // right-aligned, as the files have it
  out += n;
  out += " | ";
  std::size_t at = out.size();
  if (r.Percent(60)) {  // decimal number, e.g. аА0.339.190
    out += r.Pick(w.decPrefix);
    out += "0.";
    Num(out, r, 300, 799);
    out += '.';
    Num(out, r, 100, 999);
  }
  Pad(out, at, 12);
  out += " | ";
  at = out.size();
  Name(out, r, w, kt3);
  if (!tag.empty()) {
    out += '/';
    out += tag;
    out += '.';
    out += n;
  }
  Pad(out, at, 10);
  static constexpr unsigned kNonZero[6] = {25, 85, 5, 20, 3, 10};  // Au Ag Pt Pd Ru Ta
  for (unsigned m : kNonZero) {
    out += " | ";
    Qty(out, r, m);
  }
  out += " | ";
  out += r.Pick(w.notes);
  out += "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s LINES OUT [SEED [TAG]]\n", argv[0]);
    return 2;
  }
  const unsigned long lines = std::strtoul(argv[1], nullptr, 10);
  const char* outPath = argv[2];
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20240611;
  const std::string tag = argc > 4 ? argv[4] : "";
  Rng r(seed ^ (lines * 0x9E3779B97F4A7C15ull));
  const Words w;

  std::FILE* out = std::fopen(outPath, "wb");
  if (!out) {
    std::perror(outPath);
    return 1;
  }
  std::string buf;
  buf.reserve(1 << 20);
  auto line = [&buf](const std::string& s) { buf += s; buf += "\r\n"; };
  line(w.title);
  line(w.ruler);
  line(w.heading);
  line(w.rule);

  unsigned long matches = 0;
  unsigned long nextSection = 200 + r.Below(800);
  for (unsigned long i = 1; i <= lines; ++i) {
    if (i == nextSection) {  // a section heading between the rows
      line("");
      line(r.Pick(w.sections));
      line(w.rule);
      nextSection += 200 + r.Below(800);
    }
    const bool kt3 = r.Below(5) == 0;
    matches += kt3;
    DataLine(buf, r, w, static_cast<unsigned>(i), kt3, tag);
    if (buf.size() > (1u << 20) - 256) {
      std::fwrite(buf.data(), 1, buf.size(), out);
      buf.clear();
    }
  }
  line(w.ruler);
  std::fwrite(buf.data(), 1, buf.size(), out);
  const long bytes = std::ftell(out);
  if (std::fclose(out) != 0) {
    std::perror(outPath);
    return 1;
  }
  std::printf("%s: %lu data lines, %lu with KT3, %ld bytes\n", outPath, lines, matches, bytes);
  return 0;
}
