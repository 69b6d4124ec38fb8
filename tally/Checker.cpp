/*
 * Reads each group file of a data folder line by line and returns findings: problems that keep the
 * data from being read right, plus notes. Check walks the groups in tab order and calls
 * CheckGroupFile. CheckGroupFile runs CheckFile and then sorts by line. CheckFile opens the file
 * with the group reader's rules; a failure to open becomes its only finding. It then checks every
 * data line's separators, figures and name, and tracks each key's first row to catch duplicates.
 * After reading it checks for text after a Ctrl-Z and for UTF-8, and finally compares each metal's
 * figures with the group median to spot unit slips.
 */
#include "tally/Checker.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <iterator>
#include <map>

#include "reference/DataFolder.h"
#include "reference/DataLine.h"
#include "reference/FoldSearchKey.h"
#include "reference/GroupCatalogue.h"
#include "reference/GroupFile.h"
#include "rtl/Cp1251.h"
#include "rtl/FileCase.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "tally/Catalogue.h"
#include "tally/Decimal.h"
#include "tally/Key.h"
#include "tally/Limits.h"
#include "tally/Metal.h"
#include "tally/Reasons.h"

namespace tally {
namespace {

// One data line's number and parsed figures, kept until the whole file is read for the median
// pass.
struct DataRow {
  int line;
  PerMetal<Figure> figures;
};

// The first row of a name, with the text of each bad figure (kept in the file's list of them),
// which decides whether a later row of the name has the same figures.
struct FirstRow {
  DataRow row;
  // Views into CheckFile's deque of copies, because the line's own text does not outlive the
  // callback.
  PerMetal<std::string_view> badText;
};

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

// Takes a copy and sorts it. An even count averages the middle pair as (a + b) * 5 / 10: 2 and 3
// give 25, then 2.5. Callers pass at least three values, so mid - 1 is never out of range.
Decimal Median(std::vector<Decimal> v) {
  std::sort(v.begin(), v.end());
  const std::size_t mid = v.size() / 2;
  if (v.size() % 2) return v[mid];
  return ((v[mid - 1] + v[mid]) * 5).DividedByPow10(1);
}

// "\x09 (табуляция)": the first control character of a field, as a message shows it.
std::string ControlIn(std::string_view field) {
  for (const char c : field) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) continue;
    static const char kHex[] = "0123456789abcdef";
    std::string shown = std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
    if (b == '\t') shown += " (табуляция)";
    return shown;
  }
  return {};
}

// A finding for a file the reader would not read, or an empty one when the code is not its own.
Finding OpenFinding(int group, const std::string& path, const rtl::EInOutError& e) {
  // Codes are tried in a fixed order: case twins, then not a regular file, then EFBIG, then reader
  // codes 2 or 3; anything else stays "unreadable". The error's own path is preferred when it
  // carries one.
  Finding f{e.Path.empty() ? path : e.Path, 0, "unreadable", ""};
  if (e.CaseTwins.size() >= 2) f.Code = "two-files";
  else if (e.FileType) f.Code = "not-a-file";
  else if (e.Errno == EFBIG) f.Code = "too-large";
  else if (e.ErrorCode == 2 || e.ErrorCode == 3) f.Code = "missing-file";
  f.Message = f.Code == "missing-file" ? "нет файла группы «" + GroupCaption(group) + "»"
              : f.Code == "unreadable" ? "файл не читается: " + ReadErrorReason(e)
                                       : ReadErrorReason(e);
  return f;
}

