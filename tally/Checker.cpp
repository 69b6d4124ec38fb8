#include "tally/Checker.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "reference/DataFolder.h"
#include "reference/DataLine.h"
#include "reference/FoldSearchKey.h"
#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "tally/Catalogue.h"
#include "tally/Decimal.h"
#include "tally/Key.h"
#include "tally/Metal.h"

namespace tally {
namespace {

struct DataRow {
  int line;
  PerMetal<Figure> figures;
};

bool SameCounts(const PerMetal<Figure>& a, const PerMetal<Figure>& b) {
  for (std::size_t i = 0; i < MetalCount; ++i)
    if (a[i].IsBad() != b[i].IsBad() || a[i].Count() != b[i].Count()) return false;
  return true;
}

// Cyrillic letters the search folds to Latin: a name holding one is written unlike the classic files.
std::string LookalikeLetters(std::string_view name) {
  std::string letters;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0xC0) continue;
    AnsiString one(1, c);
    reference::FoldSearchKey(one);
    if (static_cast<unsigned char>(one[0]) < 0x80 && letters.find(c) == std::string::npos) letters += c;
  }
  return letters;
}

Decimal Median(std::vector<Decimal> v) {
  std::sort(v.begin(), v.end());
  const std::size_t mid = v.size() / 2;
  if (v.size() % 2) return v[mid];
  return ((v[mid - 1] + v[mid]) * 5).DividedByPow10(1);
}

void CheckFile(int group, const std::string& path, std::vector<Finding>& out) {
  const auto add = [&](int line, const char* code, std::string message) {
    out.push_back({path, line, code, std::move(message)});
  };
  const auto note = [&](int line, const char* code, std::string message) {
    out.push_back({path, line, code, "для сведения: " + std::move(message), true});
  };
  rtl::TextFile file;
  std::vector<DataRow> rows;
  std::map<std::string, DataRow> firstOfKey;
  int n = 0;
  try {
    rtl::AssignNativeFile(file, path);
    rtl::Reset(file);
    AnsiString line;
    reference::RecordFields fields;
    do {
      rtl::ReadLn(file, line);
      ++n;
      if (!reference::IsDataLine(line)) continue;
      const auto separators = std::count(line.begin(), line.end(), '|');
      if (separators != 10)
        add(n, "fields", "в строке данных " + std::to_string(separators) + " разделителей «|» вместо 10");
      fields.Split(line);
      DataRow row{n, {}};
      for (const Metal m : AllMetals) {
        const std::string_view text = fields.Field[4 + Index(m)];
        const Figure f = ParseFigure(text);
        row.figures[Index(m)] = f;
        const std::string metal(Info(m).Russian);
        if (f.IsBad())
          add(n, "number", metal + ": «" + rtl::Cp1251ToUtf8(text) + "» не число (мг на штуку, не больше 1000000, до 9 знаков после запятой)");
        else if (f.value.Sign() < 0)
          add(n, "negative", metal + ": отрицательное содержание " + f.value.ToString(','));
      }
      std::string_view name = fields.Field[3];
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      if (const std::string letters = LookalikeLetters(name); !letters.empty())
        note(n, "lookalike", "в наименовании «" + rtl::Cp1251ToUtf8(name) + "» русские буквы " +
                                 rtl::Cp1251ToUtf8(letters) + ", похожие на латинские; поиск находит его в любой записи");
      const std::string key = Key(name);
      if (!key.empty()) {
        const auto [it, fresh] = firstOfKey.try_emplace(key, row);
        if (!fresh && !SameCounts(it->second.figures, row.figures))
          add(n, "duplicate", "«" + rtl::Cp1251ToUtf8(name) + "» уже есть в строке " + std::to_string(it->second.line) +
                                  " с другими цифрами");
      }
      rows.push_back(row);
    } while (!rtl::Eof(file));
    // A Ctrl-Z that starts a line ends the file before ReadLn sees it: it stands on the next line.
    const int ctrlZLine = file.CtrlZSeen ? n : n + 1;
    if (rtl::TextAfterCtrlZ(file)) add(ctrlZLine, "after-eof", "после знака конца файла (Ctrl-Z) есть текст: он не читается");
    if (rtl::DetectedEncoding(file) == rtl::TextEncoding::Utf8)
      note(file.Decoder.DecidingLine(), "utf8", "файл в кодировке UTF-8; программы читают его так же, как Windows-1251");
    rtl::CloseFile(file);
  } catch (const rtl::EInOutError& e) {
    if (e.ErrorCode == 2 || e.ErrorCode == 3)
      add(0, "missing-file", "нет файла группы «" + GroupCaption(group) + "»");
    else
      add(0, "unreadable", "файл не читается: " + ReadErrorReason(e.ErrorCode));
    return;
  }
  if (rows.empty()) add(0, "no-data", "в файле нет ни одной строки данных");

  for (const Metal m : AllMetals) {
    std::vector<Decimal> positive;
    for (const DataRow& r : rows)
      if (!r.figures[Index(m)].IsBad() && r.figures[Index(m)].value.Sign() > 0) positive.push_back(r.figures[Index(m)].value);
    if (positive.empty()) continue;
    const Decimal limit = Median(positive) * 1000;
    for (const DataRow& r : rows) {
      const Figure& f = r.figures[Index(m)];
      if (!f.IsBad() && f.value.Sign() > 0 && f.value >= limit)
        add(r.line, "units", std::string(Info(m).Russian) + ": " + f.value.ToString(',') +
                                 " мг в 1000 и более раз больше медианы группы (" + Median(positive).ToString(',') +
                                 "): возможно, граммы вместо миллиграммов");
    }
  }
}

}  // namespace

std::vector<Finding> CheckGroupFile(int group, const std::string& path) {
  std::vector<Finding> out;
  CheckFile(group, path, out);
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
  return out;
}

std::vector<Finding> Check(const std::string& folder) {
  std::vector<Finding> out;
  for (int group = 1; group <= 8; ++group) {
    std::vector<Finding> file = CheckGroupFile(group, reference::GroupFilePath(folder, group));
    out.insert(out.end(), std::make_move_iterator(file.begin()), std::make_move_iterator(file.end()));
  }
  return out;
}

}  // namespace tally
