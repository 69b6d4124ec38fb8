#include "cli/Commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "reference/DataFolder.h"
#include "rtl/Cp1251.h"
#include "rtl/Encoding.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "tally/AtomicWrite.h"
#include "tally/Catalogue.h"
#include "tally/Checker.h"
#include "tally/Formats.h"
#include "tally/Key.h"
#include "tally/ListParse.h"
#include "tally/Prices.h"
#include "tally/Tally.h"

namespace cli {

namespace {

constexpr const char* kProgram = "dragmet-cli";

// A failure that ends the program with status 2; the message names what and why.
struct Failure {
  std::string message;
};

void Warn(const std::string& message) { std::fprintf(stderr, "%s: предупреждение: %s\n", kProgram, message.c_str()); }

// The Russian reason for an errno; strerror would follow the locale, and the messages are Russian
// whatever the locale is.
std::string ErrnoReason(int err) {
  switch (err) {
    case ENOENT: return "нет такого файла или папки";
    case ENOTDIR: return "часть пути — не папка";
    case EACCES:
    case EPERM: return "нет доступа";
    case EISDIR: return "это папка, а не файл";
    case EROFS: return "файловая система только для чтения";
    case ENOSPC: return "нет места на диске";
    case EDQUOT: return "превышена квота";
    case ENAMETOOLONG: return "слишком длинное имя";
    case EMFILE:
    case ENFILE: return "слишком много открытых файлов";
    case EIO: return "ошибка ввода-вывода";
    default: return std::strerror(err);
  }
}

// Why a file could not be read: the reader gives a classic code only, so the file is looked at
// again to name the reason.
std::string ReadFailureReason(const std::string& path, const rtl::EInOutError& e) {
  if (path != "-") {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ErrnoReason(errno);
    if (S_ISDIR(st.st_mode)) return ErrnoReason(EISDIR);
    if (::access(path.c_str(), R_OK) != 0) return ErrnoReason(errno);
  }
  return e.ErrorCode == rtl::ReadFaultCode ? ErrnoReason(EIO) : "ошибка ввода-вывода " + std::to_string(e.ErrorCode);
}

std::string Quoted(const std::string& s) { return "«" + s + "»"; }

// Command-line text in the program's code page. The terminal's text is UTF-8 as a rule; the one
// detector also takes Windows-1251 bytes as they are.
std::string ArgumentText(const std::string& arg) { return rtl::DecodeToCp1251(arg); }

std::string DataFolderOf(const Request& r) {
  const auto folder = reference::FindDataFolder(r.data.empty() ? std::nullopt : std::optional<std::string>(r.data));
  switch (folder.Source) {
    case reference::DataFolderSource::Argument: {
      struct stat st {};
      if (::stat(folder.Path.c_str(), &st) != 0)
        throw Failure{"папка данных " + Quoted(folder.Path) + ": " + ErrnoReason(errno)};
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
    default:
      break;
  }
  return folder.Path;
}

tally::Catalogue LoadCatalogue(const std::string& folder) {
  auto catalogue = tally::Catalogue::Load(folder);
  for (const auto& w : catalogue.Warnings()) Warn(w.Message);
  return catalogue;
}

// Writes the whole text to stdout; a stream that does not take it is a failure.
void WriteStdout(const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    throw Failure{"стандартный вывод: " + ErrnoReason(errno)};
}

// A Windows-1251 text for stdout. A terminal would show its letters as garbage, so there it goes in
// UTF-8, and the user is told how to get the Windows-1251 file.
void WriteCp1251Stdout(const std::string& bytes, const char* toFile) {
  if (!::isatty(STDOUT_FILENO)) return WriteStdout(bytes);
  WriteStdout(rtl::Cp1251ToUtf8(bytes));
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
    group = tally::GroupFromText(ArgumentText(r.group));
    if (group == 0)
      throw Failure{"--group: нет группы " + Quoted(r.group) + "; укажите номер закладки 1–8 или её название"};
  }
  const auto catalogue = LoadCatalogue(DataFolderOf(r));
  const auto found = tally::Find(catalogue, ArgumentText(r.text), group);
  const std::string text = tally::FormatFind(format, found);
  if (format == tally::FindFormat::Csv) WriteCp1251Stdout(text, "> файл.csv");
  else WriteStdout(text);
  if (found.empty()) {
    std::fprintf(stderr, "%s: ничего не найдено: %s\n", kProgram, Quoted(r.text).c_str());
    return kExitAttention;
  }
  return kExitOk;
}

int Tally(const Request& r) {
  const auto format = Known(tally::ParseTallyFormat(r.format), r.format);
  const auto percent = tally::ParsePercent(r.payable);
  if (!percent) throw Failure{"--payable: " + Quoted(r.payable) + " — не число от 0 до 100"};
  const std::string folder = DataFolderOf(r);

  tally::ListFile list;
  const std::string listName = r.list == "-" ? "стандартный ввод" : r.list;
  try {
    list = tally::ReadListFile(r.list);
  } catch (const rtl::EInOutError& e) {
    throw Failure{"опись " + Quoted(listName) + ": " + ReadFailureReason(r.list, e)};
  }

  std::optional<tally::PriceList> prices;
  if (!r.prices.empty()) {
    try {
      prices = tally::ReadPricesFile(r.prices);
    } catch (const rtl::EInOutError& e) {
      throw Failure{"файл цен " + Quoted(r.prices) + ": " + ReadFailureReason(r.prices, e)};
    } catch (const tally::PriceError& e) {
      throw Failure{"файл цен " + Quoted(r.prices) + ": " + e.what()};
    }
  } else if (r.payable != "100") {
    Warn("--payable без --prices ничего не меняет: стоимость считается только по ценам");
  }

  const auto catalogue = LoadCatalogue(folder);
  const auto result = tally::Tally(catalogue, list.Lines);
  std::optional<tally::Valuation> value;
  if (prices) value = tally::Value(result.TotalG, *prices, *percent);

  tally::TallyOutputContext context;
  context.DataFolder = folder;
  context.Value = value ? &*value : nullptr;
  std::vector<std::string> warnings;
  const std::string text = tally::FormatTally(format, result, context, &warnings);
  for (const auto& w : warnings) Warn(w);
  if (result.IncludesExamples)
    Warn("итог включает примерные цифры: строки, помеченные в данных как «пример», отмечены в выводе");

  if (r.output.empty() || r.output == "-") {
    if (format == tally::TallyFormat::Csv || format == tally::TallyFormat::Gost) WriteCp1251Stdout(text, "-o файл.csv");
    else WriteStdout(text);
  } else {
    try {
      tally::WriteFileAtomically(r.output, text);
    } catch (const std::system_error& e) {
      throw Failure{"файл " + Quoted(r.output) + " не записан: " + ErrnoReason(e.code().value())};
    }
  }
  if (result.LeftOut > 0) {
    std::fprintf(stderr, "%s: не учтено строк описи: %d\n", kProgram, result.LeftOut);
    return kExitAttention;
  }
  return kExitOk;
}

int Check(const Request& r) {
  const auto format = Known(tally::ParseCheckFormat(r.format), r.format);
  const auto findings = tally::Check(DataFolderOf(r));
  WriteStdout(tally::FormatFindings(format, findings));
  return findings.empty() ? kExitOk : kExitAttention;
}

}  // namespace

int RunCommand(const Request& request) {
  try {
    if (request.command == "find") return Find(request);
    if (request.command == "tally") return Tally(request);
    return Check(request);
  } catch (const Failure& f) {
    std::fprintf(stderr, "%s: %s\n", kProgram, f.message.c_str());
  } catch (const std::exception& e) {
    // Nothing should get here; if it does, the user still gets a message and a failing status.
    std::fprintf(stderr, "%s: внутренняя ошибка: %s\n", kProgram, e.what());
  }
  return kExitFailure;
}

}  // namespace cli