void CheckFile(int group, const std::string& path, std::vector<Finding>& out) {
  // Replaced by the opened path once Reset succeeds. The lambdas capture it by reference, so every
  // later finding names the file actually read.
  std::string file = path;
  const auto add = [&](int line, const char* code, std::string message) {
    out.push_back({file, line, code, std::move(message)});
  };
  const auto note = [&](int line, const char* code, std::string message) {
    out.push_back({file, line, code, "для сведения: " + std::move(message), true});
  };
  rtl::TextFile text;
  text.Rules = GroupFileRules;
  std::vector<DataRow> rows;
  std::map<std::string, FirstRow> firstOfKey;
  std::deque<std::string> badTexts;  // elements never move
  try {
    rtl::AssignNativeFile(text, path);
    rtl::Reset(text);
    file = text.OpenedPath;
  } catch (const rtl::EInOutError& e) {
    out.push_back(OpenFinding(group, path, e));
    return;
  }
  // The reader took the name as written; a name beside it that differs only in case may be the
  // file the user edits.
  const std::size_t slash = file.rfind('/');
  // With no '/' the folder is empty and the whole path is the name. NamesFolding lists the names
  // that fold to this one, which it includes, so two or more means a twin exists.
  const std::string dir = slash == std::string::npos ? "" : file.substr(0, slash);
  const std::string fileName = file.substr(slash == std::string::npos ? 0 : slash + 1);
  if (const auto names = rtl::NamesFolding(dir, fileName); names.size() >= 2) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] != fileName) list += (list.empty() ? "«" : ", «") + names[i] + "»";
    add(0, "two-files",
        "рядом есть файл, чьё имя отличается только регистром букв: " + list + "; читается «" + fileName + "»");
  }
  try {
    reference::RecordFields fields;
    // Second callback of ForEachDataLine: reports the decoder's count of undecodable bytes for the
    // numbered line it is given.
    const auto strayBytes = [&](std::string_view, std::uint64_t number) {
      if (const int stray = text.Decoder.StrayBytes(); stray > 0)
        add(static_cast<int>(number), "bad-bytes",
            std::to_string(stray) + " байт в строке не читаются как UTF-8: они показаны как «?»");
    };
    reference::ForEachDataLine(
        text,
        [&](std::string_view line, std::uint64_t number) {
          const int n = static_cast<int>(number);
          // Counts separators in the raw line; the line is still split and checked when the count
          // is wrong.
          const auto separators = std::count(line.begin(), line.end(), '|');
          if (separators != 10)
            add(n, "fields", "в строке данных " + std::to_string(separators) + " разделителей «|» вместо 10");
          fields.Split(line);
          DataRow row{n, {}};
          PerMetal<std::string_view> figureText;
          for (const Metal m : AllMetals) {
            const std::string_view figure = fields.Field[reference::FirstMetalField + Index(m)];
            const std::string_view trimmed = rtl::TrimBlanks(figure);
            figureText[Index(m)] = trimmed;
            const Figure f = ParseFigure(trimmed);
            row.figures[Index(m)] = f;
            const std::string metal(Info(m).Russian);
            if (const std::string c = ControlIn(trimmed); !c.empty())
              add(n, "control", metal + ": в цифре управляющий знак " + c);
            // Negative is tested first, so a negative figure gets only the "negative" finding and
            // never also the "number" one. The "number" message quotes the untrimmed field.
            if (f.problem == NumberProblem::Negative)
              add(n, "negative", metal + ": отрицательное содержание " + f.value.ToString(','));
            else if (f.IsBad())
              add(n, "number",
                  metal + ": «" + rtl::Cp1251ToUtf8(figure) + "» — " + FigureProblemText(f.problem) +
                      " (мг на штуку, не больше 1000000, до 9 знаков после запятой)");
          }
          std::string_view name = rtl::TrimBlanks(fields.Field[reference::NameField]);
          if (name.empty()) add(n, "no-name", "в строке данных нет наименования");
          if (const std::string c = ControlIn(name); !c.empty())
            add(n, "control", "в наименовании «" + rtl::Cp1251ToUtf8(name) + "» управляющий знак " + c);
          if (const std::string letters = LookalikeLetters(name); !letters.empty())
            note(n, "lookalike",
                 "в наименовании «" + rtl::Cp1251ToUtf8(name) + "» русские буквы " + rtl::Cp1251ToUtf8(letters) +
                     ", похожие на латинские; поиск находит его в любой записи");
          // Duplicates are matched on Key(name), not the raw name; a name whose key is empty takes
          // no part.
          const std::string key = Key(name);
          if (!key.empty()) {
            const auto [it, fresh] = firstOfKey.try_emplace(key);
            FirstRow& first = it->second;
            if (fresh) {
              first.row = row;
              for (std::size_t i = 0; i < MetalCount; ++i)
                if (row.figures[i].IsBad()) first.badText[i] = badTexts.emplace_back(figureText[i]);
            } else if (!std::all_of(AllMetals.begin(), AllMetals.end(), [&](Metal m) {
                         const std::size_t i = Index(m);
                         // Compares the bad text as well as the parsed figure, so two rows with
                         // the same unreadable text are not reported as different.
                         return SameFigure(first.row.figures[i], first.badText[i], row.figures[i], figureText[i]);
                       })) {
              add(n, "duplicate",
                  "«" + rtl::Cp1251ToUtf8(name) + "» уже есть в строке " + std::to_string(first.row.line) +
                      " с другими цифрами");
            }
          }
          // Rows without a name or key are kept too; they still count for no-data and the median
          // pass.
          rows.push_back(row);
        },
        strayBytes);
    const int n = static_cast<int>(text.LinesRead);
    // A Ctrl-Z that starts a line ends the file before ReadLn sees it: it stands on the next line.
    const int ctrlZLine = text.CtrlZSeen ? n : n + 1;
    if (rtl::TextAfterCtrlZ(text))
      add(ctrlZLine, "after-eof", "после знака конца файла (Ctrl-Z) есть текст: он не читается");
    if (rtl::DetectedEncoding(text) == rtl::TextEncoding::Utf8)
      note(text.Decoder.DecidingLine(), "utf8",
           "файл в кодировке UTF-8; программы читают его так же, как Windows-1251");
  } catch (const rtl::EInOutError& e) {
    // Findings of the lines read stay; the file as a whole could not be read to its end.
    Finding f = OpenFinding(group, path, e);
    f.File = file;
    // Codes 2 and 3 after a successful open cannot mean a missing group file, so they are reported
    // as unreadable, named by the opened path.
    if (f.Code == "missing-file") f = {file, 0, "unreadable", "файл не читается: " + ReadErrorReason(e)};
    out.push_back(std::move(f));
    return;
  }
  // Reached only when the whole file was read; an unopened or failed file returns earlier.
  if (rows.empty()) add(0, "no-data", "в файле нет ни одной строки данных");

  // Figures far from the group's typical one: a value typed in grams sits far below its neighbours,
  // one in micrograms far above.
  constexpr std::int64_t kFactor = 500;
  for (const Metal m : AllMetals) {
    std::vector<Decimal> positive;
    for (const DataRow& r : rows)
      if (!r.figures[Index(m)].IsBad() && r.figures[Index(m)].value.Sign() > 0)
        positive.push_back(r.figures[Index(m)].value);
    if (positive.size() < 3) continue;  // two figures far apart: either may be the slip
    const Decimal median = Median(positive);
    const std::string metal(Info(m).Russian),
        typical = " типичного для группы (медиана " + median.ToString(',') + " мг): ";
    for (const DataRow& r : rows) {
      const Figure& f = r.figures[Index(m)];
      if (f.IsBad() || f.value.Sign() <= 0) continue;
      if (f.value >= median * kFactor)
        add(r.line, "units",
            metal + ": " + f.value.ToString(',') + " мг — в 500 и более раз больше" + typical +
                "возможно, цифра в микрограммах, а не в миллиграммах, или запятая не на месте");
      else if (f.value * kFactor <= median)
        add(r.line, "units",
            metal + ": " + f.value.ToString(',') + " мг — в 500 и более раз меньше" + typical +
                "возможно, цифра в граммах, а не в миллиграммах");
    }
  }
}

}  // namespace

std::vector<Finding> CheckGroupFile(int group, const std::string& path) {
  std::vector<Finding> out;
  try {
    CheckFile(group, path, out);
  } catch (const std::bad_alloc&) {
    // Any allocation failure while checking becomes OutOfMemory naming the path as given, not the
    // opened path.
    throw OutOfMemory(path);
  }
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
  return out;
}

std::vector<Finding> Check(const std::string& folder) {
  std::vector<Finding> out;
  // Files are checked one after another in tab order; each file's findings are already sorted by
  // line, so appending keeps that order.
  for (int group = 1; group <= reference::GroupCount; ++group) {
    std::vector<Finding> file = CheckGroupFile(group, reference::GroupFilePath(folder, group));
    out.insert(out.end(), std::make_move_iterator(file.begin()), std::make_move_iterator(file.end()));
  }
  return out;
}

}  // namespace tally
