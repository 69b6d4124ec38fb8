/*
 * Turns the reader's and the system's failure codes into Russian reasons, which callers prefix
 * with the file's name. ReadErrorReason is the entry point. It checks, in order: files whose names
 * differ only in case, a non-regular file type, a size or line limit, and then the errno or the
 * reader's own code. ErrnoText, FileKindText and SizeText supply its wording.
 */
#include "tally/Reasons.h"

#include <sys/stat.h>
#include <cerrno>

#include "rtl/TextFile.h"

namespace tally {

// Some codes share one text, such as EACCES with EPERM and EMFILE with ENFILE. A code not listed
// falls to the default, which keeps its number, e.g. 71 gives "системная ошибка 71".
std::string ErrnoText(int err) {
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
    case ELOOP: return "петля символических ссылок";
    case EFBIG: return "файл слишком велик";
    case ENOMEM: return "не хватает памяти";
    case EBUSY:
    case ETXTBSY: return "файл занят";
    case EXDEV: return "другая файловая система";
    case EEXIST: return "файл уже есть";
    case EPIPE: return "канал закрыт";
    case ENXIO:
    case ENODEV: return "нет такого устройства";
    case EAGAIN: return "ресурс временно недоступен";
    case EINVAL: return "недопустимая операция";
    case EBADF: return "файл не открыт";
    case EOPNOTSUPP: return "операция не поддерживается";
    case ECONNRESET: return "соединение разорвано";
    case ETIMEDOUT: return "время ожидания истекло";
    case ESTALE: return "файл на сетевом диске больше не доступен";
    default: return "системная ошибка " + std::to_string(err);
  }
}

std::string FileKindText(unsigned fileType) {
  // Only the S_IFMT bits are compared, so permission bits in fileType change nothing. A regular
  // file, or any type not listed, gets the generic text.
  switch (fileType & S_IFMT) {
    case S_IFDIR: return "это папка, а не файл";
    case S_IFCHR:
    case S_IFBLK: return "это устройство, а не обычный файл";
    case S_IFIFO: return "это канал (FIFO), а не обычный файл";
    case S_IFSOCK: return "это сокет, а не обычный файл";
    default: return "это не обычный файл";
  }
}

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
  // Whole mebibytes only: 67108864 gives "64 МиБ", while 1048577 stays "1048577 байт", as does
  // anything under 1 MiB.
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " МиБ";
  return std::to_string(bytes) + " байт";
}

std::string ReadErrorReason(const rtl::EInOutError& e) {
  // Checked first, so two or more case twins outrank the file type, the limit and the errno. A
  // single name in CaseTwins is not reported this way.
  if (e.CaseTwins.size() >= 2) {
    // Names as the folder lists them, without the folder, which the caller names.
    const auto name = [](const std::string& path) { return "«" + path.substr(path.rfind('/') + 1) + "»"; };
    std::string list;
    // Names are joined as «a», «b» и «c», with commas between and "и" before the last. For a path
    // without '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is shown.
    for (std::size_t i = 0; i < e.CaseTwins.size(); ++i)
      list += (i == 0 ? "" : i + 1 == e.CaseTwins.size() ? " и " : ", ") + name(e.CaseTwins[i]);
    const std::size_t n = e.CaseTwins.size();
    // Two is spelled out; three or four give "3 файла" or "4 файла", and five or more give "N
    // файлов".
    const std::string count = n == 2 ? "два файла" : std::to_string(n) + (n <= 4 ? " файла" : " файлов");
    return "такого файла нет, а есть " + count + ": " + list +
           " — имена различаются только регистром букв, и какой из них читать, неясно";
  }
  if (e.FileType) return FileKindText(e.FileType);
  // A limit is reported only with EFBIG and a nonzero Limit. LimitInLines picks a line count over
  // a size; a byte Limit of 67108864 reads "файл больше 64 МиБ".
  if (e.Errno == EFBIG && e.Limit)
    return e.LimitInLines ? "в файле больше " + std::to_string(e.Limit) + " строк: такие не читаются"
                          : "файл больше " + SizeText(e.Limit) + ": такие не читаются";
  std::string reason;
  // An errno is preferred to ErrorCode, though ENOENT still uses ErrorCode 3 to say the folder
  // rather than the file. Without an errno, codes 2, 3 and 5 have their own texts, and any other
  // keeps its number.
  if (e.Errno == ENOENT) reason = e.ErrorCode == 3 ? "папка не найдена" : "файл не найден";
  else if (e.Errno) reason = ErrnoText(e.Errno);
  else if (e.ErrorCode == 2) reason = "файл не найден";
  else if (e.ErrorCode == 3) reason = "папка не найдена";
  else if (e.ErrorCode == 5) reason = "нет доступа";
  else reason = "ошибка ввода-вывода " + std::to_string(e.ErrorCode);
  // A read that failed half way: where.
  if (e.ErrorCode == rtl::ReadFaultCode && e.Line > 0) reason += " при чтении строки " + std::to_string(e.Line);
  return reason;
}

}  // namespace tally
