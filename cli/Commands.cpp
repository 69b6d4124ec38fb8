#include "cli/Commands.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Documents.h"
#include "reference/DataFolder.h"
#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"
#include "rtl/Encoding.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "tally/Act.h"
#include "tally/AtomicWrite.h"
#include "tally/Catalogue.h"
#include "tally/Checker.h"
#include "tally/Formats.h"
#include "tally/Key.h"
#include "tally/ListParse.h"
#include "tally/Prices.h"
#include "tally/Reasons.h"
#include "tally/Tally.h"
#include "tally/Terminal.h"

namespace cli {

namespace {

constexpr const char* kProgram = "dragmet-cli";

// A failure that ends the program with status 2; the message names what and why.
struct Failure {
  std::string message;
};

// Standard output did not take the text: the report comes at exit (none for a closed pipe).
struct QuietFailure {};

// Messages name list lines and data names: nothing in them may steer the terminal.
void Say(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, tally::VisibleText(message, true).c_str());
}

void Warn(const std::string& message) { Say("предупреждение: " + message); }

std::string Quoted(const std::string& s) { return "«" + s + "»"; }

// Command-line text in the program's code page. The terminal's text is UTF-8 as a rule; the one
// detector also takes Windows-1251 bytes as they are.
std::string ArgumentText(std::string arg) {
  rtl::LineDecoder decoder;
  decoder.Decode(arg);
  return arg;
}

std::string DataFolderOf(const Request& r) {
  const auto folder = reference::FindDataFolder(r.data.empty() ? std::nullopt : std::optional<std::string>(r.data));
  switch (folder.Source) {
    case reference::DataFolderSource::Argument: {
      struct stat st {};
      if (::stat(folder.Path.c_str(), &st) != 0)
        throw Failure{"папка данных " + Quoted(folder.Path) + ": " + tally::ErrnoText(errno)};
      if (!S_ISDIR(st.st_mode)) throw Failure{"папка данных " + Quoted(folder.Path) + ": это не папка"};
      break;
    }
    case reference::DataFolderSource::InstalledSample:
      Warn("используется установленный образец данных " + Quoted(folder.Path) +
           ": его цифры в основном примерные; свои файлы укажите через --data или положите в ./данные");
      break;
    case reference::DataFolderSource::None:
      throw Failure{
          "папка данных не найдена: нет ни ./данные, ни $XDG_DATA_HOME/dragmet/данные, ни установленного "
          "образца; укажите её через --data"};
    default: break;
  }
  // A folder that is there but cannot be listed or entered would read as eight missing files.
  DIR* dir = ::opendir(folder.Path.c_str());
  if (!dir) throw Failure{"папка данных " + Quoted(folder.Path) + ": " + tally::ErrnoText(errno)};
  ::closedir(dir);
  if (::faccessat(AT_FDCWD, folder.Path.c_str(), R_OK | X_OK, AT_EACCESS) != 0)
    throw Failure{"папка данных " + Quoted(folder.Path) + ": " + tally::ErrnoText(errno)};
  return folder.Path;
}

tally::Catalogue LoadCatalogue(const std::string& folder) {
  std::optional<tally::Catalogue> loaded;
  try {
    loaded.emplace(tally::Catalogue::Load(folder));
  } catch (const tally::OutOfMemory& e) {
    throw Failure{"не хватает памяти, чтобы прочитать файл данных " + Quoted(e.Path())};
  }
  tally::Catalogue catalogue = std::move(*loaded);
  for (const auto& w : catalogue.Warnings()) Warn(w.Message);
  return catalogue;
}

// Standard output, or the -o file, taking an output a piece at a time. Text is for people, and any
// format on a terminal is shown there: control characters are made visible as the pieces pass.
class OutputSink final : public tally::TextSink {
 public:
  // Standard output for `format`; `cp1251` text goes to a terminal in UTF-8.
  OutputSink(const std::string& format, bool cp1251) {
    const bool terminal = ::isatty(STDOUT_FILENO);
    toUtf8_ = cp1251 && terminal;
    const bool utf8 = toUtf8_ || (format != "csv" && format != "gost");
    if (format == "text" || terminal) visible_.emplace(utf8);
  }
  // The -o file: text made visible, other formats as they are.
  OutputSink(tally::AtomicFile& file, bool text) : file_(&file) {
    if (text) visible_.emplace(true);
  }

  // Messages for stderr that the writer makes: each is said before the output that follows it.
  void SayFirst(std::vector<std::string>& warnings) { warnings_ = &warnings; }

  void Write(std::string_view bytes) override {
    SayWarnings();
    if (toUtf8_) {
      converted_ = rtl::Cp1251ToUtf8(bytes);
      bytes = converted_;
    }
    Put(visible_ ? visible_->Take(bytes) : bytes);
  }
  // What a last piece left waiting.
  void Finish() {
    SayWarnings();
    if (visible_) Put(visible_->Take({}, true));
  }

 private:
  void SayWarnings() {
    if (!warnings_) return;
    for (; said_ < warnings_->size(); ++said_) Warn((*warnings_)[said_]);
  }
  void Put(std::string_view bytes) {
    if (bytes.empty()) return;
    if (file_) file_->Write(bytes);
    else if (!tally::WriteStandardOutput(bytes)) throw QuietFailure{};
  }

  tally::AtomicFile* file_ = nullptr;
  bool toUtf8_ = false;
  std::optional<tally::VisiblePieces> visible_;
  std::string converted_;
  std::vector<std::string>* warnings_ = nullptr;
  std::size_t said_ = 0;
};

// Writes the whole output to stdout; a stream that does not take it is a failure.
void WriteStdout(const std::string& bytes, const std::string& format) {
  OutputSink out(format, false);
  out.Write(bytes);
  out.Finish();
}

// A Windows-1251 text for stdout. A terminal would show its letters as garbage, so there it goes in
// UTF-8, and the user is told how to get the Windows-1251 file.
void WarnCp1251OnTerminal(const char* toFile) {
  if (::isatty(STDOUT_FILENO))
    Warn(std::string("на терминал текст выведен в UTF-8; в Windows-1251 он выводится в файл: ") + toFile);
}

// The parser has checked the name already; this keeps a stray one from going further.
template <class T>
T Known(const std::optional<T>& format, const std::string& name) {
  if (!format) throw Failure{"--format: неизвестный формат " + Quoted(name)};
  return *format;
}

int Find(const Request& r) {
  const auto format = Known(tally::ParseFindFormat(r.format), r.format);
  int group = 0;
  if (!r.group.empty()) {
    group = reference::GroupFromText(ArgumentText(r.group));
    if (group == 0)
      throw Failure{"--group: нет группы " + Quoted(r.group) + "; укажите номер закладки 1–8 или её название"};
  }
  const auto catalogue = LoadCatalogue(DataFolderOf(r));
  const auto found = tally::Find(catalogue, ArgumentText(r.text), group);
  const std::string text = tally::FormatFind(format, found);
  OutputSink out(r.format, format == tally::FindFormat::Csv);
  out.Write(text);
  out.Finish();
  if (format == tally::FindFormat::Csv) WarnCp1251OnTerminal("> файл.csv");
  if (found.empty()) {
    Say("ничего не найдено: " + Quoted(r.text));
    return kExitAttention;
  }
  return kExitOk;
}

int Tally(const Request& r) {
  // A PDF or a spreadsheet is the act: written only into a file, by its module.
  const bool document = r.format == "pdf" || r.format == "xlsx";
  const auto format = document ? tally::TallyFormat::Text : Known(tally::ParseTallyFormat(r.format), r.format);
  if (document && (r.output.empty() || r.output == "-"))
    throw Failure{"--format " + r.format + ": документ пишется только в файл: укажите -o ФАЙЛ." + r.format};
  const auto percent = tally::ParsePercent(r.payable);
  if (!percent) throw Failure{"--payable: " + Quoted(r.payable) + " — не число от 0 до 100"};
  if (!r.date.empty() && !tally::IsIsoDate(r.date))
    throw Failure{"--date: " + Quoted(r.date) + " — не дата вида ГГГГ-ММ-ДД"};
  const std::string folder = DataFolderOf(r);

  // The target is checked, and its temporary file made, before anything is read: a refused target
  // costs no work, and no input can become the output.
  std::optional<tally::AtomicFile> output;
  if (!r.output.empty() && r.output != "-") {
    tally::Inputs inputs;
    if (r.list == "-") inputs.Descriptors.push_back({STDIN_FILENO, "опись (стандартный ввод)"});
    else inputs.Files.push_back({r.list, "опись"});
    if (!r.prices.empty()) inputs.Files.push_back({r.prices, "файл цен"});
    inputs.DataFolder = folder;
    output.emplace(r.output, inputs);
  }

  tally::ListFile list;
  const std::string listName = r.list == "-" ? "опись (стандартный ввод)" : "опись " + Quoted(r.list);
  try {
    list = tally::ReadListFile(r.list);
  } catch (const rtl::EInOutError& e) {
    throw Failure{listName + ": " + tally::ReadErrorReason(e)};
  } catch (const tally::OutOfMemory&) {
    throw Failure{"не хватает памяти, чтобы прочитать " + listName};
  }

  std::optional<tally::PriceList> prices;
  const std::string priceName = "файл цен " + Quoted(r.prices);
  if (!r.prices.empty()) {
    try {
      prices = tally::ReadPricesFile(r.prices);
      if (!r.date.empty()) prices = tally::OnDate(*prices, r.date);
    } catch (const rtl::EInOutError& e) {
      throw Failure{priceName + ": " + tally::ReadErrorReason(e)};
    } catch (const tally::PriceError& e) {
      throw Failure{priceName + ": " + e.what()};
    } catch (const tally::OutOfMemory&) {
      throw Failure{"не хватает памяти, чтобы прочитать " + priceName};
    }
  } else {
    if (r.payable != "100") Warn("--payable без --prices ничего не меняет: стоимость считается только по ценам");
    if (!r.date.empty()) Warn("--date без --prices ничего не меняет: дата выбирает цены из файла цен");
  }

  const auto catalogue = LoadCatalogue(folder);
  std::optional<tally::TallyResult> counted;
  try {
    counted.emplace(tally::Tally(catalogue, list.Lines));
  } catch (const std::bad_alloc&) {
    throw Failure{"не хватает памяти, чтобы подсчитать " + listName};
  }
  const tally::TallyResult& result = *counted;
  std::optional<tally::Valuation> value;
  try {
    if (prices) value = tally::Value(result.TotalG, *prices, *percent);
  } catch (const tally::DecimalOverflow&) {
    throw Failure{"стоимость не вычислить: число слишком велико (цены из файла цен " + Quoted(r.prices) + ")"};
  }

  if (document) {
    const std::string priceFile = r.prices.substr(r.prices.rfind('/') + 1);
    const tally::ActDocument act = tally::MakeAct(result, tally::ReadActFields(list.Lines), folder,
                                                  {prices ? &*prices : nullptr, priceFile, *percent});
    try {
      WriteDocument("dragmet-" + r.format + ".so", act, output->TempPath());
    } catch (const std::runtime_error& e) {
      throw Failure{"файл " + Quoted(r.output) + " не записан: " + e.what()};
    }
    output->Commit();
  } else {
    tally::TallyOutputContext context;
    context.DataFolder = folder;
    context.Value = value ? &*value : nullptr;
    std::vector<std::string> warnings;
    const bool cp1251 = format == tally::TallyFormat::Csv || format == tally::TallyFormat::Gost;
    std::optional<OutputSink> out;
    if (output) out.emplace(*output, format == tally::TallyFormat::Text);
    else out.emplace(r.format, cp1251);
    out->SayFirst(warnings);
    tally::WriteTally(format, result, context, *out, &warnings);
    out->Finish();
    if (output) output->Commit();
    else if (cp1251) WarnCp1251OnTerminal("-o файл.csv");
  }

  // The same words whatever the format: a document lists what it left out, the messages say so.
  const char* where = document ? "документе" : "выводе";
  if (result.IncludesExamples)
    Warn(std::string("итог включает примерные цифры: строки, помеченные в данных как «пример», отмечены в ") + where);
  int status = kExitOk;
  if (result.LeftOut > 0) {
    Say("не учтено строк описи: " + std::to_string(result.LeftOut) + (document ? " (перечислены в документе)" : ""));
    status = kExitAttention;
  }
  if (value && value->DatesDiffer) Warn(tally::PriceDatesText(*value));
  if (value && !value->Complete()) {
    Say("стоимость неполная: без цены: " + tally::UnpricedText(*value));
    status = kExitAttention;
  }
  return status;
}

int Check(const Request& r) {
  const auto format = Known(tally::ParseCheckFormat(r.format), r.format);
  const auto findings = tally::Check(DataFolderOf(r));
  WriteStdout(tally::FormatFindings(format, findings), r.format);
  const bool attention = std::any_of(findings.begin(), findings.end(), [](const tally::Finding& f) { return !f.Note; });
  return attention ? kExitAttention : kExitOk;
}

}  // namespace

int RunCommand(const Request& request) {
  try {
    if (request.command == "find") return Find(request);
    if (request.command == "tally") return Tally(request);
    return Check(request);
  } catch (const Failure& f) {
    Say(f.message);
  } catch (const QuietFailure&) {
  } catch (const tally::WriteError& e) {
    Say(e.what());
  } catch (const tally::OutOfMemory& e) {
    Say("не хватает памяти: " + (e.Path().empty() ? std::string("стандартный ввод") : Quoted(e.Path())));
  } catch (const std::bad_alloc&) {
    Say("не хватает памяти");
  } catch (const tally::DecimalOverflow&) {
    Say("число слишком велико: итог вне диапазона чисел программы");
  } catch (const rtl::Exception& e) {
    // Nothing should get here (the run time's errors are worded where they are caught); its
    // message is Windows-1251.
    Say("внутренняя ошибка: " + rtl::Cp1251ToUtf8(e.Message));
  } catch (const std::exception& e) {
    // Nothing should get here; if it does, the user still gets a message and a failing status.
    Say(std::string("внутренняя ошибка: ") + e.what());
  }
  return kExitFailure;
}

}  // namespace cli
